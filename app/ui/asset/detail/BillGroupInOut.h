#pragma once

#include "bean/StatSet.h"
#include "ui/common/BillRowDelegate.h"

#include <QColor>
#include <QFrame>
#include <QString>
#include <vector>

// The in/out group header of account pages and its breakdown pop-up: how
// much flowed into and out of the page's account within a group, and which
// kinds of bills made it up.

namespace inout_detail {

// One entry of the breakdown pop-up, top to bottom.
struct Entry {
    enum class Kind { Title, Divider, Line };
    Kind kind = Kind::Line;
    QString label;
    double amount = 0;
};

// The pop-up's entries: the title, a divider, the inflow lines above 0 (when
// the inflow is), a divider when both sides have lines, the outflow lines.
std::vector<Entry> entries(const StatSet& stat);
// "收入: ¥12.00": a line's text with the common currency sign.
QString lineText(const Entry& entry);
// "流入: ¥12.00" and "流出: ¥3.00" of the header.
QString inflowText(const StatSet& stat);
QString outflowText(const StatSet& stat);

}  // namespace inout_detail

// The pop-up's divider: a thin line in the given colour at 10 % opacity.
class InOutPopMenuDivider : public QWidget {
    Q_OBJECT
public:
    explicit InOutPopMenuDivider(const QColor& color, QWidget* parent = nullptr);
    QColor color() const { return _color; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor _color;
};

// The dark pop-up that breaks a group's in- and outflow down; nothing in it
// can be chosen. It closes on any click outside.
class InOutDetailsWidget : public QFrame {
    Q_OBJECT
public:
    InOutDetailsWidget(const StatSet& stat, QWidget* parent);

    // Shows the pop-up with its top-left corner at the global point.
    void popupAt(const QPoint& globalTopLeft);
    // The texts of its lines, top to bottom (the title first).
    QStringList lineTexts() const;
    static QColor background();

protected:
    void paintEvent(QPaintEvent* e) override;
};

// Paints the group headers of a list as in/out headers: the group's title
// (and a statement group's period under it) on the left, the inflow and
// outflow of the list's account on the right. Bill rows are the shared ones.
class BillGroupInOutDelegate : public BillRowDelegate {
    Q_OBJECT
public:
    using BillRowDelegate::BillRowDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Space above each header card.
    static constexpr int kTopMargin = 12;
    // The left column's texts: title and period (empty when none).
    static QString periodOf(const AbsBillGroup& group);
};
