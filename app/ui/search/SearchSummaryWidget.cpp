/*
 * Builds the card that sums up a search result. The constructor turns the results into labels once
 * and keeps no reference to them, so changed results need a new widget. While more pages may
 * follow, a tappable count is added that opens a dialog explaining why the totals can be
 * incomplete. The card's background is painted by the widget itself.
 */
#include "ui/search/SearchSummaryWidget.h"

#include "generated/l10n.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/TapArea.h"
#include "utils/date_utils.h"
#include "utils/money/Decimal.h"
#include "utils/platform_utils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// A help mark: a circled question mark in the colour.
class HelpIcon : public QWidget {
public:
    HelpIcon(const QColor& color, QWidget* parent) : QWidget(parent), _color(color) { setFixedSize(16, 16); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(_color, 1.2));
        // The inset of 1 keeps the whole stroke visible: a 1.2 wide pen reaches 0.6 beyond its
        // path, so the circle covers 0.4 to 15.6 of the 16 pixels.
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        QFont f = font();
        f.setPixelSize(11);
        f.setBold(true);
        p.setFont(f);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("?"));
    }

private:
    QColor _color;
};
}  // namespace

QString SearchSummaryWidget::summaryText(const StatSet& stat) {
    const S s = S::of();
    QString out;
    // Zero and negative amounts add nothing, so a result without money gives an empty text. Each
    // part ends in a space, the last one too.
    const auto part = [&out](const QString& label, double amount) {
        if (amount > 0) out += label + QStringLiteral(":") + date_utils::formatMoney(amount) + QStringLiteral(" ");
    };
    part(s.spend(), stat.totalSpend());
    part(s.income(), stat.totalIncome());
    part(s.baoxiao(), stat.baoxiao);
    // Both amounts share one part, and their sum is what must be above 0: 5 and 2 show as 7.00,
    // while 5 and -5 show nothing.
    part(s.tranfser() + QStringLiteral("&") + s.tranfser_credit_simple(), Decimal::add(stat.transfer, stat.huankuan));
    return out;
}

void SearchSummaryWidget::showMoreTips(QWidget* context) {
    platform_utils::DialogReactOptions o;
    o.withCancel = false;
    platform_utils::showDialogReact(context, S::of().common_tips(),
                                    QStringLiteral("如果搜索出的账单数量较多，则会分页加载，此处汇总数据如果不全，请往下翻页查看"),
                                    o);
}

SearchSummaryWidget::SearchSummaryWidget(const RangeBillListBase& results, bool hasMore, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("searchSummary"));
    const ThemeData& theme = themeProvider().current();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(6);
    auto* top = new QHBoxLayout();
    auto* title = new QLabel(S::of().search_summary(), this);
    QFont bold = title->font();
    bold.setBold(true);
    bold.setPixelSize(15);
    title->setFont(bold);
    top->addWidget(title);
    top->addStretch(1);
    // Without further pages the count and its help are left out, as the totals then cover the
    // whole result.
    if (hasMore) {
        auto* more = new TapArea(this);
        more->setObjectName(QStringLiteral("summaryCount"));
        more->setCursor(Qt::PointingHandCursor);
        auto* line = new QHBoxLayout(more);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        // Counts the bills loaded so far, not all that the server may hold.
        auto* count = new QLabel(QString::number(results.bills.size()) + S::of().search_page_count_suffix(), more);
        count->setObjectName(QStringLiteral("summaryCountText"));
        TextStyle{.color = theme.hintColor}.applyTo(count);
        line->addWidget(count);
        line->addWidget(new HelpIcon(theme.hintColor, more));
        // The tap area is a child of this card, so the captured pointer does not outlive the card.
        more->setOnTap([this] { showMoreTips(this); });
        top->addWidget(more);
    }
    col->addLayout(top);
    auto* totals = new QLabel(summaryText(results.stat), this);
    totals->setObjectName(QStringLiteral("summaryText"));
    // Keeps QLabel from guessing the format and reading a label with markup characters as rich
    // text.
    totals->setTextFormat(Qt::PlainText);
    totals->setWordWrap(true);
    QFont small = totals->font();
    small.setPixelSize(12);
    totals->setFont(small);
    TextStyle{.color = theme.hintColor}.applyTo(totals);
    col->addWidget(totals);
}

void SearchSummaryWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Read at every paint, so a repaint picks up a new theme's card colour; the label colours stay
    // as the constructor set them.
    p.setBrush(themeProvider().current().cardColor);
    p.drawRoundedRect(QRectF(rect()), 8, 8);
}
