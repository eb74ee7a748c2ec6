/*
 * Shows the signed-in user's base currency in a row and carries a change of it from the tap to the
 * server and back. A tap opens the currency sheet, the picked currency goes through a confirm
 * dialog, and the confirmed code is sent while a loading dialog is up. The row does not write the
 * new code into its label on its own: a successful change sets the user's holder, and the listener
 * on that holder refreshes the label. An account change moves the same listener to the other
 * user's holder.
 */
#include "ui/currency/BaseCurrencyWidget.h"

#include "account/AccountManager.h"
#include "bean/Currency.h"
#include "core/UserApiConfigs.h"
#include "core/json.h"
#include "core/network/api/UserAPI.h"
#include "generated/l10n.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/common/TipsSheets.h"
#include "ui/common/velmora_dialog.h"
#include "ui/currency/CurrencyListSheets.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/TapArea.h"
#include "utils/crash/unawaited.h"
#include "utils/platform_utils.h"
#include "utils/vibrate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The guide line: a tap opens the guide; so does a long press, which also
// gives the click a phone gives for one.
class BaseCurrencyGuideLink : public TapArea {
public:
    BaseCurrencyGuideLink(std::function<void()> open, QWidget* parent) : TapArea(parent), _open(std::move(open)) {
        setObjectName(QStringLiteral("baseCurrencyGuide"));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 8, 4, 4);
        _label = new QLabel(S::of().currency_base_guide(), this);
        _label->setTextFormat(Qt::PlainText);
        row->addWidget(_label);
        row->addStretch(1);
        restyle();
        _longPress.setSingleShot(true);
        _longPress.setInterval(500);
        // Fires while the button is still held, 500 ms after the press. The flag tells the tap
        // handler that this press has been served already, so a long press opens the guide once
        // and not a second time on release.
        QObject::connect(&_longPress, &QTimer::timeout, this, [this] {
            _longPressed = true;
            vibrate::vibrate_click();
            _open();
        });
        setOnTap([this] {
            if (!_longPressed) _open();
        });
    }
    // The colour is copied into the label, so it has to be applied again after a theme change; the
    // currency row calls this from its theme handler.
    void restyle() { buildHintTextStyle(themeProvider().current().scheme.secondary).applyTo(_label); }

protected:
    // The flag is cleared when a press begins, not when it ends, because the tap handler still has
    // to read it after the timer has fired.
    void mousePressEvent(QMouseEvent* e) override {
        _longPressed = false;
        if (e->button() == Qt::LeftButton) _longPress.start();
        TapArea::mousePressEvent(e);
    }
    // The timer stops before the base class sees the release: a press of 200 ms leaves only the
    // tap, and the timer cannot fire afterwards.
    void mouseReleaseEvent(QMouseEvent* e) override {
        _longPress.stop();
        TapArea::mouseReleaseEvent(e);
    }

private:
    std::function<void()> _open;
    QLabel* _label;
    QTimer _longPress;
    bool _longPressed = false;
};

// Built outside the coroutine: a braced JSON object with a string literal
// in a coroutine's frame does not compile with this compiler.
Json baseCurrencySetting(const QString& code) { return Json{{"basecur", code.toStdString()}}; }

}  // namespace

namespace base_currency {

// The code is taken by value and the user id is copied, so both stay in the coroutine's frame
// while the request is under way, whatever becomes of the caller.
QCoro::Task<bool> changeBaseCurrency(QString code) {
    const QString userId = AccountManager::userId();
    const APIResult result = co_await UserAPI().updateConfig(userId, baseCurrencySetting(code));
    if (!result.isSuccess()) co_return false;
    // The switch belongs to the user who asked; after a sign-out or another
    // sign-in meanwhile, the answer is not this user's to store.
    if (AccountManager::userId() != userId) co_return false;
    // Stored before the holder is set and the events are sent: CurrencyConvertor prices against
    // the stored code, so a listener that recalculates totals must already find the new one there.
    UserApiConfigs::updateBaseCurrency(code);
    // A holder nobody watches starts from the stored switch when next watched.
    if (auto holder = settings_page::baseCurrencyProvider(userId).peek()) holder->setValue(code);
    EventBus::eventBus().sendEvent(QStringLiteral("asset.refresh_local"));
    EventBus::eventBus().sendEvent(QStringLiteral("bill.main_refresh_local"));
    co_return true;
}

}  // namespace base_currency

BaseCurrencyWidget::BaseCurrencyWidget(bool inPage, std::optional<CornerRadii> shape, QWidget* parent)
    : QWidget(parent), _inPage(inPage) {
    setObjectName(QStringLiteral("baseCurrencyWidget"));
    // As tall as its rows, whatever room the column around it leaves.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, inPage ? 12 : 0, 0, 0);
    column->setSpacing(0);

    const S s = S::of();
    auto* title = new QLabel(s.currency_base(), this);
    title->setObjectName(QStringLiteral("baseCurrencyTitle"));
    title->setTextFormat(Qt::PlainText);
    // Captures the label and the flag by value because the theme connection below keeps a copy of
    // this lambda after the constructor has returned.
    const auto styleTitle = [title, inPage] {
        TextStyle style = themeProvider().current().bodyLarge;
        style.weight = inPage ? QFont::Bold : QFont::Normal;
        style.applyTo(title);
    };
    styleTitle();

    auto* trailing = new QWidget(this);
    auto* trailingRow = new QHBoxLayout(trailing);
    trailingRow->setContentsMargins(8, 0, 0, 0);
    trailingRow->setSpacing(2);
    _code = new QLabel(trailing);
    _code->setObjectName(QStringLiteral("baseCurrencyCode"));
    _code->setTextFormat(Qt::PlainText);
    trailingRow->addWidget(_code);
    _arrow = new KitIconWidget(KitIconKind::ArrowRight, 20, std::nullopt, trailing);
    trailingRow->addWidget(_arrow);

    VLListTile::Options o;
    o.titleWidget = title;
    o.subtitle = s.currency_base_hint();
    o.trailing = trailing;
    o.shape = shape.value_or(buildOptionBg().radii);
    o.onTap = [this] { _chooseBase(); };
    auto* tile = new VLListTile(s.currency_base(), o, this);
    tile->setObjectName(QStringLiteral("baseCurrencyTile"));
    tile->setCursor(Qt::PointingHandCursor);
    column->addWidget(tile);

    auto* guide = new BaseCurrencyGuideLink([this] { _showBaseCurrencyTips(); }, this);
    column->addWidget(guide);

    // With this as the context object the connection ends with the row, which also owns the title
    // and the guide line the lambda uses.
    connect(&themeProvider(), &ThemeManager::changed, this, [this, guide, styleTitle] {
        styleTitle();
        guide->restyle();
        _showCode();
    });
    // Kept as a member because the holder must be given the same listener for removal that it was
    // given when it was added.
    _listener = ChangeNotifier::makeListener([this] { _showCode(); });
    // Signing in or out shows the other user's base currency.
    _onAccountChange = EventBus::makeHandler([this](const EventPayload&) { _watchSignedInUser(); });
    EventBus::eventBus().addListener(QStringLiteral("account.change"), _onAccountChange);
    // Also does the first fill: until this call there is no holder and the code label is empty.
    _watchSignedInUser();
}

// Both callbacks capture a bare this, so they are taken off here; the event bus and the shared
// holder can outlive the row.
BaseCurrencyWidget::~BaseCurrencyWidget() {
    EventBus::eventBus().removeListener(QStringLiteral("account.change"), _onAccountChange);
    if (_holder) _holder->removeListener(_listener);
}

QString BaseCurrencyWidget::shownCode() const { return _code->text(); }

// The old holder must lose the listener before _holder is overwritten, since the row has no other
// pointer to it. From user A to user B, A's holder stops calling this row, B's starts to, and
// _showCode puts B's code up at once, as adding a listener is not itself a change of value. If the
// user is the same, removing and adding again leaves one registration.
void BaseCurrencyWidget::_watchSignedInUser() {
    if (_holder) _holder->removeListener(_listener);
    _holder = settings_page::baseCurrencyProvider(AccountManager::userId()).watch();
    _holder->addListener(_listener);
    _showCode();
}

void BaseCurrencyWidget::_showCode() {
    const QColor secondary = themeProvider().current().scheme.secondary;
    _code->setText(_holder ? _holder->value() : QString());
    TextStyle style = themeProvider().current().bodyLarge;
    style.color = secondary;
    style.weight = QFont::Bold;
    style.applyTo(_code);
    _arrow->setColor(secondary);
}

void BaseCurrencyWidget::_chooseBase() {
    vibrate::vibrate_click();
    QPointer<BaseCurrencyWidget> self(this);
    // The callback needs the route, but show() returns it only after taking the callback. The
    // shared box is captured empty and filled by the assignment, so a later tap finds the route in
    // it.
    auto sheet = std::make_shared<QPointer<OverlayRoute>>();
    *sheet = ChooseCurrencyListSheet::show(this, S::of().currency_base_choose(), [self, sheet](const Currency& c) {
        // Copied first: closing the sheet ends the row that handed it over.
        const Currency chosen = c;
        if (*sheet) (*sheet)->close();
        if (self) self->_switchBase(chosen);
    });
}

// Picking the currency already in use ends here, with no dialog and no request: with the holder at
// USD, a pick of USD does nothing.
void BaseCurrencyWidget::_switchBase(const Currency& chosen) {
    if (!_holder || chosen.symbol == _holder->value()) return;
    const S s = S::of();
    platform_utils::DialogReactOptions o;
    o.confirmText = s.currency_base_change_confirm();
    o.themeColor = themeProvider().current().errorColor;
    QPointer<BaseCurrencyWidget> self(this);
    const QString code = chosen.symbol;
    o.confirmCallback = [self, code] {
        if (self) unawaited(self->_doChangeBaseCurrency(code));
    };
    platform_utils::showDialogReact(this, s.common_tips(), s.currency_base_change_tips(), o);
}

// The result of the change is not needed here: after a success the holder has refreshed the label,
// and after a failure the old code still stands. Nothing below the await may use this, because the
// row can be destroyed while the request runs; the loading route is therefore held in a local
// QPointer.
QCoro::Task<> BaseCurrencyWidget::_doChangeBaseCurrency(QString code) {
    // A tap may dismiss the loading dialog; the change still runs to its end.
    QPointer<OverlayRoute> loading = showLoadingDialog(this, true);
    co_await base_currency::changeBaseCurrency(code);
    if (loading && !loading->isClosed()) loading->close();
}

void BaseCurrencyWidget::_showBaseCurrencyTips() {
    const S s = S::of();
    IndexTipsListSheet::Options o;
    o.confirmText = s.common_i_see();
    o.onConfirm = [](BaseTipsListSheet* sheet) { closeRoute(sheet); };
    const QStringList items{s.currency_base_guide_message1(), s.currency_base_guide_message2(),
                            s.currency_base_guide_message3()};
    // The builder captures its own copies of the title, the items and the options, so it relies on
    // nothing in this function's frame.
    showSheet(this, [title = s.currency_base(), items, o](QWidget*) { return new IndexTipsListSheet(title, items, o); });
}
