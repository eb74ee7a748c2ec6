/*
 * Builds the widgets of the account list: the totals header, group headers, account rows, the
 * swipe row around them and the information sheet. Free functions first turn an account into
 * display values such as the available limit and the pay-day text, and the row constructors lay
 * these out once, so changed data needs new widgets. Rows and headers paint pieces of one card,
 * with the rounding chosen by position. Taps reach the caller's callbacks or open pages through
 * AssetRoutes. AssetSwipeRow takes over an inner row and watches its mouse events to reveal the
 * actions beside it.
 */
#include "ui/asset/widget/asset_item.h"

#include "account/AccountManager.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/asset/widget/AssetRoutes.h"
#include "ui/base/base.h"
#include "ui/common/SvgPicture.h"
#include "ui/image/NetworkImageWrapper.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/badges.h"
#include "ui/widget/buttons.h"
#include "ui/widget/kit_widgets.h"
#include "utils/date_utils.h"
#include "utils/money/CurrencyHelper.h"
#include "utils/money/Decimal.h"
#include "utils/money/money_format.h"
#include "utils/platform_utils.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace asset_row_detail {

constexpr int kRowPadH = 16;
constexpr int kRowPadV = 12;
constexpr qreal kCorner = 8;
// A drag must move this far sideways before the row follows it.
constexpr int kDragSlop = 8;

QString moneyText(double value, const QString& sign) {
    date_utils::MoneyTextOptions o;
    o.currencySign = sign;
    return date_utils::formatMoney(value, o);
}

// Compares after rounding, so a leftover such as 0.004 from adding doubles counts as zero.
bool isZeroCents(double v) { return Decimal::round(v, 2) == 0; }

QLabel* textLabel(const QString& text, const char* name, const TextStyle& style, QWidget* parent) {
    QLabel* l = plainLabel(text, parent, name);
    style.applyTo(l);
    return l;
}

// A chevron pointing right (closed group) or down (open group).
class GroupArrow : public QWidget {
public:
    GroupArrow(bool down, QWidget* parent) : QWidget(parent), _down(down) {
        setObjectName(down ? QStringLiteral("assetGroupArrowDown") : QStringLiteral("assetGroupArrowRight"));
        setFixedSize(20, 20);
        // The chevron lets mouse events through to the header below it, so a tap on the arrow
        // toggles the group like a tap anywhere else on the header.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(theme().hintColor, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        QPolygonF line;
        if (_down)
            line << QPointF(6, 8) << QPointF(10, 12) << QPointF(14, 8);
        else
            line << QPointF(8, 6) << QPointF(12, 10) << QPointF(8, 14);
        p.drawPolyline(line);
    }

private:
    bool _down;
};

// Opens its own painter on the widget, so it may only be called from that widget's paintEvent,
// with no other painter active on it.
void paintCard(QWidget* w, const CornerRadii& radii, bool topDivider) {
    QPainter p(w);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillPath(roundedPath(QRectF(w->rect()), radii), theme().cardColor);
    if (topDivider) {
        p.setPen(QPen(theme().dividerColor, 0.5));
        // Centred at 0.25, the 0.5 px stroke fills the upper half of the first pixel row; the line
        // stops 16 px short of both sides.
        p.drawLine(QPointF(kRowPadH, 0.25), QPointF(w->width() - kRowPadH, 0.25));
    }
}

// A caption over a value, tappable: one half of the header rows.
TapArea* captionValue(QWidget* parent, const char* name, const QString& caption, const QString& value,
                      const TextStyle& valueStyle, Qt::Alignment align = Qt::AlignLeft) {
    auto* area = new TapArea(parent);
    area->setObjectName(QString::fromLatin1(name));
    auto* col = new QVBoxLayout(area);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    QLabel* c = textLabel(caption, "caption", theme().bodySmall.withColor(theme().hintColor), area);
    QLabel* v = textLabel(value, "value", valueStyle, area);
    c->setAlignment(align);
    v->setAlignment(align);
    col->addWidget(c);
    col->addWidget(v);
    return area;
}

}  // namespace asset_row_detail

namespace asset_item {

QString groupName(qint64 type) {
    switch (type) {
        case 1: return QStringLiteral("资金账户");
        case 2: return QStringLiteral("信用卡账户");
        case 3: return QStringLiteral("充值账户");
        case 4: return QStringLiteral("投资理财");
        case 5: return QStringLiteral("债务");
        default: return QStringLiteral("--");
    }
}

// Debt is negative, so adding it to the limit gives what is left. With a limit of 10000, a balance
// of -2500 leaves 7500 and a ratio of 0.75; a credit of 500 leaves 10500, with the ratio capped at
// 1; a balance of -12000 would leave -2000, which is shown as 0 with a full bar and overLimit set.
CreditLimitView creditLimitOf(const Asset& asset) {
    const S s = S::of();
    CreditLimitView v;
    const double limit = asset.creditInfo && asset.creditInfo->limit ? *asset.creditInfo->limit : -1;
    // A missing limit was turned into -1 above, so it ends here together with zero and negative
    // ones. This return also keeps the division below from ever seeing a limit of 0.
    if (!(limit > 0)) {
        v.text = s.asset_credit_no_limit();
        return v;
    }
    double available = Decimal::add(limit, asset.getMoneyWithInstalment());
    if (available >= 0) {
        v.ratio = std::min(1.0, available / limit);
    } else {
        available = 0;
        v.ratio = 1;
        v.overLimit = true;
    }
    v.text = s.asset_credit_available() + QLatin1Char(':') +
             asset_row_detail::moneyText(available, CurrencyHelper::getAssetSign(asset.getCurrency()));
    return v;
}

// The checks run from strongest to weakest: no debt, no pay day known (an empty view), already
// paid, and only then the countdown. Changing the order would, for example, announce a due day on
// a card that owes nothing.
PayDayView payDayOf(const Asset& asset, const QDate& today) {
    const S s = S::of();
    // Rounded to cents first, so a debt of less than half a cent does not start a countdown.
    if (Decimal::round(asset.getMoneyWithInstalment(), 2) >= 0) return {s.asset_credit_no_debt(), false};
    const qint64 payDay = asset.creditInfo && asset.creditInfo->paydate ? *asset.creditInfo->paydate : -1;
    if (payDay <= 0) return {};
    const qint64 lastPay = asset.lastPayTime.value_or(-1);
    // Paid this month: the same month of this year, not of an earlier one.
    const bool paidThisYear = lastPay > 0 && QDateTime::fromSecsSinceEpoch(lastPay).date().year() == today.year();
    if (paidThisYear && Asset::isHasPay(payDay, lastPay, today.month())) return {s.asset_credit_has_pay(), false};
    const int day = today.day();
    // A pay day already past this month is counted into the next one: on the 28th of a 30-day
    // month, pay day 5 gives 5 + 30 - 28 = 7 days. Pay day equal to today gives 0.
    const qint64 days = payDay >= day ? payDay - day : payDay + today.daysInMonth() - day;
    PayDayView v;
    // Day 3 is urgent as well, although its text comes from the general "in x days" branch below.
    v.urgent = days <= 3;
    switch (days) {
        case 0: v.text = s.asset_pay_today(); break;
        case 1: v.text = s.asset_pay_tomorrow(); break;
        case 2: v.text = s.asset_pay_day2(); break;
        default: v.text = QString::number(days) + s.asset_pay_day_x();
    }
    return v;
}

// The sign is dropped because the caption beside the value already says which way the money is
// owed: -300 and 300 read the same.
QString debtLoanValue(double total) {
    if (asset_row_detail::isZeroCents(total)) return QStringLiteral("无");
    return asset_row_detail::moneyText(std::abs(total), QString());
}

// The order here is the order of the buttons in the pane and of the entries in the context menu.
// An action whose callback is empty is left out.
QList<AssetSwipeAction> swipeActions(const Asset& asset, const AssetActions& actions) {
    const S s = S::of();
    QList<AssetSwipeAction> out;
    if (actions.editCallback)
        out.append({QStringLiteral("assetActionEdit"), s.common_edit(), QColor::fromRgba(0xFFFF9138),
                    actions.editCallback});
    if (actions.deleteCallback)
        out.append({QStringLiteral("assetActionDelete"), s.common_delete(), theme().errorColor, actions.deleteCallback});
    if (actions.hideCallback)
        out.append({QStringLiteral("assetActionHide"),
                    asset.status != Asset::STATUS_SHOWN ? s.asset_cancel_hide() : s.asset_hide(),
                    QColor::fromRgba(0xFF8E8E93), actions.hideCallback});
    if (actions.sortCallback)
        out.append({QStringLiteral("assetActionSort"), s.common_sort(), theme().scheme.secondary, actions.sortCallback});
    return out;
}

QWidget* buildAssetIcon(QWidget* parent, double size, const QString& icon) {
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("assetIcon"));
    const int side = int(std::lround(size));
    box->setFixedSize(side, side);
    // An account without an icon still gets the box at full size, so whatever stands next to it
    // keeps its place.
    if (icon.isEmpty()) return box;
    auto* circle = new DecoratedBox(BoxDecoration{QColor(Qt::white), {}, buildRoundCorner({.size = size / 2})}, box);
    circle->setGeometry(0, 0, side, side);
    // The picture takes 60% of the circle and is centred in it: for a size of 40 it is 24 wide and
    // starts at 8.
    const qreal inner = size * 0.6;
    auto* picture = new NetworkImageWrapper(icon, inner, inner, circle);
    picture->move(int((size - inner) / 2), int((size - inner) / 2));
    return box;
}

QWidget* buildNotIncountLabel(QWidget* parent) {
    auto* tag = new VLLabelWidget(S::of().asset_not_count(), 0, false, parent);
    tag->setObjectName(QStringLiteral("assetNotCount"));
    return tag;
}

QWidget* buildAssetItem(QWidget* parent, const Asset& asset, AssetTap onTap, const AssetActions& actions) {
    // Both rows are made without a parent; the plain branch below sets it, or the swipe row takes
    // the row over as its own child.
    QWidget* row = asset.type == Asset::TYPE_CREDIT
                       ? static_cast<QWidget*>(new AssetCreditWidget(asset, std::move(onTap)))
                       : static_cast<QWidget*>(new AssetCommonWidget(asset, std::move(onTap)));
    // Only a hide or sort callback brings the swipe row. Edit and delete callbacks alone leave a
    // plain row, and they appear in the pane only next to one of those two.
    if (!actions.hideCallback && !actions.sortCallback) {
        row->setParent(parent);
        return row;
    }
    const double ratio = Responsive::getAssetItemSlideRatio(parent, asset.status == Asset::STATUS_HIDDEN);
    return new AssetSwipeRow(row, swipeActions(asset, actions), asset, ratio, parent);
}

QWidget* buildDebtLoanTopHeader(QWidget* parent, const AssetStat& stat) {
    // Signed out there is no header at all: the caller has to expect a null result before adding
    // it to a layout.
    if (!AccountManager::isLogin()) return nullptr;
    const S s = S::of();
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("assetDebtLoanHeader"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 12, 0, 0);
    row->setSpacing(12);
    const TextStyle value = buildMoneyBoldText(std::nullopt, 16);
    auto card = [&](const char* name, const QString& caption, double total, qint64 stype) {
        auto* frame = new DecoratedBox(buildCardBg(), box);
        auto* inner = new QVBoxLayout(frame);
        inner->setContentsMargins(16, 12, 16, 12);
        TapArea* area = asset_row_detail::captionValue(frame, name, caption, debtLoanValue(total), value);
        // The tap outlives this function, so it captures its two values by copy, while the
        // surrounding card lambda may use references because it only runs in here.
        area->setOnTap([area, stype] {
            // Asked again at the tap, since the sign-in can have ended after the header was built.
            if (!AccountManager::checkLogin()) return;
            gotoPage(area, AssetRoutes::instance().debtLoanHome(stype, 0));
        });
        inner->addWidget(area);
        row->addWidget(frame, 1);
    };
    card("assetBorrowedTotal", s.title_total_debt(), stat.borrowedTotal, Asset::STYPE_BORROWED);
    card("assetLentTotal", s.title_total_loan(), stat.lentTotal, Asset::STYPE_LENT);
    return box;
}

QWidget* buildAssetInfoSheet(QWidget* parent, const Asset& asset, std::function<void()> onDelete) {
    const S s = S::of();
    auto* sheet = new DecoratedBox(BoxDecoration{theme().cardColor, {}, buildRoundCorner({.onlyTop = true, .size = 12})},
                                   parent);
    sheet->setObjectName(QStringLiteral("assetInfoSheet"));
    auto* col = new QVBoxLayout(sheet);
    col->setContentsMargins(0, 0, 0, 16);
    col->setSpacing(0);

    auto* title = new QHBoxLayout();
    title->setContentsMargins(16, 12, 8, 12);
    title->addWidget(asset_row_detail::textLabel(s.asset_detail_title(), "assetInfoTitle", theme().titleMedium, sheet), 1);
    // Drawn invisible, as on every information sheet; it still closes.
    auto* close = new QToolButton(sheet);
    close->setObjectName(QStringLiteral("assetInfoClose"));
    close->setToolTip(s.common_close());
    close->setAutoRaise(true);
    close->setFixedSize(32, 32);
    close->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    QObject::connect(close, &QToolButton::clicked, sheet, [sheet] { closeRoute(sheet); });
    title->addWidget(close);
    col->addLayout(title);
    auto* line = new QWidget(sheet);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    line->setStyleSheet(QStringLiteral("background: %1;").arg(theme().dividerColor.name(QColor::HexArgb)));
    col->addWidget(line);

    auto addRow = [&](const char* name, const QString& caption, QWidget* trailing) {
        auto* r = new QHBoxLayout();
        r->setContentsMargins(16, 10, 16, 10);
        r->addWidget(asset_row_detail::textLabel(caption, "caption", theme().bodyMedium, sheet), 1);
        // Replaces the name the widget was created with ("value" for the labels), so that each
        // row's trailing widget can be found by its own name.
        trailing->setObjectName(QString::fromLatin1(name));
        r->addWidget(trailing);
        col->addLayout(r);
    };
    auto valueLabel = [&](const QString& text) { return asset_row_detail::textLabel(text, "value", theme().bodyMedium, sheet); };

    addRow("assetInfoDelete", s.common_option(), VLAlertButton::small(s.asset_delete_title(), std::move(onDelete), false,
                                                                      false, sheet));
    // The bank is listed for the sub-types 12 and 21 only, and only when its name is not empty.
    // Each pointer-like value is tested before it is read, so the order of the conditions matters.
    if ((asset.stype == 12 || asset.stype == 21) && asset.extra && asset.extra->bank && !asset.extra->bank->isEmpty())
        addRow("assetInfoBank", s.common_bank(), valueLabel(*asset.extra->bank));
    if (asset.extra && asset.extra->hasInitMoney())
        addRow("assetInfoInitMoney", s.asset_init_money(),
               valueLabel(asset_row_detail::moneyText(*asset.extra->initmoney, CurrencyHelper::getAssetSign(asset.getCurrency()))));
    addRow("assetInfoInCount", s.account_in_count(), valueLabel(asset.incount == 1 ? s.common_yes() : s.common_no()));
    // An account without a creation time keeps the row, with an empty value.
    addRow("assetInfoCreateTime", s.repeattast_sort_time(),
           valueLabel(asset.createtime ? date_utils::time2DateTime(*asset.createtime) : QString()));
    return sheet;
}

QScrollArea* buildListScroll(QWidget* parent, const QString& objectName) {
    auto* scroll = new QScrollArea(parent);
    scroll->setObjectName(objectName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

// Exchanges the list's content while keeping the reader's place. The position is read before the
// old content goes, and it is 0 when there was none, or when it was destroyed elsewhere and the
// QPointer became null.
void swapListContent(QScrollArea* scroll, QPointer<QWidget>& current, QWidget* content) {
    const int scrollY = current ? scroll->verticalScrollBar()->value() : 0;
    // Taken out first because setWidget() would delete the old content at once, and the swap may
    // be running inside a tap handler of one of its rows. deleteLater() lets that handler finish.
    if (QWidget* old = scroll->takeWidget()) old->deleteLater();
    scroll->setWidget(content);
    current = content;
    // The bar clamps the value to the range it has at this moment, so a position beyond a shorter
    // list is cut back.
    scroll->verticalScrollBar()->setValue(scrollY);
}

}  // namespace asset_item

// ---------------------------------------------------------------- rows

AssetIconWidget::AssetIconWidget(const QString& icon, const QString& localPath, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("assetIconFrame"));
    setFixedSize(28, 28);
    QWidget* picture = nullptr;
    // A local picture wins over the remote icon. With neither, the 28 px square stays empty but
    // still lines the names up.
    if (!localPath.isEmpty())
        picture = new SvgPicture(localPath, 28, this);
    else if (!icon.isEmpty())
        picture = new NetworkImageWrapper(icon, 28, 28, this);
    if (picture) picture->move(0, 0);
}

AbsAssetWidget::AbsAssetWidget(const Asset& asset, AssetTap onTap, QWidget* parent) : TapArea(parent), _asset(asset) {
    setProperty("assetId", asset.assetId);
    // Without a callback no tap handler is installed at all. Otherwise the callback receives the
    // account this row holds.
    if (onTap) setOnTap([this, onTap] { onTap(_asset); });
}

void AbsAssetWidget::paintEvent(QPaintEvent*) {
    // Only the last row of a group rounds its bottom corners. The other rows stay square, so the
    // header and its rows join into one card.
    asset_row_detail::paintCard(this, _asset.lastInGroup ? buildRoundCorner({.onlyBottom = true}) : CornerRadii{}, true);
}

QLabel* AbsAssetWidget::nameLabel(int textSize) {
    QLabel* l = asset_row_detail::textLabel(_asset.name.value_or(QString()), "assetName",
                                            theme().bodyLarge.withSize(textSize), this);
    // As wide as the name, narrower when the row is short of room; the
    // not-counted tag follows it directly.
    l->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    // Lets a long name give way to the amount without being squeezed to nothing.
    l->setMinimumWidth(40);
    return l;
}

QLabel* AbsAssetWidget::moneyLabel(const QString& text) {
    QLabel* l = asset_row_detail::textLabel(text, "assetMoney", theme().bodyLarge.withSize(16), this);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

AssetCommonWidget::AssetCommonWidget(const Asset& asset, AssetTap onTap, QWidget* parent)
    : AbsAssetWidget(asset, std::move(onTap), parent) {
    setObjectName(QStringLiteral("assetCommonItem"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(asset_row_detail::kRowPadH, asset_row_detail::kRowPadV, asset_row_detail::kRowPadH,
                            asset_row_detail::kRowPadV);
    row->setSpacing(0);
    row->addWidget(new AssetIconWidget(asset.icon.value_or(QString()), QString(), this));
    row->addSpacing(12);
    row->addWidget(nameLabel(15));
    if (asset.incount != 1) {
        row->addSpacing(4);
        row->addWidget(asset_item::buildNotIncountLabel(this), 0, Qt::AlignVCenter);
    }
    // The stretch takes all spare width, which pushes the amount to the right edge and keeps the
    // tag close to the name.
    row->addStretch(1);
    row->addSpacing(8);
    row->addWidget(moneyLabel(CurrencyHelper::getAssetMoneyFormat(asset.money, asset.getCurrency())));
}

// Three lines: name and amount, the limit bar, then pay day and available limit. The countdown is
// worked out from the day passed in and does not move on by itself, so a row kept past midnight
// has to be rebuilt.
AssetCreditWidget::AssetCreditWidget(const Asset& asset, AssetTap onTap, QDate today, QWidget* parent)
    : AbsAssetWidget(asset, std::move(onTap), parent) {
    setObjectName(QStringLiteral("assetCreditItem"));
    const QString sign = CurrencyHelper::getAssetSign(asset.getCurrency());
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(asset_row_detail::kRowPadH, asset_row_detail::kRowPadV, asset_row_detail::kRowPadH,
                            asset_row_detail::kRowPadV);
    col->setSpacing(8);

    auto* first = new QHBoxLayout();
    first->setSpacing(0);
    first->addWidget(nameLabel(16));
    if (asset.incount != 1) {
        first->addSpacing(4);
        first->addWidget(asset_item::buildNotIncountLabel(this), 0, Qt::AlignVCenter);
    }
    first->addStretch(1);
    first->addSpacing(8);
    // Shows the account's own money, whereas the bar and the texts below work from
    // getMoneyWithInstalment(). The two can therefore differ on a card with installments.
    first->addWidget(moneyLabel(asset_row_detail::moneyText(asset.money, sign)));
    col->addLayout(first);

    // Worked out once for both the bar and the limit text, so the two cannot disagree.
    const asset_item::CreditLimitView limit = asset_item::creditLimitOf(asset);
    const QColor barColor = limit.overLimit ? getBillColor(0) : theme().scheme.secondary;
    QWidget* bar = buildLinearPercentView(this, limit.ratio, barColor);
    bar->setObjectName(QStringLiteral("assetCreditBar"));
    bar->setProperty("overLimit", limit.overLimit);
    col->addWidget(bar);

    const asset_item::PayDayView pay = asset_item::payDayOf(asset, today);
    auto* last = new QHBoxLayout();
    TextStyle payStyle = theme().bodySmall;
    if (pay.urgent) payStyle = payStyle.withColor(getBillColor(0));
    QLabel* payLabel = asset_row_detail::textLabel(pay.text, "assetPayDay", payStyle, this);
    payLabel->setProperty("urgent", pay.urgent);
    last->addWidget(payLabel, 1);
    last->addWidget(asset_row_detail::textLabel(limit.text, "assetCreditLimit", buildHintTextStyle(), this));
    col->addLayout(last);
}

// ---------------------------------------------------------------- swipe row

AssetSwipeRow::AssetSwipeRow(QWidget* row, QList<asset_item::AssetSwipeAction> actions, const Asset& asset,
                             double paneRatio, QWidget* parent)
    : QWidget(parent), _row(row), _actions(std::move(actions)), _asset(asset), _ratio(paneRatio) {
    // No layout holds the row and the pane: _setOffset() places both by hand, so that they can
    // slide together. The pane stays hidden until the offset is above 0.
    setObjectName(QStringLiteral("assetSwipeRow"));
    setContextMenuPolicy(Qt::DefaultContextMenu);
    _pane = new QWidget(this);
    _pane->setObjectName(QStringLiteral("assetActionPane"));
    auto* paneRow = new QHBoxLayout(_pane);
    paneRow->setContentsMargins(0, 0, 0, 0);
    paneRow->setSpacing(0);
    for (const auto& a : _actions) {
        auto* b = new QPushButton(a.label, _pane);
        b->setObjectName(a.name);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        b->setCursor(Qt::PointingHandCursor);
        b->setFont(theme().bodyMedium.withSize(15).font(b->font()));
        b->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; }")
                             .arg(a.color.name(QColor::HexArgb)));
        // Each button keeps its own copy of the action's callback and goes through _run(), which
        // closes the row first.
        connect(b, &QPushButton::clicked, this, [this, run = a.run] { _run(run); });
        paneRow->addWidget(b, 1);
    }
    _row->setParent(this);
    // Through the filter the swipe row sees the inner row's mouse events before the row itself
    // does, and can keep the ones that belong to a drag.
    _row->installEventFilter(this);
    _pane->hide();
}

QSize AssetSwipeRow::sizeHint() const { return _row->sizeHint(); }
// The width may shrink to nothing, so a long row never forces the list to become wider; the height
// stays what the inner row asks for.
QSize AssetSwipeRow::minimumSizeHint() const { return QSize(0, _row->sizeHint().height()); }

int AssetSwipeRow::_paneWidth() const { return int(std::lround(width() * _ratio)); }

// The one place that moves anything: the offset is how far the row is pushed left. With a width of
// 400 and a ratio of 0.5 the pane is 200 wide. An offset of 50 puts the row at -50 and the pane at
// 350, its rest clipped by this widget, and 250 is clamped to 200. The clamp needs a pane width of
// at least 0, hence a ratio that is not negative.
void AssetSwipeRow::_setOffset(int offset) {
    _offset = std::clamp(offset, 0, _paneWidth());
    _row->setGeometry(-_offset, 0, width(), height());
    _pane->setGeometry(width() - _offset, 0, _paneWidth(), height());
    _pane->setVisible(_offset > 0);
}

void AssetSwipeRow::setOpen(bool open) { _setOffset(open ? _paneWidth() : 0); }

// The pane's width follows the row's, so the old offset no longer fits after a resize: the row
// snaps to fully open or closed for the new width. This also gives the row its first geometry,
// which no layout would do.
void AssetSwipeRow::resizeEvent(QResizeEvent*) { setOpen(isOpen()); }

void AssetSwipeRow::_run(const AssetTap& run) {
    setOpen(false);
    // The callback may rebuild the list that holds this row.
    const Asset asset = _asset;
    if (run) run(asset);
}

// Turns the inner row's mouse events into a swipe. Returning true keeps an event from the row; the
// press and small moves are passed on, so an ordinary tap still works.
bool AssetSwipeRow::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _row) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton) break;
            _pressed = true;
            _dragging = false;
            // Global coordinates, because the row slides along under the pointer: positions
            // relative to the row would change with every step of the drag itself.
            _pressPos = e->globalPosition().toPoint();
            // A drag starts from where the row stands, so an open row can be pulled back shut.
            _pressOffset = _offset;
            break;
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (!_pressed) break;
            const QPoint d = e->globalPosition().toPoint() - _pressPos;
            // The move must also be more sideways than vertical, so that scrolling the list does
            // not pull rows open: 10 px across and 4 down starts a drag, 10 across and 15 down
            // does not. Once started, the drag stays one until the release.
            if (!_dragging && std::abs(d.x()) > asset_row_detail::kDragSlop && std::abs(d.x()) > std::abs(d.y()))
                _dragging = true;
            if (_dragging) {
                // Moving left gives a negative x and so a larger offset: from a closed row, a move
                // of -30 opens 30 px.
                _setOffset(_pressOffset - d.x());
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton || !_pressed) break;
            _pressed = false;
            if (_dragging) {
                _dragging = false;
                // Settles on the nearer end, half counting as open: with a pane of 200, letting go
                // at 100 opens and at 99 closes.
                setOpen(_offset * 2 >= _paneWidth());
                // The release is kept back, so that the end of a drag is not taken for a tap on
                // the account.
                return true;
            }
            // A tap on an open row only closes it.
            if (isOpen()) {
                setOpen(false);
                return true;
            }
            break;
        }
        default: break;
    }
    return QWidget::eventFilter(watched, event);
}

// Offers the same actions as the pane, by a context-menu request instead of a drag, and runs them
// through the same _run().
void AssetSwipeRow::contextMenuEvent(QContextMenuEvent* e) {
    // popup() returns while the menu is still open, so the menu has to live on in a member. The
    // one before it is dropped only when the next is requested.
    if (_menu) _menu->deleteLater();
    _menu = new QMenu(this);
    _menu->setObjectName(QStringLiteral("assetActionMenu"));
    for (const auto& a : _actions) {
        QAction* act = _menu->addAction(a.label);
        act->setObjectName(a.name);
        connect(act, &QAction::triggered, this, [this, run = a.run] { _run(run); });
    }
    // popup, not exec: no nested event loop.
    _menu->popup(e->globalPos());
    e->accept();
}

// ---------------------------------------------------------------- groups

namespace asset_row_detail {

// An empty text while a rate is missing, since a sum without the unconverted amounts would look
// like a real one. A header without a currency set counts as 0.
QString groupSum(const AssetStat& stat, const AssetItem& header) {
    if (stat.groupNeedsRate(header)) return QString();
    const double sum = header.currencySet ? header.currencySet->getMoneyInBase(stat.currencyMap) : 0.0;
    return moneyText(sum, CurrencyHelper::getCommonCurrencySign());
}

}  // namespace asset_row_detail

AssetGroupCommonWidget::AssetGroupCommonWidget(const AssetStat& stat, const AssetItem& header, bool collapsed,
                                               std::function<void()> onTap, QWidget* parent)
    : TapArea(parent), _collapsed(collapsed) {
    setObjectName(QStringLiteral("assetGroupHeader"));
    setProperty("groupType", header.type);
    auto* row = new QHBoxLayout(this);
    // With an arrow the right margin is halved, because the chevron is drawn well inside its 20 px
    // box and brings its own blank space.
    row->setContentsMargins(asset_row_detail::kRowPadH, 14, onTap ? 8 : asset_row_detail::kRowPadH, 14);
    row->setSpacing(8);
    const TextStyle bold = theme().bodyLarge.withSize(15).withWeight(QFont::Bold);
    row->addWidget(asset_row_detail::textLabel(asset_item::groupName(header.type), "assetGroupName", bold, this), 1);
    QLabel* sum = asset_row_detail::textLabel(asset_row_detail::groupSum(stat, header), "assetGroupSum", bold, this);
    sum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(sum);
    if (onTap) {
        row->addWidget(new asset_row_detail::GroupArrow(!collapsed, this));
        // Moved last: the margins and the arrow above still test whether there is a callback.
        setOnTap(std::move(onTap));
    }
}

void AssetGroupCommonWidget::paintEvent(QPaintEvent*) {
    // Open, the rows below close the card.
    asset_row_detail::paintCard(this, _collapsed ? buildRoundCorner() : buildRoundCorner({.onlyTop = true}), false);
}

AssetGroupCreditWidget::AssetGroupCreditWidget(const AssetStat& stat, const AssetItem& header, bool collapsed,
                                               double installmentTotal, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("assetGroupCredit"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new AssetGroupCommonWidget(stat, header, collapsed, std::move(onTap), this));
    // The installment row belongs to the open card only. A collapsed header rounds all its
    // corners, and a row below it would hang loose. Only the header gets onTap; the installment
    // row has its own.
    if (!collapsed && installmentTotal > 0) col->addWidget(new AssetInstallmentWidget(installmentTotal, this));
}

AssetInstallmentWidget::AssetInstallmentWidget(double total, QWidget* parent) : TapArea(parent) {
    setObjectName(QStringLiteral("assetInstallment"));
    // Without a positive total the widget collapses to height 0, with no layout and no tap
    // handler, so it can stay in a list without taking room.
    if (!(total > 0)) {
        setFixedHeight(0);
        return;
    }
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(asset_row_detail::kRowPadH, asset_row_detail::kRowPadV, asset_row_detail::kRowPadH,
                            asset_row_detail::kRowPadV);
    row->setSpacing(12);
    row->addWidget(new AssetIconWidget(QString(), QStringLiteral(":/asset/assets/ic_asset_installment.svg"), this));
    row->addWidget(asset_row_detail::textLabel(S::of().installment_total(), "assetInstallmentName",
                                               theme().bodyLarge.withSize(15), this),
                   1);
    // The total comes in as a positive number and is negated to read as debt like the balances
    // around it: 500 is formatted as -500.
    QLabel* money = asset_row_detail::textLabel(asset_row_detail::moneyText(-total, QString()), "assetInstallmentMoney",
                                                theme().bodyLarge.withSize(16), this);
    row->addWidget(money);
    setOnTap([this] { gotoPage(this, AssetRoutes::instance().repeatTaskTab(0)); });
}

void AssetInstallmentWidget::paintEvent(QPaintEvent*) {
    // Skips the collapsed state, which would otherwise leave a painter working on an empty area.
    if (height() > 0) asset_row_detail::paintCard(this, CornerRadii{}, true);
}

// ---------------------------------------------------------------- totals header

AssetTopHeaderWidget::AssetTopHeaderWidget(const AssetStat& stat, QWidget* parent) : QWidget(parent), _stat(stat) {
    setObjectName(QStringLiteral("assetTopHeader"));
    const S s = S::of();
    const QString sign = CurrencyHelper::getBaseCurrencySign();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(20, 16, 20, 16);
    col->setSpacing(4);
    col->addWidget(asset_row_detail::textLabel(s.net_assets(), "assetNetCaption",
                                               theme().bodySmall.withColor(theme().hintColor), this));
    // Net assets are a total too: never shown with unconverted amounts as 0.
    const QString net = _stat.leftNeedsRate() ? s.currency_converting() : asset_row_detail::moneyText(_stat.getLeft(), sign);
    col->addWidget(asset_row_detail::textLabel(net, "assetNetValue",
                                               theme().bodyLarge.withSize(22).withWeight(QFont::Bold), this));
    col->addSpacing(12);
    auto* halves = new QHBoxLayout();
    halves->setSpacing(12);
    const TextStyle value = buildMoneyBoldText(std::nullopt, 16);
    // Each figure has its own rate check, so one can already show its amount while the other still
    // reads as converting.
    const QString total = _stat.totalMoneyNeedsRate() ? s.currency_converting()
                                                      : asset_row_detail::moneyText(_stat.getTotalMoney(), sign);
    const QString debt = _stat.totalDebtNeedsRate() ? s.currency_converting()
                                                    : asset_row_detail::moneyText(_stat.getTotalDebt(), sign);
    TapArea* left = asset_row_detail::captionValue(this, "assetTotalMoney", s.asset_total_amount(), total, value);
    TapArea* right = asset_row_detail::captionValue(this, "assetTotalDebt", s.asset_total_debt(), debt, value);
    left->setOnTap([this] { _onClickTotal(); });
    right->setOnTap([this] { _onClickDebt(); });
    halves->addWidget(left, 1);
    halves->addWidget(right, 1);
    col->addLayout(halves);
}

void AssetTopHeaderWidget::paintEvent(QPaintEvent*) { asset_row_detail::paintCard(this, buildRoundCorner(), false); }

void AssetTopHeaderWidget::_onClickTotal() {
    // With a single currency there is no conversion to explain, so the tap does nothing.
    if (!_stat.hasMultipleCurrency()) return;
    const S s = S::of();
    const AssetCurrencySet set = _stat.assetSet.value_or(AssetCurrencySet());
    const std::optional<CurrencyMap> map = _stat.currencyMap;
    const QString title = s.currency_convert_detail_title();
    const QString subtitle = s.currency_update_tips();
    // The builder captures copies and not the header itself, so the sheet's content does not
    // depend on this widget, which a refresh of the list may replace.
    showSheet(this, [title, subtitle, set, map](QWidget* context) {
        return AssetRoutes::instance().currencySetDetail(context, title, subtitle, set, map);
    });
}

void AssetTopHeaderWidget::_onClickDebt() {
    // Uses the same check as the figure on the header: while that reads as converting, the tap
    // gives no breakdown with incomplete amounts.
    if (_stat.totalDebtNeedsRate()) return;
    const S s = S::of();
    const QString sign = CurrencyHelper::getBaseCurrencySign();
    const QString message = s.credit_card_title() + QStringLiteral(": ") +
                            asset_row_detail::moneyText(_stat.getTotalCredit(), sign) + QLatin1Char('\n') +
                            s.title_total_debt() + QStringLiteral(": ") +
                            asset_row_detail::moneyText(_stat.borrowedTotal, sign);
    platform_utils::DialogReactOptions o;
    o.confirmText = s.common_close();
    // The dialog only informs: it has a single button, and a tap outside closes it too.
    o.withCancel = false;
    o.barrierDismissible = true;
    platform_utils::showDialogReact(this, s.asset_total_debt(), message, o);
}
