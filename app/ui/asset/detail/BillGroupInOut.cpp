/*
 * Turns a bill group's statistics into an inflow/outflow summary, shown as a group header row in
 * the bill list and as a popup with the breakdown. The helpers in inout_detail convert a StatSet
 * into ordered entries and formatted texts, and both views take their wording from there. The
 * popup makes one label or divider per entry when it is constructed, so later changes to the
 * statistics do not reach it. The delegate draws only rows for which BillListModel returns a group
 * and leaves the others to BillRowDelegate. Its row height and its drawing use the same fonts and
 * paddings, so the two have to change together.
 */
#include "ui/asset/detail/BillGroupInOut.h"

#include "bean/BillGroup.h"
#include "generated/l10n.h"
#include "ui/base/drawing.h"
#include "ui/common/BillListModel.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/kit_widgets.h"
#include "utils/money/CurrencyHelper.h"
#include "utils/money/money_format.h"

#include <QLabel>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

namespace inout_detail {

namespace {

QString commonMoney(double value) {
    // Amounts here carry the common currency sign, whatever currency the account itself uses.
    date_utils::MoneyTextOptions o;
    o.currencySign = CurrencyHelper::getCommonCurrencySign();
    return date_utils::formatMoney(value, o);
}

void addLines(std::vector<Entry>& out, std::initializer_list<std::pair<QString, double>> lines) {
    for (const auto& [label, amount] : lines) {
        // Zero and negative amounts get no line: income 50 with a refund of 0 yields the income
        // line alone.
        if (amount > 0) out.push_back({Entry::Kind::Line, label, amount});
    }
}

}  // namespace

// The title and the first divider are there even when nothing flowed. Each section depends on its
// own total, so a total of zero or less hides its lines altogether.
std::vector<Entry> entries(const StatSet& stat) {
    const S s = S::of();
    std::vector<Entry> out;
    out.push_back({Entry::Kind::Title, s.asset_group_detail_title(), 0});
    out.push_back({Entry::Kind::Divider, {}, 0});
    const double inflow = stat.assetInflow();
    const double outflow = stat.assetOutflow();
    if (inflow > 0) {
        addLines(out, {{s.income(), stat.assetIncome},
                       {s.baoxiao(), stat.assetBaoxiaoIn},
                       {s.refund_inflow(), stat.assetRefundIn},
                       {s.transfer_in(), stat.assetTransferIn},
                       {s.credit_huankuan_in(), stat.assetHuankuanIn},
                       {s.zhaiwu_debt(), stat.assetBorrowIn},
                       {s.zhaiwu_shoukuan(), stat.assetDebtCollectIn},
                       {s.zhaiwu_lixi_income(), stat.interestIncome}});
        // Separates the two sections, so it is added only when both exist; with inflow alone the
        // list would otherwise end in a divider.
        if (outflow > 0) out.push_back({Entry::Kind::Divider, {}, 0});
    }
    if (outflow > 0) {
        addLines(out, {{s.spend(), stat.assetSpend},
                       {s.baoxiao(), stat.assetBaoxiaoOut},
                       {s.transfer_out(), stat.assetTransferOut},
                       {s.credit_huankuan_out(), stat.assetHuankuanOut},
                       {s.fee(), stat.assetTransfeeOut},
                       {s.zhaiwu_loan(), stat.assetLendOut},
                       {s.zhaiwu_hunakuan(), stat.assetDebtRepayOut},
                       {s.zhaiwu_lixi_outcome(), stat.interestSpend}});
    }
    return out;
}

QString lineText(const Entry& entry) {
    // Titles and dividers carry a placeholder amount of 0, which must not be printed.
    if (entry.kind != Entry::Kind::Line) return entry.label;
    return entry.label + QStringLiteral(": ") + commonMoney(entry.amount);
}

QString inflowText(const StatSet& stat) {
    return S::of().inflow() + QStringLiteral(": ") + commonMoney(stat.assetInflow());
}

QString outflowText(const StatSet& stat) {
    return S::of().outflow() + QStringLiteral(": ") + commonMoney(stat.assetOutflow());
}

}  // namespace inout_detail

// ---------------------------------------------------------------------------

InOutPopMenuDivider::InOutPopMenuDivider(const QColor& color, QWidget* parent) : QWidget(parent), _color(color) {
    setObjectName(QStringLiteral("inOutDivider"));
    // A bare QWidget has no size hint of its own, so the line's thickness has to be fixed here.
    setFixedHeight(1);
}

void InOutPopMenuDivider::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), withAlpha(_color, 0.1));
}

InOutDetailsWidget::InOutDetailsWidget(const StatSet& stat, QWidget* parent) : QFrame(parent, Qt::Popup) {
    setObjectName(QStringLiteral("inOutDetails"));
    // The popup deletes itself when it closes, so it must be created on the heap and a plain
    // pointer to it dangles afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 8, 0, 8);
    col->setSpacing(0);
    const QColor white(Qt::white);
    for (const inout_detail::Entry& e : inout_detail::entries(stat)) {
        if (e.kind == inout_detail::Entry::Kind::Divider) {
            auto* line = new InOutPopMenuDivider(white, this);
            // The layout's own spacing is 0, so the gap is added by hand: a divider takes 4 + 1 +
            // 4 = 9 pixels.
            col->addSpacing(4);
            col->addWidget(line);
            col->addSpacing(4);
            continue;
        }
        const bool title = e.kind == inout_detail::Entry::Kind::Title;
        QLabel* label = plainLabel(inout_detail::lineText(e), this, title ? "inOutTitle" : "inOutLine");
        TextStyle style = theme().bodyMedium.withColor(white).withSize(14);
        if (title) style = style.withWeight(QFont::Bold);
        style.applyTo(label);
        label->setContentsMargins(16, 6, 16, 6);
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        col->addWidget(label);
    }
}

// Both shades are dark because the popup's text is white in either theme.
QColor InOutDetailsWidget::background() { return theme().isDark() ? QColor(0x48, 0x48, 0x4c) : QColor(0x32, 0x32, 0x36); }

void InOutDetailsWidget::popupAt(const QPoint& globalTopLeft) {
    // Settles the size from the labels before the popup is placed and shown.
    adjustSize();
    move(globalTopLeft);
    show();
}

// Reads the texts back from the child labels, title included; dividers are not labels and so leave
// no gap in the result.
QStringList InOutDetailsWidget::lineTexts() const {
    QStringList out;
    for (QLabel* l : findChildren<QLabel*>()) out << l->text();
    return out;
}

void InOutDetailsWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(background());
    p.drawRoundedRect(QRectF(rect()), 6, 6);
}

// ---------------------------------------------------------------------------

namespace {

QFont inOutTitleFont(const QFont& base) {
    return theme().bodyMedium.withSize(14).withWeight(QFont::DemiBold).font(base);
}
QFont inOutSmallFont(const QFont& base) { return theme().bodySmall.withSize(12).font(base); }

// Padding of 10 above and below the taller column. With a title height of 20 and a small height of
// 16, the left needs 38 and the right 34, giving 58. The left column counts a period line even for
// groups without one, so headers keep one height.
int inOutCardHeight(const QFont& base) {
    const int title = QFontMetrics(inOutTitleFont(base)).height();
    const int small = QFontMetrics(inOutSmallFont(base)).height();
    return 10 + std::max(title + 2 + small, 2 * small + 2) + 10;
}

}  // namespace

// Only credit groups have a period; others give an empty string, which paint() takes as no second
// line. A stored range wins over the computed one.
QString BillGroupInOutDelegate::periodOf(const AbsBillGroup& group) {
    const auto* credit = dynamic_cast<const BillGroupCredit*>(&group);
    if (!credit) return {};
    return credit->dateRange ? *credit->dateRange : credit->getDateRange();
}

QSize BillGroupInOutDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const auto* model = qobject_cast<const BillListModel*>(index.model());
    // The cast needs the view to use BillListModel directly; through a proxy model it would give
    // null and every row would be sized as a bill row.
    if (model && model->groupAt(index.row())) return {0, kTopMargin + inOutCardHeight(option.font)};
    return BillRowDelegate::sizeHint(option, index);
}

void BillGroupInOutDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    const auto* model = qobject_cast<const BillListModel*>(index.model());
    const AbsBillGroup* group = model ? model->groupAt(index.row()) : nullptr;
    if (!group) {
        BillRowDelegate::paint(painter, option, index);
        return;
    }
    const ThemeData& t = theme();
    QPainter& p = *painter;
    p.save();
    const QRect card = option.rect.adjusted(0, kTopMargin, 0, 0);
    QColor fill = t.cardColor;
    // QColor::darker() lightens for factors below 100, so hovering brightens the card in the dark
    // theme (80) and dims it slightly in the light one (104).
    if (model->groupsTappable() && (option.state & QStyle::State_MouseOver)) fill = fill.darker(t.isDark() ? 80 : 104);
    buildCardBg({.bgColor = fill, .onlyTop = true}).paint(p, card);

    const QRect inner = card.adjusted(16, 10, -16, -10);
    const QColor text = t.bodyMedium.color.value_or(option.palette.color(QPalette::WindowText));
    const QColor hint = t.bodySmall.color.value_or(text);
    const QFont small = inOutSmallFont(option.font);
    const QFont titleFont = inOutTitleFont(option.font);
    const QFontMetrics smallFm(small);
    const QFontMetrics titleFm(titleFont);

    // Right column first: its texts are never cut.
    const QString in = inout_detail::inflowText(group->stat);
    const QString out = inout_detail::outflowText(group->stat);
    const int rightW = std::max(smallFm.horizontalAdvance(in), smallFm.horizontalAdvance(out));
    const int lineH = smallFm.height();
    // Centres the two lines: with an inner height of 38 and lines of 16, the block is 34 high and
    // starts 2 below the top.
    const int rightTop = inner.top() + (inner.height() - (2 * lineH + 2)) / 2;
    p.setFont(small);
    p.setPen(hint);
    // QRect::right() is left + width - 1, hence the + 1 to end flush with the inner edge.
    p.drawText(QRect(inner.right() + 1 - rightW, rightTop, rightW, lineH), Qt::AlignRight | Qt::AlignVCenter, in);
    p.drawText(QRect(inner.right() + 1 - rightW, rightTop + lineH + 2, rightW, lineH), Qt::AlignRight | Qt::AlignVCenter,
               out);

    // The title and period get what remains after a gap of 12: an inner width of 300 with 110 on
    // the right leaves 178. The floor of 0 covers rows narrower than the right column.
    const int leftW = std::max(0, inner.width() - rightW - 12);
    const QString period = periodOf(*group);
    // Without a period the title alone is centred against the right column.
    const int leftH = titleFm.height() + (period.isEmpty() ? 0 : 2 + lineH);
    const int leftTop = inner.top() + (inner.height() - leftH) / 2;
    p.setFont(titleFont);
    p.setPen(text);
    p.drawText(QRect(inner.left(), leftTop, leftW, titleFm.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleFm.elidedText(group->getTitle(), Qt::ElideRight, leftW));
    if (!period.isEmpty()) {
        p.setFont(small);
        p.setPen(hint);
        p.drawText(QRect(inner.left(), leftTop + titleFm.height() + 2, leftW, lineH), Qt::AlignLeft | Qt::AlignVCenter,
                   smallFm.elidedText(period, Qt::ElideRight, leftW));
    }
    // The view hands the same painter to the next rows, so pen, font and brush must not leak out.
    p.restore();
}
