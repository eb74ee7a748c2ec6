#pragma once

#include "bean/BillGroup.h"
#include "ui/bill/widget/BillItemWidget.h"

#include <QHash>
#include <QImage>
#include <QSet>
#include <QStyledItemDelegate>
#include <memory>

class BillListModel;

// Paints the rows of a BillListModel as every bill list shows them: the
// shared bill row (dot or tick box, title, amount, second line with date,
// flag, picture, shared-book mark and remark, the caption and the book tag)
// and the group header card (title and sums). Heights follow from the fonts
// alone, never from the width, so thousands of rows are measured without
// building anything: a row's height is worked out once per shape (which
// blocks it shows in which text styles) and reused for the rows of that
// shape until the base font or the look changes. Colours come from the
// current theme at every paint.
class BillRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit BillRowDelegate(BillItemOptions options = {}, QObject* parent = nullptr);
    ~BillRowDelegate() override;

    const BillItemOptions& options() const { return _options; }
    // Space above the header in the list's first row (12 like every other).
    void setFirstGroupTopMargin(int margin) { _firstGroupTop = margin; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // No row is lower than this in that base font: how many rows a height
    // can show at most.
    int lowestRowHeight(const QFont& base) const;

    // The texts a bill row shows, each as a user reads it (empty: not shown).
    struct ShownTexts {
        QString title, money, date, flag, remark, caption, book;
    };
    ShownTexts shownTexts(const Bill& bill) const;

    // The tick box of a bill row painted in rect (taps on it toggle).
    static QRect tickRect(const QRect& rowRect);

    // The bill picture thumbnails already decoded (tests).
    int thumbnailCount() const { return int(_thumbs.size()); }
    void thumbnailArrived(const QString& address, const QImage& image);
    // The row shapes whose heights are kept (tests).
    int measuredShapeCount() const;

signals:
    // A picture arrived: the rows that show it need painting again.
    void repaintNeeded();

private:
    void _paintBill(QPainter& p, const QStyleOptionViewItem& option, const Bill& bill, bool lastInGroup, bool ticks,
                    bool ticked) const;
    void _paintGroup(QPainter& p, const QStyleOptionViewItem& option, const AbsBillGroup& group, int topMargin,
                     bool tappable) const;
    void _paintThumb(QPainter& p, const QRect& rect, const QString& address) const;
    int _billHeight(const QFont& base, const Bill& bill, bool ticks) const;
    int _groupHeight(const QFont& base, int topMargin) const;

    struct HeightCache;

    BillItemOptions _options;
    int _firstGroupTop = 12;
    mutable QHash<QString, QImage> _thumbs;
    mutable QSet<QString> _pending;
    std::unique_ptr<HeightCache> _heights;
};
