/*
 * Shows the month's budget as a ring gauge, a phone card with a bar and a desktop card with one or
 * two gauges. The budget_figures helpers do the arithmetic; the widgets lay out and paint the
 * results. Both cards work alike: the constructor installs an outer layout, watches a shared
 * notifier, adds a listener and calls _rebuild, which drops the old content and either builds it
 * anew or collapses the card to zero height. The listeners capture this, so the destructors must
 * remove them.
 */
#include "ui/home/month/BudgetCards.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "database/UserBudgetDao.h"
#include "generated/l10n.h"
#include "ui/budget/budget_helper.h"
#include "responsive/Responsive.h"
#include "ui/base/base.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/home_icons.h"
#include "ui/home/home_state.h"
#include "ui/home/month/budget_figures.h"
#include "ui/home/month/home_controls.h"
#include "ui/home/month/month_rows.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/TapArea.h"
#include "utils/functions.h"

#include <QFontMetricsF>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace budget_figures;

namespace {

// The smallest size a gauge's amount shrinks to.
constexpr int kGaugeSmallestAmountPx = 7;

// Takes the pointer by reference so that the caller's member is null afterwards. The old content
// is hidden at once, which frees its room in the layout, but deleted only from the event loop,
// because a rebuild may start while one of its own child widgets is still handling an event.
void clearContent(QWidget*& content) {
    if (!content) return;
    content->hide();
    content->deleteLater();
    content = nullptr;
}

// The rounded bar: track in the hint colour at 20 %, fill from the left.
class BudgetBar : public QWidget {
public:
    BudgetBar(double fill, QColor color, int height, QWidget* parent)
        : QWidget(parent), fill(fill), color(std::move(color)) {
        setObjectName(QStringLiteral("budgetBar"));
        setFixedHeight(height);
    }
    // Public so that barFill and barColor can read back what is painted.
    double fill;
    QColor color;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const qreal r = height() / 2.0;
        QColor track = themeProvider().current().hintColor;
        track.setAlphaF(0.2f);
        p.setBrush(track);
        p.drawRoundedRect(QRectF(rect()), r, r);
        // An empty budget shows the track alone. This return has to come before the minimum width
        // below, which would otherwise paint a dot for zero.
        if (fill <= 0) return;
        p.setBrush(color);
        // The fill is at least as wide as the bar is high, so its rounded ends keep their shape:
        // in a bar of 200 by 8 px, a fill of 0.01 is painted 8 px wide instead of 2.
        p.drawRoundedRect(QRectF(0, 0, std::max<qreal>(height(), width() * fill), height()), r, r);
    }
};

}  // namespace

// ---- gauge

HomeBudgetGauge::HomeBudgetGauge(double used, double limit, int size, int strokeWidth, QString leftText,
                                 QString overflowText, QWidget* parent)
    : QWidget(parent), _stroke(strokeWidth), _leftText(std::move(leftText)), _overflowText(std::move(overflowText)) {
    setObjectName(QStringLiteral("budgetGauge"));
    const Gauge g = gauge(used, limit);
    _fraction = g.fraction;
    _overflow = g.overflow;
    _amount = g.amount;
    setFixedSize(size, size);
    // Has to follow the assignments above, since both texts are derived from _overflow and
    // _amount.
    setAccessibleName(centreText() + QLatin1Char(' ') + amountText());
}

// Bill colour 0 is the one for spending and 1 the one for income, so an overspent ring takes the
// spending colour.
QColor HomeBudgetGauge::ringColor() const { return getBillColor(_overflow ? 0 : 1); }
QString HomeBudgetGauge::centreText() const { return _overflow ? _overflowText : _leftText; }
QString HomeBudgetGauge::amountText() const { return gaugeAmountText(_amount); }

void HomeBudgetGauge::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on its path, so the ring is inset by half the stroke to keep its outer
    // edge inside the widget. At size 96 with stroke 12 the path runs from 6 to 90.
    const QRectF ring = QRectF(rect()).adjusted(_stroke / 2.0, _stroke / 2.0, -_stroke / 2.0, -_stroke / 2.0);
    QColor track = themeProvider().current().hintColor;
    track.setAlphaF(0.15f);
    p.setPen(QPen(track, _stroke));
    p.drawEllipse(ring);
    const double shown = _overflow ? 1.0 : std::clamp(_fraction, 0.0, 1.0);
    if (shown > 0) {
        p.setPen(QPen(ringColor(), _stroke, Qt::SolidLine, Qt::RoundCap));
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. 90 * 16
        // starts at the top and the negative span runs clockwise: a share of 0.25 gives -1440, a
        // quarter turn.
        p.drawArc(ring, 90 * 16, int(-shown * 360 * 16));
    }
    QFont f = font();
    f.setPixelSize(10);
    p.setFont(f);
    p.setPen(themeProvider().current().hintColor);
    const QRectF c = QRectF(rect());
    // The caption ends at the widget's middle and amountBox starts just below it, so the two lines
    // don't overlap.
    p.drawText(QRectF(c.left(), c.center().y() - 13, c.width(), 13), Qt::AlignHCenter | Qt::AlignBottom, centreText());
    p.setFont(_amountFont());
    p.setPen(*themeProvider().current().bodyLarge.color);
    p.drawText(amountBox(), Qt::AlignHCenter | Qt::AlignTop, amountText());
}

// Shared by paintEvent and amountBox, so the box is measured in the very font the amount is drawn
// in.
QFont HomeBudgetGauge::_amountFont() const {
    QFont f = font();
    f.setBold(true);
    // A long amount takes a smaller size rather than run over the ring.
    const qreal hole = width() - 2.0 * _stroke - 2;
    const QString text = amountText();
    // Tries sizes downwards until the text fits the hole, which is 72 - 16 - 2 = 54 px for size 72
    // and stroke 8. If even the smallest size is too wide, the loop ends with that size set and
    // the text is wider than the hole.
    for (int px = _stroke >= 12 ? 14 : 12; px >= kGaugeSmallestAmountPx; --px) {
        f.setPixelSize(px);
        if (QFontMetricsF(f).horizontalAdvance(text) <= hole) break;
    }
    return f;
}

QRectF HomeBudgetGauge::amountBox() const {
    const QFontMetricsF fm(_amountFont());
    const qreal w = fm.horizontalAdvance(amountText());
    return QRectF(width() / 2.0 - w / 2, height() / 2.0 + 1, w, fm.height());
}

// ---- switch

namespace home_budget {

void hideBudgetEntry() { budget_helper::switchBudgetEntry(false); }

}  // namespace home_budget

// ---- phone card

BudgetEntryForMobile::BudgetEntryForMobile(const MonthBillList& monthList, QWidget* parent)
    : QWidget(parent), _list(monthList) {
    // _list is the card's own member, so later changes to the caller's list don't show here, and
    // budgets loaded by the card stay out of the caller's list.
    setObjectName(QStringLiteral("budgetEntryForMobile"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 12, 0, 0);
    _shown = home_page::homeEntryBudgetProvider().watch();
    // Recorded before the listener is added, so the first notification is compared with the state
    // the card was built in.
    _lastShown = _shown->value();
    _listener = ChangeNotifier::makeListener([this] {
        const bool now = _shown->value();
        // The database is read only when the switch goes from off to on and the list has no
        // budgets yet. This must come before _rebuild, which takes its figures from _list.
        if (now && !_lastShown && !_list.budgets) _loadBudgetIfEmpty();
        _lastShown = now;
        _rebuild();
    });
    _shown->addListener(_listener);
    _rebuild();
}

BudgetEntryForMobile::~BudgetEntryForMobile() { _shown->removeListener(_listener); }

double BudgetEntryForMobile::barFill() const {
    // _bar is null while the card is switched off; the cast then gives null as well and the result
    // is 0.
    auto* bar = dynamic_cast<BudgetBar*>(_bar);
    return bar ? bar->fill : 0;
}

QColor BudgetEntryForMobile::barColor() const {
    auto* bar = dynamic_cast<BudgetBar*>(_bar);
    return bar ? bar->color : QColor();
}

// Makes no check of its own and replaces whatever budgets _list holds; the listener tests for that
// first. The query uses the current book and the shared home month, not the month stored in _list.
void BudgetEntryForMobile::_loadBudgetIfEmpty() {
    const DateFilter& month = home_page::homeTimeProvider();
    const BudgetStat stat =
        UserBudgetDao().listByDateFilter(AccountManager::userId(), BookManager::bookManager().currentBook(), month);
    BudgetSetV2 set;
    set.refresh(stat.list, &month);
    _list.budgets = set;
}

void BudgetEntryForMobile::_onHide() {
    home_budget::hideBudgetEntry();
    // The stored switch is written first; setting the notifier then runs the card's listener,
    // which rebuilds it to zero height. Other watchers of the same notifier follow too.
    _shown->setValue(false);
}

void BudgetEntryForMobile::_onMore() {
    // The card may be deleted while the sheet is still open. The guarded pointer turns null in
    // that case, and the hide action then only closes the sheet.
    QPointer<BudgetEntryForMobile> self(this);
    showSheet(this, [self](QWidget*) -> QWidget* {
        const auto& t = themeProvider().current();
        auto* sheet = new QWidget();
        sheet->setObjectName(QStringLiteral("budgetActionSheet"));
        auto* col = new QVBoxLayout(sheet);
        col->setContentsMargins(12, 12, 12, 24);
        col->setSpacing(8);
        auto button = [&](const QString& text, const QString& name, QColor color) {
            auto* b = new QPushButton(text, sheet);
            b->setObjectName(name);
            b->setFlat(true);
            b->setMinimumHeight(48);
            b->setStyleSheet(QStringLiteral("QPushButton { background: %1; border-radius: 12px; color: %2; font-size: 16px; }")
                                 .arg(cssColor(t.cardColor), cssColor(color)));
            col->addWidget(b);
            return b;
        };
        auto* hide = button(S::of().budget_hide_title(), QStringLiteral("budgetHideAction"), getBillColor(0));
        auto* cancel = button(S::of().common_cancel(), QStringLiteral("budgetHideCancel"), t.scheme.secondary);
        // Captures by value, unlike the button helper above, because the click comes after this
        // builder has returned and its locals are gone.
        QObject::connect(hide, &QPushButton::clicked, sheet, [sheet, self] {
            closeRoute(sheet);
            if (self) self->_onHide();
        });
        QObject::connect(cancel, &QPushButton::clicked, sheet, [sheet] { closeRoute(sheet); });
        return sheet;
    });
}

void BudgetEntryForMobile::_rebuild() {
    clearContent(_content);
    // The bar belonged to the content just dropped; keeping the pointer would let barFill and
    // barColor reach a deleted widget.
    _bar = nullptr;
    if (!_shown->value()) {
        setFixedHeight(0);
        hide();
        return;
    }
    // setFixedHeight(0) pins both the minimum and the maximum height, so both have to be released
    // here or the card would stay flat after being switched on again.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    show();
    const auto& t = themeProvider().current();
    const PhoneCard fig = phoneCard(_list, BookManager::bookManager().currentBook().config, Clock::nowSec());

    auto* tap = new TapArea(this);
    tap->setCursor(Qt::PointingHandCursor);
    auto* card = new DecoratedBox(buildCardBg({.bgColor = t.cardColor}), tap);
    auto* tapLayout = new QVBoxLayout(tap);
    tapLayout->setContentsMargins(0, 0, 0, 0);
    tapLayout->addWidget(card);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 12, 16, 14);
    col->setSpacing(0);
    auto* heading = new QHBoxLayout();
    auto* title = month_rows::plainLabel(S::of().budget_total(), card);
    t.titleSmall.applyTo(title);
    heading->addWidget(title);
    heading->addStretch(1);
    heading->addWidget(buildMoreButton(card, [this] { _onMore(); }));
    col->addLayout(heading);
    col->addSpacing(8);
    const bool mobile = Responsive::isMobile(this);
    _bar = new BudgetBar(fig.fill, getBillColor(fig.spendColour ? 0 : 1), mobile ? 8 : 10, card);
    col->addWidget(_bar);
    col->addSpacing(12);
    auto* texts = new QHBoxLayout();
    auto* left = month_rows::plainLabel(fig.leftText, card);
    left->setObjectName(QStringLiteral("budgetLeft"));
    auto* right = month_rows::plainLabel(fig.rightText, card);
    right->setObjectName(QStringLiteral("budgetRight"));
    buildHintTextStyle().applyTo(left);
    buildHintTextStyle().applyTo(right);
    texts->addWidget(left);
    texts->addStretch(1);
    texts->addWidget(right);
    col->addLayout(texts);
    tap->setAccessibleName(S::of().budget_total() + QLatin1Char(' ') + fig.a11yLeft + QStringLiteral("  ") +
                           fig.rightText);
    // Opens the budgets of the month this card shows, which is the one in _list.
    tap->setOnTap([this] { gotoPage(this, HomeRoutes::instance().budgetManage(_list.year, _list.month)); });
    layout()->addWidget(tap);
    // Remembers the outermost widget, so the next clearContent removes the whole tree with it.
    _content = tap;
}

// ---- desktop card

BudgetEntryForPC::BudgetEntryForPC(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("budgetEntryForPC"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 12, 0, 0);
    // The shared pointer keeps the home data alive for as long as the card exists. Unlike the
    // phone card, this one reads the live month list on every rebuild.
    _data = home_page::homeDataProvider().watch();
    _listener = ChangeNotifier::makeListener([this] { _rebuild(); });
    _data->addListener(_listener);
    _rebuild();
}

BudgetEntryForPC::~BudgetEntryForPC() { _data->removeListener(_listener); }

// Returns a gauge without a parent, so the caller must place it in a widget that will own it.
// Captions left out fall back to the month's wording; today's gauge passes its own.
HomeBudgetGauge* BudgetEntryForPC::_buildCirclePercent(double used, double limit, int size, int strokeWidth,
                                                       std::optional<QString> leftText,
                                                       std::optional<QString> leftOverflowText) {
    return new HomeBudgetGauge(used, limit, size, strokeWidth, leftText.value_or(S::of().budget_month_left()),
                               leftOverflowText.value_or(S::of().budget_month_overflow()));
}

void BudgetEntryForPC::_rebuild() {
    clearContent(_content);
    const MonthBillList& list = _data->monthList();
    if (!list.hasBudget()) {
        setFixedHeight(0);
        hide();
        return;
    }
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    show();
    const auto& t = themeProvider().current();
    const DesktopCard fig = desktopCard(list, Clock::now().date());
    auto* card = new DecoratedBox(buildCardBgRoundTop(), this);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(24, 24, 24, 24);
    auto column = [&](HomeBudgetGauge* g, const QString& caption, const QString& name) {
        auto* box = new QWidget(card);
        box->setObjectName(name);
        auto* col = new QVBoxLayout(box);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(12);
        g->setParent(box);
        col->addWidget(g, 0, Qt::AlignHCenter);
        auto* l = month_rows::plainLabel(caption, box);
        l->setObjectName(name + QStringLiteral("Caption"));
        t.bodySmall.applyTo(l);
        col->addWidget(l, 0, Qt::AlignHCenter);
        // A stretch goes in before each column and one more after the last, so a single gauge sits
        // in the middle and two gauges have equal gaps around and between them.
        row->addStretch(1);
        row->addWidget(box);
    };
    // Only the current month has a today to measure, so other months show the month's gauge alone.
    // Added first, today's column stands on the left.
    if (fig.currentMonth) {
        column(_buildCirclePercent(fig.todaySpend, fig.allowance, 72, 8, S::of().budget_today_left(),
                                   S::of().budget_today_overflow()),
               S::of().budget_left_average() + QLatin1Char(' ') + money(fig.allowance), QStringLiteral("todayColumn"));
    }
    column(_buildCirclePercent(fig.used, fig.limit), S::of().budget_total() + QLatin1Char(' ') + money(fig.limit),
           QStringLiteral("monthColumn"));
    row->addStretch(1);

    auto* gear = new QToolButton(card);
    gear->setObjectName(QStringLiteral("budgetSettings"));
    gear->setAutoRaise(true);
    gear->setIcon(homeIcon(HomeIcon::Settings, t.hintColor, 18));
    gear->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; border-top-right-radius: 8px; }")
                            .arg(cssColor(t.cardColor)));
    gear->setFixedSize(28, 28);
    // Asks for the budgets page through the event bus, so the card needs no reference to whatever
    // switches pages.
    QObject::connect(gear, &QToolButton::clicked, gear, [] {
        EventBus::eventBus().sendEvent(QStringLiteral("home_page_switch"), QStringList{QStringLiteral("budgets")});
    });
    gear->raise();
    auto* holder = new QWidget(this);
    auto* stack = new QGridLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    // Both widgets share one grid cell, which lays the gear over the card's top right corner.
    // Adding them moves both into holder; the gear has to come second to end up on top and receive
    // the clicks.
    stack->addWidget(card, 0, 0);
    stack->addWidget(gear, 0, 0, Qt::AlignTop | Qt::AlignRight);
    layout()->addWidget(holder);
    _content = holder;
}
