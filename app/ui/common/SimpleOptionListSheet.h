#pragma once

#include "ui/common/AbsListSheet.h"
#include "ui/widget/TapArea.h"

#include <QColor>
#include <QStringList>

// A single-choice list of texts; it never loads. Without a title it has no
// title row; without a callback its rows ignore taps; no row is marked.
class SimpleOptionListSheet : public AbsListSheet<QString> {
    Q_OBJECT
public:
    using OnSelected = std::function<void(int index, const QString& option)>;
    struct Options {
        // Makes a whole row (hints and icons are then not used).
        std::function<QWidget*(QWidget* parent, int index)> builder;
        std::optional<QStringList> hints;    // entry i: second line of row i
        std::optional<QStringList> iconSvg;  // entry i: 32 x 32 icon of row i
    };

    SimpleOptionListSheet(const QStringList& options, std::optional<QString> title, OnSelected onSelected,
                          Options extra = {}, QWidget* parent = nullptr);

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;
    QWidget* buildItem(const QString& item, int index) override;

private:
    QStringList _options;
    OnSelected _onSelected;
    Options _extra;
};

// A tinted option card (the colour at 10 %, corners 12) with a 32 x 32
// picture, the title in the colour and an optional subtitle.
class SheetOptionColoredItemWidget : public TapArea {
    Q_OBJECT
public:
    SheetOptionColoredItemWidget(const QString& iconUrl, const QString& title, const QString& subtitle,
                                 const QColor& color, std::function<void()> onTap, bool isLast,
                                 QWidget* parent = nullptr);
};
