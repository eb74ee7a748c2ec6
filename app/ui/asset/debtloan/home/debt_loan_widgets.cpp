/*
 * Draws the parts of the debts list: the row of a record, the summary card and the ring inside
 * that card. The figures are worked out apart from the widgets: summaryOf turns the totals of an
 * AssetStat into amounts, a count and a settled share, which the card lays out and passes on to
 * the ring. The ring limits the share before it draws the arc and writes the percentage, so the
 * two agree. The rows and the detail page take their amount from the same function and therefore
 * show the same text.
 */
#include "ui/asset/debtloan/home/debt_loan_widgets.h"

#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/kit_widgets.h"
#include "utils/money/Decimal.h"
#include "utils/money/money_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

namespace debt_loan_view {

// The sign is dropped: a balance of -250 and one of 250 give the same text, and the direction has
// to be told by the page around it.
QString outstandingText(const Asset& record) { return date_utils::formatMoney(std::fabs(record.getDebtLoanMoney())); }

// Signs are removed before the share is computed, so totals of -1000 and -250 work like 1000 and
// 250: (1000 - 250) / 1000 gives a settled share of 0.75. The share is not limited here; 1200
// remaining of 1000 gives -0.2, which the ring raises to 0. When the total rounds to zero the
// division is skipped and settled keeps its initial value.
Summary summaryOf(qint64 stype, const AssetStat& stat) {
    Summary s;
    const bool borrowed = stype == Asset::STYPE_BORROWED;
    s.remaining = std::fabs(borrowed ? stat.borrowedTotal : stat.lentTotal);
    s.total = std::fabs(borrowed ? stat.borrowedPrincipal : stat.lentPrincipal);
    s.count = stat.accountCount();
    // Compared in cents: a total of 0.001 is no total.
    if (Decimal::round(s.total, 2) != 0) s.settled = Decimal::div(Decimal::sub(s.total, s.remaining), s.total);
    return s;
}

// Takes a share, not a percentage, and keeps two decimals even when they are zeros: 0.75 becomes
// 75.00% and a third becomes 33.33%.
QString percentText(double settled) {
    return QString::number(Decimal::round(settled * 100, 2), 'f', 2) + QLatin1Char('%');
}

}  // namespace debt_loan_view

namespace {

constexpr int kDebtRowPadH = 16;

QLabel* debtRowLabel(const QString& text, const char* name, const TextStyle& style, QWidget* parent) {
    QLabel* l = plainLabel(text, parent, name);
    style.applyTo(l);
    return l;
}

}  // namespace

DebtLoanItemWidget::DebtLoanItemWidget(const Asset& record, bool compact, QWidget* parent)
    : TapArea(parent), _record(record) {
    setObjectName(QStringLiteral("debtLoanItem"));
    setCursor(Qt::PointingHandCursor);
    auto* outer = new QVBoxLayout(this);
    // These margins are the gap between rows, 8 pixels above or, when compact, 4 above and 4
    // below. paintEvent leaves the same margins unpainted, so the gap is set here alone.
    outer->setContentsMargins(0, compact ? 4 : 8, 0, compact ? 4 : 0);
    auto* card = new QWidget(this);
    // Lets presses pass through the card and its labels to this widget, which handles the tap.
    card->setAttribute(Qt::WA_TransparentForMouseEvents);
    outer->addWidget(card);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(kDebtRowPadH, 14, 8, 14);
    row->setSpacing(8);

    auto* left = new QVBoxLayout();
    left->setSpacing(4);
    left->addWidget(debtRowLabel(record.name.value_or(QString()), "debtLoanName", theme().bodyLarge, card));
    auto* sub = new QHBoxLayout();
    sub->setSpacing(6);
    // Missing loan terms and a missing date both end as an empty string, and then no date label is
    // made.
    const QString start = record.loanInfo ? record.loanInfo->startdate.value_or(QString()) : QString();
    if (!start.isEmpty())
        sub->addWidget(debtRowLabel(start + QLatin1Char(' '), "debtLoanStartDate", buildHintTextStyle(), card));
    // Any value other than 1 is marked as not counted, the same test that makes the detail page
    // answer no.
    if (record.incount != 1) sub->addWidget(asset_item::buildNotIncountLabel(card));
    sub->addStretch(1);
    left->addLayout(sub);
    row->addLayout(left, 1);

    QLabel* money = debtRowLabel(debt_loan_view::outstandingText(record), "debtLoanMoney",
                                 theme().bodyLarge.withWeight(QFont::DemiBold), card);
    row->addWidget(money, 0, Qt::AlignVCenter);
    row->addWidget(buildArrowIndicator(card), 0, Qt::AlignVCenter);
}

// Gives back one of two widgets: the bare row when there is no sort callback, otherwise a swipe
// row wrapped around it. The row is created without a parent because its place depends on that
// choice.
QWidget* DebtLoanItemWidget::build(QWidget* parent, const Asset& record, std::function<void(const Asset&)> onTap,
                                   std::function<void(const Asset&)> sortCallback, bool compact) {
    auto* row = new DebtLoanItemWidget(record, compact);
    // The handler holds its own copy of the record. The caller's reference may point into a list
    // that is gone by the time of the tap, as it does in DebtLoanHomePage::_redraw.
    if (onTap) row->setOnTap([onTap = std::move(onTap), record] { onTap(record); });
    if (!sortCallback) {
        row->setParent(parent);
        return row;
    }
    asset_item::AssetActions actions;
    actions.sortCallback = std::move(sortCallback);
    return new AssetSwipeRow(row, asset_item::swipeActions(record, actions), record,
                             Responsive::getAssetItemSlideRatio(parent, false), parent);
}

void DebtLoanItemWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The layout's margins are read back so that the background covers the card and not the gap
    // between rows.
    const QMargins m = layout()->contentsMargins();
    p.fillPath(roundedPath(QRectF(rect().marginsRemoved(m)), buildRoundCorner()), theme().cardColor);
}

DebtLoanHeaderWidget::DebtLoanHeaderWidget(qint64 stype, const AssetStat& stat, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("debtLoanHeader"));
    const S s = S::of();
    const bool borrowed = stype == Asset::STYPE_BORROWED;
    const debt_loan_view::Summary sum = debt_loan_view::summaryOf(stype, stat);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 16, 20, 16);
    row->setSpacing(16);

    auto* left = new QVBoxLayout();
    left->setSpacing(6);
    left->addWidget(debtRowLabel(s.debtloan_left(), "debtLoanLeftCaption", theme().bodySmall.withColor(theme().hintColor), this));
    left->addWidget(debtRowLabel(date_utils::formatMoney(sum.remaining), "debtLoanLeft", buildMoneyBoldText(std::nullopt, 26), this));
    // One line: the count and the total in the caption style, the total's
    // amount in the main text colour; the caption gives way when narrow.
    const QString prefix = s.debtloan_summary_prefix() + QLatin1Char(' ') + QString::number(sum.count) +
                           QLatin1Char(' ') + s.debtloan_summary_suffix() + QStringLiteral(", ") +
                           (borrowed ? s.title_total_debt() : s.title_total_loan()) + QLatin1Char(' ');
    auto* line = new QHBoxLayout();
    line->setSpacing(0);
    QLabel* caption =
        debtRowLabel(prefix, "debtLoanSummaryPrefix", theme().bodySmall.withColor(theme().hintColor), this);
    // A label's minimum width otherwise follows its text and would hold the line open. The
    // explicit minimum lets the caption shrink on a narrow card, while the amount beside it keeps
    // its full width.
    caption->setMinimumWidth(1);
    line->addWidget(caption);
    line->addWidget(debtRowLabel(date_utils::formatMoney(sum.total), "debtLoanTotal", theme().bodySmall.withoutColor(), this));
    line->addStretch(1);
    left->addLayout(line);
    row->addLayout(left, 1);

    // The parent is asked where there is one, and this widget stands in when there is none.
    const int ring = Responsive::isMobile(parent ? parent : this) ? 64 : 88;
    row->addWidget(new DebtLoanRing(sum.settled, borrowed, ring, this), 0, Qt::AlignVCenter);
}

void DebtLoanHeaderWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(roundedPath(QRectF(rect()), buildRoundCorner({.size = 12})), theme().cardColor);
}

// Limits the share to 0 through 1: -0.2 becomes 0 and 1.2 becomes 1. The accessible name is made
// from the limited value, so it matches the text painted in the centre.
DebtLoanRing::DebtLoanRing(double settled, bool borrowed, int size, QWidget* parent)
    : QWidget(parent), _settled(std::clamp(settled, 0.0, 1.0)), _borrowed(borrowed) {
    setObjectName(QStringLiteral("debtLoanRing"));
    setFixedSize(size, size);
    setAccessibleName(centreText());
}

QString DebtLoanRing::centreText() const { return debt_loan_view::percentText(_settled); }

void DebtLoanRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QColor colour = getBillColor(_borrowed ? 0 : 1);
    // The pen is centred on its path, so half its width would fall outside the widget. At 64
    // pixels the stroke is 6.4 and the box is drawn in by 3.2 on each side.
    const qreal stroke = width() / 10.0;
    const QRectF box = QRectF(rect()).adjusted(stroke / 2, stroke / 2, -stroke / 2, -stroke / 2);
    QColor track = colour;
    track.setAlphaF(0.15);
    p.setPen(QPen(track, stroke));
    p.drawEllipse(box);
    // Nothing settled leaves the pale track alone; round caps reach beyond the ends of an arc and
    // could show as a dot even at zero length.
    if (_settled > 0) {
        p.setPen(QPen(colour, stroke, Qt::SolidLine, Qt::RoundCap));
        // Angles are in sixteenths of a degree. The arc starts at 90 degrees, the top, and a
        // negative span runs clockwise: a share of 0.75 spans 270 degrees, or -4320.
        p.drawArc(box, 90 * 16, -int(std::lround(_settled * 360 * 16)));
    }
    QFont f = font();
    // A seventh of the width, but at least 10 pixels to stay readable: a ring of 88 gives 12, and
    // one of 64 would give 9 and is raised to 10.
    f.setPixelSize(std::max(10, width() / 7));
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignCenter, centreText());
}
