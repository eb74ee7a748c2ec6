#pragma once

#include "ui/base/drawing.h"
#include "ui/widget/TapArea.h"

#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QToolButton;

// A group heading over option rows: the title (bold) or a title control,
// and an optional trailing control, on a card rounded at the top, 12 px
// below what precedes it. Screen readers skip it.
class OptionGroup : public QWidget {
    Q_OBJECT
public:
    OptionGroup(const QString& title, QWidget* trailing = nullptr, QWidget* parent = nullptr);
    OptionGroup(QWidget* titleWidget, QWidget* trailing, QWidget* parent = nullptr);

private:
    void _build(QWidget* title, QWidget* trailing);
};

// A tappable option row: title (with a subtitle under it when given) taking
// the width, an 8 px gap, the trailing control; card colour with a bottom
// divider unless a decoration is given.
class OptionItem : public TapArea {
    Q_OBJECT
public:
    OptionItem(const QString& title, QWidget* trailing, std::optional<QString> subTitle = std::nullopt,
               std::function<void()> onTap = {}, std::optional<BoxDecoration> decoration = std::nullopt,
               QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    std::optional<BoxDecoration> _decoration;
};

struct OptionEditItemOptions {
    std::optional<QString> subTitleText;
    int lengthLimit = -1;  // <= 0: no limit
    bool isMoney = false;
    std::optional<QString> hintText;
    std::function<void(const QString&)> onFieldSubmitted;
    bool autoFocus = false;
    std::optional<BoxDecoration> bgDecoration;  // default: the card colour
    int maxLine = -1;                            // below 1: one line
    bool isEnabled = true;
    bool withClearButton = false;
    std::function<void()> onClear;
};

// A text-entry row: the title (and a hint line) on the left, the field on
// the right, text aligned to the end. Money rows take at most two fraction
// digits, then the length limit applies. A tap anywhere on the row focuses
// the field.
class OptionEditItem : public TapArea {
    Q_OBJECT
public:
    OptionEditItem(const QString& title, QLineEdit* field, OptionEditItemOptions options = {},
                   QWidget* parent = nullptr);

    QLineEdit* field() const { return _field; }
    QToolButton* clearButton() const { return _clear; }
    int lineCount() const { return _lines; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void _requestFocus();
    void _clearButton();

    OptionEditItemOptions _o;
    QLineEdit* _field;
    QToolButton* _clear = nullptr;
    int _lines = 1;
};

// A settings row: optional leading icon and a 12 px gap, title (or title
// control) with an optional subtitle, the optional trailing control.
// Padding 16 above and below (12 with a subtitle; 8 when the trailing
// control is a switch that carries no label of its own).
class VLListTile : public TapArea {
    Q_OBJECT
public:
    struct Options {
        QWidget* leading = nullptr;
        std::optional<QString> subtitle;
        QWidget* trailing = nullptr;
        QWidget* titleWidget = nullptr;
        std::optional<CornerRadii> shape;
        std::optional<QColor> backgroundColor;  // default: the card colour
        std::function<void()> onTap;
    };
    VLListTile(const QString& title, Options options, QWidget* parent = nullptr);

    static int verticalPadding(bool hasSubtitle, bool trailingIsExcludeSemanticsSwitch);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Options _o;
};

// A row with a long trailing value: title (and subtitle) on one line each,
// then either the trailing controls or the trailing text cut with an
// ellipsis followed by the arrow.
class ListTileWithLongTrailing : public TapArea {
    Q_OBJECT
public:
    struct Options {
        std::optional<QString> subtitle;
        std::optional<QString> trailingText;
        std::function<void()> onTap;
        std::optional<CornerRadii> shape;
        std::optional<TextStyle> trailingStyle;
        bool bottomDivider = false;
        std::vector<QWidget*> trailingWidgets;
    };
    ListTileWithLongTrailing(const QString& title, Options options, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    Options _o;
};
