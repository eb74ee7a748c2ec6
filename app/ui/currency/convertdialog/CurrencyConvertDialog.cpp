/*
 * Converts an amount from one currency to another and returns the amounts, with their value in the
 * base currency, to the caller. The source and rate fields determine the target, while an edited
 * target determines the rate. Rates come from _load(), which runs on opening without stored
 * amounts, on reload, after a new source currency, and from _confirm() when the base value still
 * needs them. The _loading and _confirming flags keep these steps from overlapping, and the
 * coroutines hold the dialog through a QPointer, since it can close while they wait.
 */
#include "ui/currency/convertdialog/CurrencyConvertDialog.h"

#include "core/UserApiConfigs.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/common/DialogFrame.h"
#include "ui/common/VLDialogReact.h"
#include "ui/currency/CurrencyChooseWidget.h"
#include "ui/currency/CurrencyConvertor.h"
#include "ui/currency/CurrencyListSheets.h"
#include "ui/base/OverlayHost.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/ActivityIndicator.h"
#include "ui/widget/InputFormatters.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/TypedMoney.h"
#include "ui/widget/buttons.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"
#include "utils/money/Decimal.h"
#include "utils/money/VLMoneyFormatter.h"
#include "ui/base/FocusReturn.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <memory>

namespace convert_dialog_detail {

// Field texts read as typed; empty or unreadable text is 0.
double readField(const QLineEdit* field) { return VLMoneyFormatter::string2Double(field->text().trimmed(), 0); }

QString writeAmount(double v, int digits) { return VLMoneyFormatter::format(v, false, false, digits); }

// Amount checks compare whole cents, so 0.1 + 0.2 against 0.3 is equal.
long long cents(double v) { return std::llround(Decimal::round(v, 2) * 100); }

constexpr int kAmountDigits = 2;
constexpr int kAmountLength = 12;
// Rates need more decimals than amounts: with two, a rate of 0.00006123 would be rounded to zero.
constexpr int kRateDigits = 8;
constexpr int kRateLength = 20;

}  // namespace convert_dialog_detail

namespace cdd = convert_dialog_detail;

// The sign of the fee value fixes the kind for the dialog's whole life: above zero is a fee, below
// zero a coupon, and zero shows neither row. A value of -5 appears as a coupon of 5 and is handed
// back as -5.
CurrencyConvertDialog::CurrencyConvertDialog(int billType, std::optional<Asset> account, const CurrencyValues& values,
                                             Callback onConfirm, QWidget* parent)
    : QWidget(parent),
      _billType(billType),
      _account(std::move(account)),
      _values(values),
      _feeKind(values.srcFeeOrCoupon > 0 ? 1 : (values.srcFeeOrCoupon < 0 ? -1 : 0)),
      _onConfirm(std::move(onConfirm)) {
    setObjectName(QStringLiteral("currencyConvertDialog"));
    if (!_values.baseSymbol) _values.baseSymbol = UserApiConfigs::getBaseCurrency();
    // Comes before the rows are built, because the target button and its titles read the symbol
    // and account settled here.
    _ensureTarget();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = new QLabel(S::of().currency_convert_title(), this);
    title->setObjectName(QStringLiteral("convertTitle"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.15);
    title->setFont(f);
    column->addWidget(title);
    auto* tips = new QLabel(S::of().currency_convert_tips(), this);
    tips->setWordWrap(true);
    _smallLabels << tips;
    column->addWidget(tips);
    column->addSpacing(8);

    const QString src = _values.srcSymbol.value_or(QString());
    _srcField = _moneyField("convertSourceField", cdd::kAmountDigits, cdd::kAmountLength);
    _srcButton = new CurrencyChooseWidget(src, [this] { _chooseSrcSymbol(); }, !isTransferType(_billType), this);
    _srcButton->setObjectName(QStringLiteral("convertSourceCurrency"));
    column->addWidget(_buildRow(S::of().amount(), {}, _srcField, _srcButton));

    _feeField = _moneyField("convertFeeField", cdd::kAmountDigits, cdd::kAmountLength);
    if (_feeKind != 0) {
        // A fee or coupon is in the source currency, so its button shows that code and has no
        // action of its own.
        _feeButton = new CurrencyChooseWidget(src, {}, false, this);
        column->addWidget(_buildRow(_feeKind > 0 ? S::of().fee() : S::of().coupon(), {}, _feeField, _feeButton));
    } else {
        // The field exists even without its row, so the handlers can read it with no null test.
        _feeField->hide();
    }

    _rateField = _moneyField("convertRateField", cdd::kRateDigits, cdd::kRateLength);
    _rateControl = new QStackedWidget(this);
    _rateControl->setObjectName(QStringLiteral("convertRateControl"));
    _rateControl->setFixedSize(72, 32);
    auto* reload = new QToolButton(_rateControl);
    reload->setObjectName(QStringLiteral("convertRateReload"));
    reload->setAutoRaise(true);
    reload->setCursor(Qt::PointingHandCursor);
    reload->setToolTip(S::of().common_refresh());
    connect(reload, &QToolButton::clicked, this, [this] { loadRates(); });
    // The order of the pages matters: _setLoading() shows index 0, the reload button, when idle
    // and index 1, the indicator, when busy.
    _rateControl->addWidget(reload);
    _rateControl->addWidget(new ActivityIndicator(_rateControl, 20));
    column->addWidget(_buildRow(S::of().currency_price(), {}, _rateField, _rateControl));

    QString targetTitle, targetHint;
    // The cases are tested in order, so type 20 gets its own hint only when the target is not the
    // base currency.
    if (isTransferType(_billType)) {
        targetTitle = S::of().currency_target_money();
    } else if (_targetIsBase()) {
        targetTitle = S::of().currency_base();
        targetHint = S::of().currency_convert_to_base();
    } else if (_billType == 20) {
        targetTitle = S::of().currency_target_money();
        targetHint = S::of().currency_refund_money_hint();
    } else {
        targetTitle = S::of().currency_out_money();
        targetHint = S::of().currency_out_money_hint();
    }
    _targetField = _moneyField("convertTargetField", cdd::kAmountDigits, cdd::kAmountLength);
    _targetButton = new CurrencyChooseWidget(_values.targetSymbol.value_or(QString()), {}, false, this);
    _targetButton->setObjectName(QStringLiteral("convertTargetCurrency"));
    column->addWidget(_buildRow(targetTitle, targetHint, _targetField, _targetButton));

    _hintLabel = new QLabel(this);
    _hintLabel->setObjectName(QStringLiteral("convertFormulaHint"));
    _hintLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    _hintLabel->setMinimumHeight(20);
    _smallLabels << _hintLabel;
    column->addWidget(_hintLabel);
    column->addSpacing(12);

    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    auto* cancel = VLDialogReact::buildCancelButton(this, S::of().common_cancel());
    cancel->setObjectName(QStringLiteral("convertCancel"));
    auto* ok = new ProcessButton(S::of().common_confirm(), [this] { confirm(); }, {}, this);
    ok->setObjectName(QStringLiteral("convertConfirm"));
    buttons->addWidget(cancel, 1);
    buttons->addWidget(ok, 1);
    column->addLayout(buttons);

    // textEdited fires for the user's typing and not for setText(). The handlers can thus write
    // into each other's fields without setting off a loop, and the stored amounts filled in below
    // do not recompute anything.
    connect(_srcField, &QLineEdit::textEdited, this, [this] { _onSrcValueChanged(); });
    connect(_rateField, &QLineEdit::textEdited, this, [this] { _onSrcValueChanged(); });
    connect(_targetField, &QLineEdit::textEdited, this, [this] { _onTargetValueChange(); });
    connect(_feeField, &QLineEdit::textEdited, this, [this] { _refreshTargetHint(); });
    // Return moves on from the source to the fee when that row is shown, and otherwise straight to
    // the rate, as focus cannot usefully go to a hidden field.
    connect(_srcField, &QLineEdit::returnPressed, this, [this] {
        (_feeKind != 0 ? _feeField : _rateField)->setFocus();
    });
    connect(_feeField, &QLineEdit::returnPressed, _rateField, qOverload<>(&QWidget::setFocus));
    connect(_rateField, &QLineEdit::returnPressed, _targetField, qOverload<>(&QWidget::setFocus));

    const double srcValue = _values.srcValue.value_or(0);
    const double targetValue = _values.targetValue.value_or(0);
    const double baseValue = _values.baseValue.value_or(0);
    if (srcValue > 0) _srcField->setText(cdd::writeAmount(srcValue, cdd::kAmountDigits));
    // Shown without its sign, which _feeKind remembers and _confirm() puts back.
    if (_values.srcFeeOrCoupon != 0)
        _feeField->setText(cdd::writeAmount(std::abs(_values.srcFeeOrCoupon), cdd::kAmountDigits));
    if (targetValue > 0) _targetField->setText(cdd::writeAmount(targetValue, cdd::kAmountDigits));
    // No rate is stored, so it is worked out from the amounts: a source of 100 and a target of
    // 712.34 give 7.1234. The base value stands in only when there is no target amount. With
    // neither, the field stays empty until rates load.
    double rate = 0;
    if (srcValue > 0 && targetValue > 0)
        rate = Decimal::div(targetValue, srcValue);
    else if (srcValue > 0 && baseValue > 0)
        rate = Decimal::div(baseValue, srcValue);
    if (rate > 0) _rateField->setText(cdd::writeAmount(rate, cdd::kRateDigits));
    _refreshTargetHint();

    _restyle();
    connect(&themeProvider(), &ThemeManager::changed, this, [this] { _restyle(); });
    // Stored amounts are left alone; loading would overwrite the rate and the target. The load
    // waits for the event loop, so the constructor finishes first, and the guarded pointer covers
    // a dialog closed before then.
    if (!(targetValue > 0) && !(baseValue > 0)) {
        QPointer<CurrencyConvertDialog> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) self->loadRates();
        });
    }
}

OverlayRoute* CurrencyConvertDialog::show(QWidget* context, int billType, std::optional<Asset> account,
                                          const CurrencyValues& values, Callback onConfirm) {
    auto* frame = new DialogFrame(DialogFrame::Sizing::DeviceRules, QMargins(20, 20, 20, 16));
    auto* column = new QVBoxLayout(frame->contentBox());
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(
        new CurrencyConvertDialog(billType, std::move(account), values, std::move(onConfirm), frame->contentBox()));
    return frame->showIn(context, true);
}

QString CurrencyConvertDialog::formulaHint() const { return _hintLabel->text(); }

// A transfer keeps the target its caller gave. Otherwise, with base CNY and a USD account, a USD
// source converts to CNY and a EUR source converts to USD. The account is read only in the second
// branch, which is reached only when there is one.
void CurrencyConvertDialog::_ensureTarget() {
    if (isTransferType(_billType)) return;
    const QString base = UserApiConfigs::getBaseCurrency();
    if (_targetIsBase())
        _values.targetSymbol = base;
    else
        _values.targetSymbol = _account->currency.value_or(base);
}

// True without an account, or when the account already holds the source currency, so that only the
// base value is left to find. An account with no currency counts as one in the base currency. An
// unset source symbol equals no currency here.
bool CurrencyConvertDialog::_targetIsBase() const {
    if (!_account) return true;
    const QString accountCurrency = _account->currency.value_or(UserApiConfigs::getBaseCurrency());
    return accountCurrency == _values.srcSymbol;
}

QWidget* CurrencyConvertDialog::_buildRow(const QString& title, const QString& hint, QLineEdit* field,
                                          QWidget* trailing) {
    auto* row = new QFrame(this);
    row->setFrameShape(QFrame::NoFrame);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(8);
    auto* labels = new QVBoxLayout();
    labels->setSpacing(2);
    auto* titleLabel = new QLabel(title, row);
    titleLabel->setMinimumWidth(72);
    labels->addWidget(titleLabel);
    if (!hint.isEmpty()) {
        auto* hintLabel = new QLabel(hint, row);
        hintLabel->setWordWrap(true);
        hintLabel->setMaximumWidth(140);
        // Collected so that _restyle() can recolour the hint on a theme change.
        _smallLabels << hintLabel;
        labels->addWidget(hintLabel);
    }
    layout->addLayout(labels);
    // The field and the trailing widget were made as children of the dialog; from here on the row
    // owns them.
    field->setParent(row);
    layout->addWidget(field, 1);
    trailing->setParent(row);
    layout->addWidget(trailing);
    return row;
}

// The same digit and length limits go to the formatters and to the money typing, so both keep to
// one rule. Callers pass 2 digits for amounts and 8 for rates.
QLineEdit* CurrencyConvertDialog::_moneyField(const char* objectName, int digits, int maxLength) {
    auto* field = new QLineEdit(this);
    field->setObjectName(QString::fromLatin1(objectName));
    field->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    field->setFrame(false);
    field->setPlaceholderText(VLMoneyFormatter::getEmptyMoneyHint());
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    applyInputFormatters(field, {precisionFormatter(PrecisionLimitFormatter(digits)), lengthLimitingFormatter(maxLength)});
    typed_money::acceptTypedMoney(field, {.fractionDigits = digits, .maxLength = maxLength});
    return field;
}

// 100 at a rate of 7.1234 writes 712.34. An empty or unreadable field counts as 0 and makes the
// target zero.
void CurrencyConvertDialog::_onSrcValueChanged() {
    const double target = Decimal::multiple(cdd::readField(_srcField), cdd::readField(_rateField));
    _targetField->setText(cdd::writeAmount(target, cdd::kAmountDigits));
    _refreshTargetHint();
}

// Leaves the target as typed and adjusts the rate: a target of 720 for a source of 100 gives 7.2.
// With no source amount there is nothing to divide by, so the rate is cleared.
void CurrencyConvertDialog::_onTargetValueChange() {
    const double src = cdd::readField(_srcField);
    const double rate = src > 0 ? Decimal::div(cdd::readField(_targetField), src) : 0;
    _rateField->setText(rate > 0 ? cdd::writeAmount(rate, cdd::kRateDigits) : QString());
    _refreshTargetHint();
}

// Quotes the field texts, not rounded numbers, as in "≈100*7.1234", or "≈(100-5)*7.1234" with a
// fee or coupon of 5. Without a source amount and a rate above zero, the line is empty. The
// handlers that write a field call this themselves.
void CurrencyConvertDialog::_refreshTargetHint() {
    const QString src = _srcField->text().trimmed();
    const QString rate = _rateField->text().trimmed();
    const QString fee = _feeField->text().trimmed();
    if (!(cdd::readField(_srcField) > 0) || !(cdd::readField(_rateField) > 0)) {
        _hintLabel->clear();
    } else if (_feeKind != 0 && cdd::readField(_feeField) != 0) {
        _hintLabel->setText(QStringLiteral("≈(") + src + QLatin1Char('-') + fee + QStringLiteral(")*") + rate);
    } else {
        _hintLabel->setText(QStringLiteral("≈") + src + QLatin1Char('*') + rate);
    }
}

void CurrencyConvertDialog::_setLoading(bool loading) {
    _loading = loading;
    _rateControl->setCurrentIndex(loading ? 1 : 0);
}

void CurrencyConvertDialog::_restyle() {
    const ThemeData& t = theme();
    for (QLabel* l : std::as_const(_smallLabels)) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, t.hintColor);
        l->setPalette(p);
        QFont f = l->font();
        // Measured from the dialog's font, not the label's own; otherwise each theme change would
        // shrink the text by a further 0.85.
        f.setPointSizeF(QWidget::font().pointSizeF() * 0.85);
        l->setFont(f);
    }
    if (auto* reload = _rateControl->findChild<QToolButton*>(QStringLiteral("convertRateReload")))
        reload->setIcon(kitIcon(KitIconKind::Refresh, 20, t.hintColor));
}

void CurrencyConvertDialog::_chooseSrcSymbol() {
    if (isTransferType(_billType)) return;
    dropTypingFocus();
    // The callback is built before show() returns the route it has to close. Both share this
    // holder, which is filled once the sheet is open.
    auto sheet = std::make_shared<QPointer<OverlayRoute>>();
    QPointer<CurrencyConvertDialog> self(this);
    *sheet = SelectedCurrencyListSheet::show(this, S::of().currency_manage_title(), [self, sheet](const Currency& c) {
        // The sheet closes first and whatever happens, even if the dialog has gone in the
        // meantime.
        if (*sheet) (*sheet)->close();
        if (!self) return;
        self->_values.srcSymbol = c.symbol;
        // Must follow the new source symbol, which decides whether the target is the base or the
        // account's currency; the target button is set from the result.
        self->_ensureTarget();
        self->_srcButton->setCode(c.symbol);
        if (self->_feeButton) self->_feeButton->setCode(c.symbol);
        self->_targetButton->setCode(self->_values.targetSymbol.value_or(QString()));
        // These records belong to the former pair. Dropping them keeps _confirm() from using an
        // old price if the new load fails.
        self->_source.reset();
        self->_target.reset();
        self->_base.reset();
        self->loadRates();
    });
}

// Fills the fields, so a rate or target typed by hand is replaced when the answer comes. A call
// during a running load does nothing.
void CurrencyConvertDialog::loadRates() {
    if (_loading) return;
    unawaited(_load(this, true));
}

// Static, with the dialog passed as a guarded pointer: it may be destroyed during the wait, so
// nothing of it is touched afterwards until the pointer is tested. fillFields is false when only
// the price records are wanted.
QCoro::Task<> CurrencyConvertDialog::_load(QPointer<CurrencyConvertDialog> self, bool fillFields) {
    self->_setLoading(true);
    const auto three =
        co_await CurrencyConvertor::loadCurrency(self->_values.srcSymbol, self->_values.targetSymbol, self->_values.baseSymbol);
    if (!self) co_return;
    self->_setLoading(false);
    // A missing base record is no failure here, as the rate needs only the source and the target;
    // _confirm() tests for it when it matters.
    if (!three.source || !three.target) {
        functions::toast(QStringLiteral("汇率加载失败"));
        co_return;
    }
    self->_source = three.source;
    self->_target = three.target;
    self->_base = three.base;
    if (!fillFields) co_return;
    // Dividing the two prices gives the rate: a source at 7.2 and a target at 7.8 give 0.92307692.
    // A target without a price clears the field.
    const double rate = three.target->baseprice > 0 ? Decimal::div(three.source->baseprice, three.target->baseprice) : 0;
    self->_rateField->setText(rate > 0 ? cdd::writeAmount(rate, cdd::kRateDigits) : QString());
    // Called by hand, because setText() does not emit textEdited.
    self->_onSrcValueChanged();
}

// Refused while rates load, since the answer may still change the fields, and while an earlier
// confirm is under way.
void CurrencyConvertDialog::confirm() {
    if (_confirming || _loading) return;
    unawaited(_confirm(this));
}

QCoro::Task<> CurrencyConvertDialog::_confirm(QPointer<CurrencyConvertDialog> self) {
    const double a = cdd::readField(self->_srcField);
    const double b = cdd::readField(self->_targetField);
    // Read only when the row is shown, so the hidden field cannot add a fee.
    const double c = self->_feeKind != 0 ? cdd::readField(self->_feeField) : 0;
    if (!(a > 0) || !(b > 0)) {
        functions::toast(QStringLiteral("请输入转换金额"));
        co_return;
    }
    if (cdd::cents(a) < cdd::cents(std::abs(c))) functions::toast(QStringLiteral("请输入转换金额"));
    // Works on a copy: _values changes only after every check has passed, so a refused confirm
    // leaves the dialog's values as they were.
    CurrencyValues out = self->_values;
    out.srcValue = a;
    out.targetValue = b;
    if (self->_feeKind > 0) {
        // Compared in whole cents: a fee of 10.00 on 10.00 passes, while 10.01 is refused.
        if (cdd::cents(a) < cdd::cents(c)) {
            functions::toast(S::of().bill_fee_can_not_than_total_money());
            co_return;
        }
        out.srcFeeOrCoupon = c;
    } else if (self->_feeKind < 0) {
        // Gives the coupon its minus sign back, the form in which the constructor recognises it.
        out.srcFeeOrCoupon = -c;
        if (cdd::cents(a) < cdd::cents(c)) {
            functions::toast(S::of().bill_coupon_can_not_than_total_money());
            co_return;
        }
    } else {
        out.srcFeeOrCoupon = 0;
    }
    // The target amount then already is the base value, including any change the user typed, and
    // no price is needed.
    if (out.baseSymbol == out.targetSymbol) {
        out.baseValue = out.targetValue;
    } else {
        // Opened with stored amounts, the rates were never loaded: load the
        // records now (the fields stay as typed).
        if (!self->_source || !self->_base) {
            // Set during the wait, so a second press cannot start another confirm alongside this
            // one.
            self->_confirming = true;
            co_await _load(self, false);
            if (!self) co_return;
            // Released so that the user can try again if the prices below turn out to be missing.
            self->_confirming = false;
        }
        if (!self->_source || !self->_base || !(self->_base->baseprice > 0)) {
            // With no source record, _load() has already shown this message, so it appears here
            // only when the base price is what is missing.
            if (self->_source) functions::toast(QStringLiteral("汇率加载失败"));
            co_return;
        }
        // Uses the loaded prices and not the rate in the field, which leads to the target
        // currency: 100 at a source price of 7.5 and a base price of 2.5 makes 300.
        out.baseValue = Decimal::multiple(a, self->_source->baseprice / self->_base->baseprice);
    }
    // Stays set from here on, so that another press while the route closes cannot call the
    // callback twice.
    self->_confirming = true;
    self->_values = out;
    if (self->_onConfirm) self->_onConfirm(out);
    // The callback may have destroyed the dialog, so the pointer is tested once more before
    // closing.
    if (self) closeRoute(self);
}
