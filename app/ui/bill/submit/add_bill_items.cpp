/*
 * Provides the controls around the entry form: the option chips, the type tabs and the sliding fee
 * or coupon row. They do not call one another; they meet in the screen's holders, which they watch
 * through watchSubmitHolder and read again in their refresh methods. A click either writes a
 * holder or calls back to the screen, and the resulting notification updates the controls that
 * depend on it. Colours and sizes come from the shared chip base, whose size hint and painting
 * must agree.
 */
#include "ui/bill/submit/add_bill_items.h"

#include "account/AccountManager.h"
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/bill/submit/submit_options.h"
#include "ui/common/TipsSheets.h"
#include "ui/theme/ThemeManager.h"
#include "utils/vibrate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace {

constexpr int kChipPadding = 12;
// The box's corner radius; the constant below it is room that sizeHint adds and paintEvent takes
// off again, so both must use the same value.
constexpr int kChipRadius = 8;
constexpr int kDoneMarkWidth = 20;

QColor chipWithAlpha(QColor c, double alpha) {
    c.setAlphaF(float(alpha));
    return c;
}

}  // namespace

// Runs fn on each notification while owner is alive. The listener is not removed here; after the
// owner's death the guard is null and the call does nothing. So fn may capture a raw pointer to
// owner, but anything else it captures needs its own guard.
void watchSubmitHolder(ChangeNotifier& holder, QObject* owner, std::function<void()> fn) {
    QPointer<QObject> guard(owner);
    holder.addListener(ChangeNotifier::makeListener([guard, fn = std::move(fn)] {
        if (guard) fn();
    }));
}

AbsBillChip::AbsBillChip(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    // A tab stop (Space and Enter press it); a click leaves the focus where
    // it was, so the keypad keeps hearing the keys.
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(kHeight);
    const auto& t = theme();
    // Gives a plain chip its colours before a subclass sets others, so it can be painted at once.
    setColors(t.cardColor, t.scheme.onSurface);
}

// An empty accessible name falls back to the label. The layout is told because the width follows
// the text.
void AbsBillChip::setLabel(const QString& label, const QString& a11yLabel) {
    setText(label);
    setAccessibleName(a11yLabel.isEmpty() ? label : a11yLabel);
    updateGeometry();
    update();
}

void AbsBillChip::setColors(const QColor& background, const QColor& foreground, bool bold) {
    _background = background;
    _foreground = foreground;
    // The outline is read from the current theme on each call, not passed in by the caller.
    _outline = chipWithAlpha(theme().hintColor, 0.3);
    _bold = bold;
    QFont f = font();
    f.setBold(bold);
    setFont(f);
    // Bold text is wider, so a change of weight has to reach the layout and not just the painting.
    updateGeometry();
    update();
}

void AbsBillChip::setDoneMark(bool shown, const QString& tooltip) {
    _doneMark = shown;
    // While the tick is shown the tooltip explains it; afterwards the usual one returns from the
    // chipTooltip property. A subclass has to set that property, otherwise the tooltip ends up
    // empty.
    setToolTip(shown ? tooltip : property("chipTooltip").toString());
    updateGeometry();
    update();
}

// The gap to the next chip is part of this widget's own width, and paintEvent leaves it unpainted.
void AbsBillChip::setRightMargin(int margin) {
    _rightMargin = margin;
    updateGeometry();
}

void AbsBillChip::setIconPainter(std::function<void(QPainter&, const QRectF&)> painter) {
    _iconPainter = std::move(painter);
    updateGeometry();
    update();
}

// Shared by sizeHint and paintEvent, so the width asked for belongs to the very text that is
// drawn.
QString AbsBillChip::_elided() const { return fontMetrics().elidedText(text(), Qt::ElideRight, kMaxLabelWidth); }

// A 40 pixel label with the tick and a right margin of 8 asks for 24 + 40 + 20 + 8 = 92 pixels. An
// icon chip without either asks for 16 + 18 = 34.
QSize AbsBillChip::sizeHint() const {
    const int content = _iconPainter ? 18 : fontMetrics().horizontalAdvance(_elided());
    const int pad = _iconPainter ? 8 : kChipPadding;
    return {pad * 2 + content + (_doneMark ? kDoneMarkWidth : 0) + _rightMargin, kHeight};
}

void AbsBillChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Leaves out the right margin and sits on half pixels so the outline is sharp. A chip 92 wide
    // with a margin of 8 gets a box from 0.5 to 83.5.
    const QRectF box(0.5, 0.5, width() - _rightMargin - 1, height() - 1);
    p.setPen(QPen(_outline, 1));
    p.setBrush(_background);
    p.drawRoundedRect(box, kChipRadius, kChipRadius);
    const int pad = _iconPainter ? 8 : kChipPadding;
    QRectF content = box.adjusted(pad, 0, -pad - (_doneMark ? kDoneMarkWidth : 0), 0);
    // An icon painter replaces the label altogether and gets an 18 pixel square in the middle of
    // the content.
    if (_iconPainter) {
        _iconPainter(p, QRectF(content.center().x() - 9, content.center().y() - 9, 18, 18));
    } else {
        p.setPen(_foreground);
        p.drawText(content, Qt::AlignVCenter | Qt::AlignLeft, _elided());
    }
    if (_doneMark) {
        // With the box ending at 83.5 and a padding of 12, the centre is 83.5 - 12 - 10 + 4 =
        // 65.5. The tick then spans 60.5 to 70.5, clear of the text area, which ends at 51.5.
        const QPointF c(box.right() - pad - kDoneMarkWidth / 2.0 + 4, box.center().y());
        QPainterPath tick;
        tick.moveTo(c + QPointF(-5, 0));
        tick.lineTo(c + QPointF(-1.5, 3.5));
        tick.lineTo(c + QPointF(5, -4));
        p.setPen(QPen(_foreground, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(tick);
    }
}

AddBillActionChip::AddBillActionChip(const QString& label, const QString& a11yLabel, const QString& tooltip,
                                     std::function<void()> onPressed, int rightMargin, QWidget* parent)
    : AbsBillChip(parent) {
    setLabel(label, a11yLabel);
    // Kept as a property as well, so setDoneMark can bring this tooltip back.
    setProperty("chipTooltip", tooltip);
    setToolTip(tooltip);
    setRightMargin(rightMargin);
    connect(this, &QAbstractButton::clicked, this, [onPressed = std::move(onPressed)] {
        vibrate::vibrate_click();
        // An empty handler is allowed; the click then just vibrates.
        if (onPressed) onPressed();
    });
}

AddBillChoiceChip::AddBillChoiceChip(const QString& label, bool selected, std::function<void(bool)> onChanged,
                                     int rightMargin, QWidget* parent)
    : AbsBillChip(parent), _name(label) {
    setProperty("chipTooltip", label);
    setToolTip(label);
    setRightMargin(rightMargin);
    // Needs _name, which the initializer list has already filled, because it builds the label from
    // it.
    setSelected(selected);
    connect(this, &QAbstractButton::clicked, this, [this, onChanged = std::move(onChanged)] {
        vibrate::vibrate_click();
        // Passes on the state the user asks for, but does not change the chip. It looks different
        // only once someone calls setSelected, so a refused change leaves it as it was.
        if (onChanged) onChanged(!_selected);
    });
}

void AddBillChoiceChip::setSelected(bool selected) {
    _selected = selected;
    const auto& t = theme();
    if (selected)
        setColors(t.scheme.secondary, t.scheme.onSecondary);
    else
        setColors(t.cardColor, t.scheme.onSurface);
    const S s = S::of();
    // The visible label stays the same in both states; the on or off wording goes to the
    // accessible name, since colour alone tells a screen reader nothing.
    setLabel(_name, _name + QLatin1Char(' ') + (selected ? s.a11y_switch_on() : s.a11y_switch_not()));
}

// The shown flag is fixed for the chip's lifetime. The bill type can hide a chip that was created
// as shown, but cannot bring up one that was not.
SubmitBillAssetWidget::SubmitBillAssetWidget(SubmitBillPage* page, bool shown, int rightMargin,
                                             std::function<void()> onTap, QWidget* parent)
    : AddBillActionChip(QString(), QString(), S::of().a11_current_asset(), std::move(onTap), rightMargin, parent),
      _page(page),
      _shown(shown) {
    setObjectName(QStringLiteral("submitAssetChip"));
    watchSubmitHolder(page->outAssetProvider, this, [this] { _refresh(); });
    watchSubmitHolder(page->billTypeProvider, this, [this] { _refresh(); });
    _refresh();
}

void SubmitBillAssetWidget::_refresh() {
    if (!_page) return;
    const S s = S::of();
    const auto& asset = _page->outAssetProvider.value();
    const QString name = asset ? asset->name.value_or(QString()) : s.asset_none();
    QString label = name;
    // The currency goes on the visible label only, and only with several currencies in use; the
    // accessible name keeps the plain account name.
    if (asset && UserApiConfigs::isMultiCurrencyOpen()) label += QLatin1Char(' ') + asset->getCurrency();
    setLabel(label, s.a11_current_asset() + QLatin1Char(' ') + name);
    // Transfers choose their accounts on cards of their own, so this chip disappears for them.
    setVisible(_shown && !Bill::isAllTransfer(_page->billTypeProvider.value()));
}

// The click handler captures this before _page is set, which works because it runs on a click and
// not during construction.
SubmitBillBookWidget::SubmitBillBookWidget(SubmitBillPage* page, int rightMargin, QWidget* parent)
    : AddBillActionChip(QString(), QString(), S::of().book(), [this] { _chooseBook(); }, rightMargin, parent),
      _page(page) {
    setObjectName(QStringLiteral("submitBookChip"));
    watchSubmitHolder(page->selectBookProvider, this, [this] { _refresh(); });
    _refresh();
}

void SubmitBillBookWidget::_refresh() {
    if (!_page) return;
    const QString name = _page->selectBookProvider.value().name.value_or(QString());
    // A book without a name shows the general word for a book, so the chip is never blank.
    setLabel(name.isEmpty() ? S::of().book() : name, S::of().book() + name);
    // The login state is read when the chip refreshes; nothing here listens for a change of it.
    setVisible(AccountManager::isLogin());
}

void SubmitBillBookWidget::_chooseBook() {
    if (!_page) return;
    const auto& route = SubmitBillRoutes::instance().chooseBook;
    if (!route) return;
    // The answer may come after the screen has closed, so the handler holds a guarded pointer to
    // the screen. It does not touch the chip.
    QPointer<SubmitBillPage> page = _page;
    route(_page, _page->selectBookProvider.value().bookId, [page](const Book& book) {
        // A holder notifies on every write, even of an equal value. Choosing the current book
        // again is therefore filtered out by id, which spares the listeners a pointless reload.
        if (page && book.bookId != page->selectBookProvider.value().bookId) page->selectBookProvider.set(book);
    });
}

SubmitBillTabWidget::SubmitBillTabWidget(SubmitBillPage* page, const QStringList& titles, QWidget* parent)
    : QTabBar(parent), _page(page) {
    setDrawBase(false);
    setExpanding(false);
    // A tab stop: Left and Right then change the bill type.
    setFocusPolicy(Qt::TabFocus);
    QFont f = font();
    f.setBold(true);
    setFont(f);
    for (const QString& t : titles) addTab(t);
    // The selected tab takes the colour of the bill type, and that can change without a change of
    // tab.
    watchSubmitHolder(page->billTypeProvider, this, [this] { update(); });
}

// The text's width plus 16 pixels on each side, at a fixed height of 40.
QSize SubmitBillTabWidget::tabSizeHint(int index) const {
    return {fontMetrics().horizontalAdvance(tabText(index)) + 2 * 16, 40};
}

void SubmitBillTabWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Falls back to the colour of type 0 when the screen is already gone.
    const QColor chosen = getBillColor(_page ? _page->billTypeProvider.value() : 0);
    for (int i = 0; i < count(); ++i) {
        const QRect r = tabRect(i);
        const bool selected = i == currentIndex();
        p.setPen(selected ? chosen : theme().disabledColor);
        p.drawText(r, Qt::AlignCenter, tabText(i));
        if (selected) {
            const int w = fontMetrics().horizontalAdvance(tabText(i));
            // The underline is as wide as the text. In a 40 pixel tab the bottom row is 39, so it
            // covers rows 36 and 37 and leaves two free below.
            p.fillRect(QRect(r.center().x() - w / 2, r.bottom() - 3, w, 2), chosen);
        }
    }
}

// The base class reads the type from the page argument because _page is not set yet. Whether the
// chip is offered is decided once, here.
SubmitBaoXaioWidget::SubmitBaoXaioWidget(SubmitBillPage* page, int rightMargin, std::function<void(bool)> onChanged,
                                         QWidget* parent)
    : AddBillChoiceChip(S::of().baoxiao(), page->billTypeProvider.value() == 5, std::move(onChanged), rightMargin,
                        parent),
      _page(page),
      _offered(AccountManager::isLogin() && UserApiConfigs::isBaoXiaoOpen()) {
    setObjectName(QStringLiteral("submitBaoxiaoChip"));
    watchSubmitHolder(page->billTypeProvider, this, [this] { _refresh(); });
    _refresh();
}

void SubmitBaoXaioWidget::_refresh() {
    if (!_page) return;
    const int type = _page->billTypeProvider.value();
    setSelected(type == 5);
    // Type 5 is the chip's own on state and type 0 the one it starts from, so it stays visible in
    // both and can be switched off again.
    setVisible(_offered && (type == 0 || type == 5));
}

// One class serves both chips: the fee flag picks the pair of holders it watches, reads and
// writes. The bill type is watched too, since it decides visibility.
TransFeeChip::TransFeeChip(SubmitBillPage* page, bool fee, int rightMargin, std::function<void()> onSwitch,
                           QWidget* parent)
    : AbsBillChip(parent), _page(page), _fee(fee), _onSwitch(std::move(onSwitch)) {
    setRightMargin(rightMargin);
    const QString tip = fee ? S::of().fee() : S::of().coupon();
    setProperty("chipTooltip", tip);
    setToolTip(tip);
    auto& check = fee ? page->feeCheckProvider : page->couponCheckProvider;
    auto& value = fee ? page->feeValueProvider : page->couponValueProvider;
    // The holders are different template types, so they are cast to their common base to go into
    // one list.
    for (ChangeNotifier* h : {static_cast<ChangeNotifier*>(&check), static_cast<ChangeNotifier*>(&value),
                              static_cast<ChangeNotifier*>(&page->billTypeProvider)})
        watchSubmitHolder(*h, this, [this] { refresh(); });
    connect(this, &QAbstractButton::clicked, this, [this] { _onClick(); });
    refresh();
}

void TransFeeChip::refresh() {
    if (!_page) return;
    const int type = _page->billTypeProvider.value();
    // The fee chip appears for transfers only. The coupon chip is hidden for type 1 only, so a
    // transfer can show both.
    setVisible(_fee ? Bill::isAllTransfer(type) : type != 1);
    const S s = S::of();
    const QString name = _fee ? s.fee() : s.coupon();
    const bool open = (_fee ? _page->feeCheckProvider : _page->couponCheckProvider).value();
    if (open) {
        // The fee takes the colour of spending and the coupon that of income.
        const QColor money = getBillColor(_fee ? 0 : 1);
        setColors(chipWithAlpha(money, 0.2), money, true);
        setLabel(name);
        setDoneMark(true, _fee ? s.transfee_panel_close_tips() : s.coupon_panel_close_tips());
    } else {
        setColors(theme().cardColor, theme().scheme.onSurface, false);
        // A closed chip carries the entered value in its label; while open, the row above the
        // keypad shows it and the label is just the name.
        setLabel(submit_options::chipLabel(name, (_fee ? _page->feeValueProvider : _page->couponValueProvider).value()));
        setDoneMark(false);
    }
}

// Flips the check holder, then tells the screen. The holder's listeners run inside set(), so the
// chip is already redrawn when _onSwitch is called and the screen reads the new state.
void TransFeeChip::_onClick() {
    if (!_page) return;
    vibrate::vibrate_click();
    // The first coupon click also brings up the explanation. The mark is stored before the sheet
    // opens, and the click still switches the coupon as usual.
    if (!_fee && !KV::getUserBool(CouponChipWidget::kTipsShownKey)) {
        KV::saveUserBool(CouponChipWidget::kTipsShownKey, true);
        const S s = S::of();
        IndexTipsListSheet::Options o;
        o.confirmText = s.common_i_see();
        // "Got it" closes the explanation; without this the button did nothing.
        o.onConfirm = [](BaseTipsListSheet* sheet) { closeRoute(sheet); };
        const QStringList items{s.coupon_tips_rules(), s.coupon_eg_1(), s.coupon_eg_2()};
        showSheet(this, [title = s.coupon(), items, o](QWidget*) { return new IndexTipsListSheet(title, items, o); });
    }
    auto& check = _fee ? _page->feeCheckProvider : _page->couponCheckProvider;
    check.set(!check.value());
    if (_onSwitch) _onSwitch();
}

FeeChipWidget::FeeChipWidget(SubmitBillPage* page, int rightMargin, std::function<void()> onSwitch, QWidget* parent)
    : TransFeeChip(page, true, rightMargin, std::move(onSwitch), parent) {
    setObjectName(QStringLiteral("submitFeeChip"));
}

const QString CouponChipWidget::kTipsShownKey = QStringLiteral("coupon_tips_show");

CouponChipWidget::CouponChipWidget(SubmitBillPage* page, int rightMargin, std::function<void()> onSwitch,
                                   QWidget* parent)
    : TransFeeChip(page, false, rightMargin, std::move(onSwitch), parent) {
    setObjectName(QStringLiteral("submitCouponChip"));
}

SubmitTransFeeLayout::SubmitTransFeeLayout(SubmitBillPage* page, QWidget* parent)
    : QWidget(parent), _page(page), _slide(new QVariantAnimation(this)) {
    setObjectName(QStringLiteral("submitTransFeeLayout"));
    // The card is placed by hand and not by a layout, so the widget would otherwise have no height
    // of its own to ask for.
    setMinimumHeight(56);
    _card = new QWidget(this);
    _card->setObjectName(QStringLiteral("submitTransFeeCard"));
    auto* row = new QHBoxLayout(_card);
    row->setContentsMargins(16, 6, 16, 6);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    _name = new QLabel(_card);
    _name->setObjectName(QStringLiteral("submitTransFeeName"));
    QFont bold = _name->font();
    bold.setBold(true);
    _name->setFont(bold);
    _hint = new QLabel(_card);
    _hint->setObjectName(QStringLiteral("submitTransFeeHint"));
    theme().bodySmall.applyTo(_hint);
    QPalette hp = _hint->palette();
    hp.setColor(QPalette::WindowText, theme().hintColor);
    _hint->setPalette(hp);
    texts->addWidget(_name);
    texts->addWidget(_hint);
    row->addLayout(texts, 1);
    _value = new QLabel(_card);
    _value->setObjectName(QStringLiteral("submitTransFeeValue"));
    QFont big = _value->font();
    big.setPixelSize(24);
    big.setBold(true);
    _value->setFont(big);
    _value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(_value);
    // The amount and the bill type are watched as well because the hint text is worked out from
    // them.
    for (ChangeNotifier* h :
         {static_cast<ChangeNotifier*>(&page->feeCheckProvider), static_cast<ChangeNotifier*>(&page->feeValueProvider),
          static_cast<ChangeNotifier*>(&page->couponCheckProvider),
          static_cast<ChangeNotifier*>(&page->couponValueProvider), static_cast<ChangeNotifier*>(&page->moneyProvider),
          static_cast<ChangeNotifier*>(&page->billTypeProvider)})
        watchSubmitHolder(*h, this, [this] { refresh(); });
    connect(_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { _place(v.toDouble()); });
    connect(_slide, &QVariantAnimation::finished, this, [this] {
        // Stopping an animation early does not emit finished, so a slide out that is turned back
        // by show() never reports hidden.
        if (_hiding) emit hidden();
    });
    // Starts with the card out of sight, so the first show() has a full way to slide.
    _place(0);
    refresh();
}

// Moves from wherever the card is now towards 1 (in) or 0 (out), so a change of direction does not
// make it jump.
void SubmitTransFeeLayout::_slideTo(double target) {
    _slide->stop();
    _hiding = target == 0;
    _slide->setStartValue(_progress);
    // Start and end are both doubles; the animation can only interpolate between values of the
    // same type.
    _slide->setEndValue(target);
    // Half way out, it comes back in half the time.
    _slide->setDuration(std::max(1, int(std::lround(std::fabs(target - _progress) * kSlideMs))));
    _slide->start();
}

// Takes the place of QWidget::show, which is not virtual: a call through a QWidget pointer would
// show the widget without the slide.
void SubmitTransFeeLayout::show() {
    QWidget::show();
    refresh();
    _slideTo(1);
}

// Only starts the slide. The widget itself stays visible, and whoever listens to hidden has to
// remove it at the end.
void SubmitTransFeeLayout::hide() { _slideTo(0); }

void SubmitTransFeeLayout::_place(double progress) {
    _progress = progress;
    const int h = height();
    // The card travels twice the height. At a height of 56 it lies at 112 for progress 0, at 56
    // (just below the edge) for 0.5 and at 0 for 1, so it comes into view in the second half.
    _card->setGeometry(0, int(std::lround((1 - progress) * 2 * h)), width(), h);
}

void SubmitTransFeeLayout::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // No layout moves the card, so a new size has to be applied by hand, at the progress reached
    // so far.
    _place(_progress);
}

int SubmitTransFeeLayout::slideOffset() const { return _card->y(); }

// An open fee takes precedence; in every other case the row shows the coupon's name, value and
// colour.
void SubmitTransFeeLayout::refresh() {
    if (!_page) return;
    const int type = _page->billTypeProvider.value();
    // Hides the card and not the whole widget, so the place the row takes up does not depend on
    // the type.
    _card->setVisible(type != 1);
    const bool fee = _page->feeCheckProvider.value();
    const S s = S::of();
    const QString valueText = (fee ? _page->feeValueProvider : _page->couponValueProvider).value();
    _name->setText(fee ? s.fee() : s.coupon());
    _hint->setText(submit_options::getFeeOrCouponHint(fee, valueText, type, _page->moneyProvider.value()));
    _value->setText(valueText);
    QPalette vp = _value->palette();
    vp.setColor(QPalette::WindowText, getBillColor(fee ? 0 : 1));
    _value->setPalette(vp);
    _place(_progress);
}
