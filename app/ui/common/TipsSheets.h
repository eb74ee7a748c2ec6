#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QPushButton;
class QVBoxLayout;

// The header of tips sheets: the title row with a round close button (the
// only control of a sheet that closes it by itself) and a divider under it.
class SimpleSheetHeaderWidget : public QWidget {
    Q_OBJECT
public:
    SimpleSheetHeaderWidget(const QString& title, std::optional<QString> subtitle = std::nullopt,
                            QWidget* parent = nullptr);
};

// A full-width filled button (corners 8) of tips sheets, in the given colour
// or the theme's button colour.
class SimpleSheetConfirmButtonWidget : public QWidget {
    Q_OBJECT
public:
    SimpleSheetConfirmButtonWidget(const QString& text, std::function<void()> onPressed,
                                   std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);
    QPushButton* button() const { return _button; }

private:
    QPushButton* _button;
};

// A tips sheet with a list of hints and up to two buttons. Its rows and
// buttons do what their callbacks say; a confirm button without a callback
// closes the sheet.
class BaseTipsListSheet : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> confirmText;
        std::optional<QString> secondaryText;
        std::function<void(BaseTipsListSheet*)> onConfirm;
        std::function<void()> onSecondary;
    };

protected:
    BaseTipsListSheet(QString title, Options options, QWidget* parent);
    // Lays the sheet out; subclasses call it at the end of their constructor.
    void build(int itemCount);
    virtual QWidget* buildItem(int index) = 0;

private:
    QString _title;
    Options _o;
};

// Numbered hints (from 1).
class IndexTipsListSheet : public BaseTipsListSheet {
    Q_OBJECT
public:
    IndexTipsListSheet(const QString& title, QStringList items, Options options = {}, QWidget* parent = nullptr);

protected:
    QWidget* buildItem(int index) override;

private:
    QStringList _items;
};

struct TileItem {
    QString title;
    QString description;
    std::optional<QString> iconUrl;
};

// Titled hints with an optional 32 x 32 picture.
class TileTipsListSheet : public BaseTipsListSheet {
    Q_OBJECT
public:
    TileTipsListSheet(const QString& title, std::vector<TileItem> items, Options options = {},
                      QWidget* parent = nullptr);

protected:
    QWidget* buildItem(int index) override;

private:
    std::vector<TileItem> _items;
};

// A tips sheet with one message and one full-width button.
class SimpleTipsSheet : public QWidget {
    Q_OBJECT
public:
    SimpleTipsSheet(const QString& title, const QString& message, const QString& buttonText,
                    std::function<void(SimpleTipsSheet*)> onPressed, QWidget* parent = nullptr);
};

// A list row of the tips sheets: leading control, title and second line.
QWidget* buildListItemWidget(QWidget* parent, QWidget* leading, QWidget* title, QWidget* subtitle = nullptr);
