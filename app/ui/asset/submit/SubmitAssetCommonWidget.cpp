/*
 * Runs the form that adds or edits an account, from choosing its type to storing the server's
 * answer. The choices live in members and the typed texts in the fields; _buildRows() makes the
 * rows anew from both whenever a type, a day or late data changes what they show. For a credit
 * account the debt on screen includes open installments, while the stored money does not, so the
 * two are converted on loading and on saving. Saving goes from _onSave(), by way of a question
 * when the balance changed, to _beforeSubmit() and _submitAsset(), which writes locally only after
 * the server accepted.
 */
#include "ui/asset/submit/SubmitAssetCommonWidget.h"

#include "account/AccountManager.h"
#include "bean/UserLog.h"
#include "core/EventBus.h"
#include "core/UserApiConfigs.h"
#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "core/network/api/AssetAPI.h"
#include "core/network/parser/AssetParser.h"
#include "core/sync/record_store.h"
#include "database/AssetDao.h"
#include "database/InstallmentDao.h"
#include "database/KVDao.h"
#include "generated/l10n.h"
#include "ui/asset/diff/AssetDiffPage.h"
#include "ui/asset/submit/ChooseAssetTypeSheetWidget.h"
#include "ui/asset/submit/ChooseDateSheet.h"
#include "ui/asset/submit/asset_form_parts.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/base/page_above.h"
#include "ui/common/TipsSheets.h"
#include "ui/common/accepted_answer.h"
#include "ui/currency/CurrencyListSheets.h"
#include "ui/home/HomeRoutes.h"
#include "ui/settings/settings_providers.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/FormColumn.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "ui/widget/kit_widgets.h"
#include "ui/widget/switches.h"
#include "utils/crash/unawaited.h"
#include "utils/date_utils.h"
#include "utils/functions.h"
#include "utils/money/Decimal.h"
#include "utils/money/VLMoneyFormatter.h"
#include "utils/money/money_format.h"
#include "utils/platform_utils.h"
#include "ui/base/FormLeaveGuard.h"
#include "ui/base/FocusReturn.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace asset_submit {

// Money is compared in whole cents because doubles miss exact values: 19.99 * 100.0 comes out just
// under 1999, and llround brings it to 1999 where a plain cast would give 1998.
qint64 toCents(double value) { return std::llround(Decimal::round(value, 2) * 100.0); }

// Takes the installments out of a shown balance. Debts are negative: -500 shown with installments
// of -200 is stored as -300. The subtraction is done in cents, so no binary remainder gets into
// the stored value. Without a known installment debt the balance passes unchanged.
double storedMoney(double balance, std::optional<double> installmentDebt) {
    if (!installmentDebt) return balance;
    return double(toCents(balance) - toCents(*installmentDebt)) / 100.0;
}

// True when the entered debt is smaller than the installments it has to contain: with installments
// of -200, an entry of -100 is refused and -200 is accepted. Zero or a positive balance passes as
// well, since only a negative entry is compared.
bool isBelowInstallments(double balance, std::optional<double> installmentDebt) {
    if (!installmentDebt || toCents(*installmentDebt) == 0) return false;
    const qint64 entered = toCents(balance);
    return entered < 0 && entered > toCents(*installmentDebt);
}

// Writes the accepted account, its optional bill and a log line of the balance change in one
// transaction. False means the commit was not reached or failed, and the caller then has the lists
// ask the server. The change mark is set before the database is opened, so it stands even when the
// write fails.
bool saveAnswer(const answer_store::Claim& claim, const Asset& stored, const std::optional<Bill>& bill,
                double oldMoney) {
    // The claim must still hold before anything is marked or written, otherwise the answer would
    // land among another user's data.
    if (!answer_store::holds(claim)) return false;
    // The server holds the account as saved: a list that left before does
    // not write its older copy back, nor drop a new account it did not know.
    record_store::markChanged(claim.userId, record_store::Kind::Accounts, {stored.assetId});
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    if (bill && !answer_store::storeEvery(claim, {*bill})) return false;
    // Through saveAll, so a card keeps the payment time only this device knows.
    if (!AssetDao().saveAll({stored})) return false;
    // The new amount in the log is the one in the server's answer, not the one typed into the
    // form.
    if (!UserLogDao().insert(UserLog::newAssetDiffLog(stored.name, stored.assetId, oldMoney, stored.money))) return false;
    return tx.commit();
}

}  // namespace asset_submit

namespace asset_submit_detail {

// A money field: at most two fraction digits (the row's rule) and only
// the characters of a number; the balance may be negative.
void limitToMoney(QLineEdit* field, bool signedValue) {
    // The separator is escaped because a bare "." would match any character in the pattern. With
    // "." as separator a signed field accepts "-12.5", and also "-" or "12." so that typing can
    // pass through them.
    QString sep = QRegularExpression::escape(VLMoneyFormatter::decimalSeparator);
    const QString pattern = (signedValue ? QStringLiteral("-?") : QString()) + QStringLiteral("[0-9]*(") + sep +
                            QStringLiteral("[0-9]*)?");
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), field));
}

// Turns an amount into the text a money field starts with; the fields are read back with
// string2Double() on saving.
QString moneyInputText(double value) { return VLMoneyFormatter::format(value, true, false); }

// The right side of a choice row: a text and an arrow.
QWidget* textAndArrow(QWidget* parent, QLabel*& text, const char* name, const std::optional<QColor>& color,
                      QWidget** arrowOut = nullptr) {
    // The box owns both the label and the arrow. The label is handed back through the reference,
    // so the caller can set its text and style later.
    auto* box = new QWidget(parent);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    text = plainLabel(QString(), box, name);
    text->setMinimumWidth(0);
    row->addWidget(text, 1);
    QWidget* arrow = buildArrowIndicator(box, color);
    row->addWidget(arrow);
    if (arrowOut) *arrowOut = arrow;
    return box;
}

QWidget* dividerLine(QWidget* parent) {
    auto* line = new QWidget(parent);
    line->setObjectName(QStringLiteral("assetFormDivider"));
    line->setFixedHeight(1);
    // A plain child widget does not paint its palette's window colour by itself; without this the
    // line would be invisible.
    line->setAutoFillBackground(true);
    QPalette pal = line->palette();
    pal.setColor(QPalette::Window, theme().dividerColor);
    line->setPalette(pal);
    return line;
}

}  // namespace asset_submit_detail

SubmitAssetCommonWidget::SubmitAssetCommonWidget(std::optional<AssetType> assetType, std::optional<Asset> asset,
                                                 std::optional<Bank> bank, QWidget* parent)
    : BasePage(parent), _assetType(std::move(assetType)), _asset(std::move(asset)) {
    setObjectName(QStringLiteral("submitAssetPage"));
    // What the rows choose rather than type: leaving asks once any changed.
    guardLeaving(this, [this] {
        return QStringList{QString::number(_selectedType.stype.value_or(-1)), _bank ? _bank->name : QString(),
                           QString::number(_counted), QString::number(_stateIn), QString::number(_stateDay),
                           QString::number(_payDay), _currency}
            .join(QLatin1Char(';'));
    });
    // A new account counts towards the totals unless the user switches it off; an existing one
    // keeps its own setting.
    _counted = _asset ? _asset->incount == 1 : true;
    _nameText = _asset ? _asset->name.value_or(QString()) : QString();
    _startMoney = _asset ? _asset->money : 0;
    _currency = UserApiConfigs::getBaseCurrency();
    if (!_asset) {
        _selectedType = _assetType.value_or(AssetType());
        _bank = std::move(bank);
    } else {
        const Asset& a = *_asset;
        // A credit balance stays empty here: the text to show needs the installments, which
        // _loadTotalInstall() reads after the start.
        if (a.type != Asset::TYPE_CREDIT) _balanceText = asset_submit_detail::moneyInputText(a.money);
        // A provisional type from what the account itself holds. It has no name yet;
        // _initAssetType() replaces it with the full entry when one is found.
        _selectedType.icon = a.icon;
        _selectedType.type = a.type;
        _selectedType.stype = a.stype;
        if (a.creditInfo) {
            // -1 stands for a day that is not set, in the members as well as in the saved credit
            // info.
            _stateDay = int(a.creditInfo->statedate.value_or(-1));
            _payDay = int(a.creditInfo->paydate.value_or(-1));
            _limitText = asset_submit_detail::moneyInputText(a.creditInfo->limit.value_or(0));
            _stateIn = a.creditInfo->statein == 1;
        }
        if (a.currency) _currency = *a.currency;
    }

    // The scroll area and the app bar must exist before _buildRows() at the end, which puts the
    // body into the one and the title into the other.
    _scroll = asset_form_parts::buildScrollPage(this, _getTitle(), "submitAssetScroll", &_appBar);
    QBoxLayout* buttons = nullptr;
    layout()->addWidget(form_column::buttonBar(this, &buttons));
    _save = new ProcessButton(S::of().common_save(), [this] { _onSave(); }, {}, this);
    _save->setObjectName(QStringLiteral("assetSaveButton"));
    buttons->addWidget(_save);

    _multiCurrency = settings_page::multiCurrencyProvider(AccountManager::userId()).watch();
    // The listener holds a guarded pointer, and the destructor also takes it off the provider,
    // which may go on notifying after the form is gone.
    QPointer<SubmitAssetCommonWidget> self(this);
    _onMultiCurrency = ChangeNotifier::makeListener([self] {
        if (self) self->_refreshCurrency();
    });
    _multiCurrency->addListener(_onMultiCurrency);
    _buildRows();
}

SubmitAssetCommonWidget::~SubmitAssetCommonWidget() {
    if (_multiCurrency) _multiCurrency->removeListener(_onMultiCurrency);
}

void SubmitAssetCommonWidget::chooseTypeAndAdd(QWidget* from) {
    QPointer<QWidget> opener(from);
    // The callback has to close a route that show() returns only after the callback was handed
    // over. The shared holder is filled afterwards and read at the time of the choice; its guarded
    // pointer turns null if the route is destroyed first.
    auto route = std::make_shared<QPointer<OverlayRoute>>();
    *route = ChooseAssetTypeSheetWidget::show(from, [opener, route](const AssetType& type,
                                                                    const std::optional<Bank>& bank) {
        // The picker's widgets live until the event is over; the form needs
        // a context in the same window.
        QPointer<QWidget> sheet = route->data();
        if (*route) (*route)->close();
        const qint64 kind = type.type.value_or(-1);
        // A type without a kind, or one outside the range TYPE_FUNDS to TYPE_INVEST, opens no
        // form; the picker is closed by then.
        if (kind < Asset::TYPE_FUNDS || kind > Asset::TYPE_INVEST) return;
        // The opener may have been destroyed while the picker was open; the picker's own widget
        // then serves as context. With neither left, nothing opens.
        QWidget* context = opener ? opener.data() : sheet.data();
        if (context) openPageAbove(context, new SubmitAssetCommonWidget(type, std::nullopt, bank));
    });
}

void SubmitAssetCommonWidget::onStart() {
    // A new account has nothing to look up: its type and bank came through the constructor.
    if (!_asset) return;
    // After the first frame, as the form's other late state.
    QPointer<SubmitAssetCommonWidget> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self) return;
        self->_initAssetType();
        if (self->_asset->type == Asset::TYPE_CREDIT) self->_loadTotalInstall();
    });
}

// Presses that the rows and fields do not take arrive here, so a tap on an empty area ends the
// typing.
void SubmitAssetCommonWidget::mousePressEvent(QMouseEvent* e) {
    _removeFocus();
    BasePage::mousePressEvent(e);
}

void SubmitAssetCommonWidget::_removeFocus() { dropTypingFocus(); }

// Looks up the full type entry by type and stype together, and for a type that needs a bank also
// the bank. The account's icon serves as the key to the bank. When a lookup finds nothing, the
// provisional type from the constructor stays and the rows are not rebuilt.
void SubmitAssetCommonWidget::_initAssetType() {
    const Asset& a = *_asset;
    // A failed query is treated like an empty list, here and for the banks below.
    const QList<AssetTypeWrapper> kinds = AssetTypeDao().listAll(std::nullopt, {}).value_or(QList<AssetTypeWrapper>());
    std::optional<AssetType> found;
    for (const AssetTypeWrapper& w : kinds) {
        if (w.type && w.type->type == a.type && w.type->stype == a.stype) {
            found = w.type;
            break;
        }
    }
    if (!found) return;
    const QString icon = a.icon.value_or(QString());
    if (!found->needBank() || icon.isEmpty()) {
        _selectedType = *found;
    } else {
        const QList<Bank> banks =
            BankDao().listAll(QStringList{QStringLiteral("icon")}, {icon}).value_or(QList<Bank>());
        // Leaves before the type is replaced, so the row does not show a type that needs a bank
        // without its bank.
        if (banks.isEmpty()) return;
        _selectedType = *found;
        _bank = banks.first();
    }
    _buildRows();
}

// Sums the open installments of the account and shows them as part of the debt. Plans of 300 and
// 200 give an installment debt of -500; with a stored money of -100 the field shows -600.
// storedMoney() takes the same amount out again on saving.
void SubmitAssetCommonWidget::_loadTotalInstall() {
    const QList<Installment> plans = InstallmentDao().listByAsset(AccountManager::userId(), _asset->assetId);
    double total = 0;
    for (const Installment& plan : plans) {
        // Plans that are finished or not counted stay out of the debt.
        if (plan.inCount == 1 && plan.status != Installment::STATUS_FINISHED)
            total = Decimal::add(total, plan.getMoneyWithFee());
    }
    _installmentDebt = -total;
    _balanceText = asset_submit_detail::moneyInputText(Decimal::add(_asset->money, *_installmentDebt));
    // The field has to be set too: _buildRows() first copies the field's text into _balanceText
    // and would otherwise bring the old text back.
    if (_balance) _balance->setText(_balanceText);
    _buildRows();
}

QString SubmitAssetCommonWidget::_getTitle() const {
    if (isEditing()) return QStringLiteral("修改资产");
    return QStringLiteral("添加资产-") + _selectedType.name.value_or(QString());
}

// Replaces the whole body of the form. Typed texts are read from the old fields before these go,
// and the other values come from the members, so a caller changes the members first and then calls
// this. It runs at construction, after late data arrived and after a new type or day.
void SubmitAssetCommonWidget::_buildRows() {
    // The inputs are made again; their texts carry over.
    if (_name) _nameText = _name->text();
    if (_limit) _limitText = _limit->text();
    if (_balance) _balanceText = _balance->text();
    // The old body is hidden at once but deleted later, because the call can come from a handler
    // of one of its own widgets.
    if (QWidget* old = _scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    // Cleared before the rows are made: _limit stays null for an account that is not credit, and
    // the code that moves the focus or saves tests for that. _limitText is kept, so a limit typed
    // earlier returns when the type is changed back to credit.
    _name = _limit = _balance = nullptr;
    if (auto* title = qobject_cast<QLabel*>(_appBar->titleWidget())) title->setText(_getTitle());

    const S s = S::of();
    const auto& t = theme();
    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("submitAssetBody"));
    _body = body;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 0, 12, 12);
    column->setSpacing(0);

    column->addWidget(new OptionGroup(s.group_title_account_info(), nullptr, body));
    column->addWidget(_buildKindRow(body));

    _name = new QLineEdit();
    OptionEditItemOptions nameOptions;
    nameOptions.lengthLimit = kNameMaxLength;
    nameOptions.hintText = s.common_click_to_input();
    // Enter moves on to the limit when there is one, otherwise to the balance. The members are
    // read when the key is pressed, by which time the later rows exist.
    nameOptions.onFieldSubmitted = [this](const QString&) {
        if (_limit)
            _limit->setFocus();
        else if (_balance)
            _balance->setFocus();
    };
    auto* nameRow = new OptionEditItem(QStringLiteral("账户名称"), _name, nameOptions, body);
    nameRow->setObjectName(QStringLiteral("assetNameRow"));
    _name->setObjectName(QStringLiteral("assetNameField"));
    _name->setText(_nameText);
    column->addWidget(nameRow);

    OptionEditItemOptions moneyOptions;
    moneyOptions.isMoney = true;
    moneyOptions.lengthLimit = kMoneyMaxLength;
    moneyOptions.hintText = VLMoneyFormatter::getEmptyMoneyHint();
    if (_isCredit()) {
        _limit = new QLineEdit();
        OptionEditItemOptions limitOptions = moneyOptions;
        limitOptions.onFieldSubmitted = [this](const QString&) {
            if (_balance) _balance->setFocus();
        };
        auto* limitRow = new OptionEditItem(s.account_credit_limit(), _limit, limitOptions, body);
        limitRow->setObjectName(QStringLiteral("assetLimitRow"));
        _limit->setObjectName(QStringLiteral("assetLimitField"));
        // A limit takes no minus sign, while the balance below does, since debts are entered as
        // negative amounts.
        asset_submit_detail::limitToMoney(_limit, false);
        _limit->setText(_limitText);
        column->addWidget(limitRow);
        column->addWidget(asset_submit_detail::dividerLine(body));
    }

    _balance = new QLineEdit();
    OptionEditItemOptions balanceOptions = moneyOptions;
    if (_isCredit()) balanceOptions.subTitleText = s.account_credit_debt_hint();
    balanceOptions.onFieldSubmitted = [this](const QString&) { _removeFocus(); };
    auto* balanceRow =
        new OptionEditItem(_isCredit() ? s.account_credit_debt() : s.account_money(), _balance, balanceOptions, body);
    balanceRow->setObjectName(QStringLiteral("assetBalanceRow"));
    _balance->setObjectName(QStringLiteral("assetBalanceField"));
    asset_submit_detail::limitToMoney(_balance, true);
    _balance->setText(_balanceText);
    column->addWidget(balanceRow);

    if (_isCredit()) {
        // Null when there are no installments to show; the row is then left out.
        if (QWidget* installments = _buildInstallmentLayout(body)) column->addWidget(installments);
        column->addWidget(new OptionGroup(s.group_title_account_info(), nullptr, body));
        column->addWidget(_buildDayRow(body, true));
        column->addWidget(_buildDayRow(body, false));
        auto* stateSwitch = new VLSwitchWidget(_stateIn, {}, body);
        stateSwitch->setObjectName(QStringLiteral("assetStateInSwitch"));
        // The switch and its row share this handler. The member is flipped first and the switch is
        // then set from it, so both agree whichever of the two was pressed.
        const auto flipState = [this, stateSwitch] {
            _stateIn = !_stateIn;
            stateSwitch->setValue(_stateIn);
        };
        QObject::connect(stateSwitch, &QAbstractButton::clicked, this, flipState);
        VLListTile::Options so;
        so.subtitle = s.account_state_date_incount_hint();
        so.trailing = stateSwitch;
        so.onTap = flipState;
        auto* stateRow = new VLListTile(s.account_state_date_incount(), so, body);
        stateRow->setObjectName(QStringLiteral("assetStateInRow"));
        column->addWidget(stateRow);
    }

    column->addSpacing(12);
    // Hands back the new label in _currencyText, and _refreshCurrency() further down writes into
    // it; that call has to stay after this one.
    QWidget* currencyTrailing = asset_submit_detail::textAndArrow(body, _currencyText, "assetCurrencyText",
                                                                  std::nullopt, &_currencyArrow);
    auto* currencyRow = new OptionItem(s.asset_currency(), currencyTrailing, s.asset_currency_hint(),
                                       [this] { _onClickCurrency(); },
                                       buildCardBg({.bgColor = t.cardColor, .onlyTop = true}), body);
    currencyRow->setObjectName(QStringLiteral("assetCurrencyRow"));
    column->addWidget(currencyRow);
    _refreshCurrency();

    auto* countSwitch = new VLSwitchWidget(_counted, {}, body);
    countSwitch->setObjectName(QStringLiteral("assetInCountSwitch"));
    // As with the statement switch, the member leads and the switch follows it.
    const auto flipCounted = [this, countSwitch] {
        _counted = !_counted;
        countSwitch->setValue(_counted);
    };
    QObject::connect(countSwitch, &QAbstractButton::clicked, this, flipCounted);
    VLListTile::Options co;
    co.subtitle = s.account_in_count_hint();
    co.trailing = countSwitch;
    co.shape = buildRoundCorner({.onlyBottom = true});
    co.onTap = flipCounted;
    auto* countRow = new VLListTile(s.account_in_count(), co, body);
    countRow->setObjectName(QStringLiteral("assetInCountRow"));
    column->addWidget(countRow);

    column->addStretch(1);
    // The scroll area takes ownership of the new body, which was made without a parent.
    _scroll->setWidget(form_column::centred(body));
}

QWidget* SubmitAssetCommonWidget::_buildKindRow(QWidget* parent) {
    const auto& t = theme();
    auto* trailing = new QWidget(parent);
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // The bank's icon comes first when the type needs a bank, then the type's own. If that gives
    // nothing, an edited account falls back to the icon stored with it.
    QString icon = _needBank() && _bank ? _bank->icon.value_or(QString()) : _selectedType.icon.value_or(QString());
    if (icon.isEmpty() && _asset) icon = _asset->icon.value_or(QString());
    row->addWidget(asset_item::buildAssetIcon(trailing, 16, icon));
    QString name;
    // A chosen bank names the row, then the type's name. The general group name remains for a
    // provisional type, which has no name until the lookup is done.
    if (_bank)
        name = _bank->name;
    else if (_selectedType.name)
        name = *_selectedType.name;
    else
        name = asset_item::groupName(_selectedType.type.value_or(-1));
    QLabel* text = plainLabel(name, trailing, "assetKindName");
    t.bodyMedium.withColor(t.scheme.secondary).applyTo(text);
    text->setMinimumWidth(0);
    // The label may shrink below its text, but not below the smaller of its full width and 200: a
    // text 320 wide keeps at least 200, one of 80 keeps 80. The font is applied before this
    // because sizeHint() depends on it.
    text->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    text->setMinimumWidth(qMin(text->sizeHint().width(), 200));
    row->addWidget(text, 1);
    row->addWidget(buildArrowIndicator(trailing, t.scheme.secondary));
    auto* kindRow = new OptionItem(S::of().account_type(), trailing, std::nullopt, [this] { _chooseAssetAddType(); },
                                   std::nullopt, parent);
    kindRow->setObjectName(QStringLiteral("assetKindRow"));
    return kindRow;
}

QWidget* SubmitAssetCommonWidget::_buildInstallmentLayout(QWidget* parent) {
    // An unset debt means the installments have not been read, or the account is new; like a zero
    // sum, it gives no row.
    if (!_installmentDebt || asset_submit::toCents(*_installmentDebt) == 0) return nullptr;
    QLabel* value = plainLabel(date_utils::formatMoney(*_installmentDebt, {.withThousands = true}), parent,
                               "assetInstallmentDebt");
    theme().bodyMedium.applyTo(value);
    auto* row = new OptionItem(QStringLiteral("已有分期欠款"), value, std::nullopt, {}, std::nullopt, parent);
    row->setObjectName(QStringLiteral("assetInstallmentRow"));
    return row;
}

// Serves both the statement day and the payment day. Without a day the row shows a hint and an
// arrow; with one it shows the day and a button that clears it. The two forms have different
// widgets, so a change of day rebuilds the rows.
QWidget* SubmitAssetCommonWidget::_buildDayRow(QWidget* parent, bool statement) {
    const S s = S::of();
    const auto& t = theme();
    const int day = statement ? _stateDay : _payDay;
    auto* trailing = new QWidget(parent);
    auto* row = new QHBoxLayout(trailing);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    // Covers the -1 of an unset day as well as a stored 0.
    if (day < 1) {
        QLabel* text = plainLabel(s.common_to_select(), trailing, statement ? "assetStateDayText" : "assetPayDayText");
        t.bodyMedium.withColor(t.hintColor).withSize(14).applyTo(text);
        row->addWidget(text);
        row->addWidget(buildArrowIndicator(trailing, t.hintColor));
    } else {
        QLabel* text = plainLabel(QStringLiteral("每月") + date_utils::twoDigits(day) + QStringLiteral("日"), trailing,
                                  statement ? "assetStateDayText" : "assetPayDayText");
        t.bodyMedium.withColor(t.scheme.secondary).applyTo(text);
        row->addWidget(text);
        auto* clear = new QToolButton(trailing);
        clear->setObjectName(statement ? QStringLiteral("assetStateDayClear") : QStringLiteral("assetPayDayClear"));
        clear->setAutoRaise(true);
        clear->setIcon(kitIcon(KitIconKind::Clear, 20, t.hintColor));
        clear->setIconSize(QSize(20, 20));
        clear->setToolTip(s.common_close());
        QObject::connect(clear, &QToolButton::clicked, this, [this, statement] { _setDay(statement, -1); });
        row->addWidget(clear);
    }
    auto* dayRow = new OptionItem(statement ? s.account_state_date() : s.account_pay_date(), trailing, std::nullopt,
                                  [this, statement] { _chooseDate(statement); }, std::nullopt, parent);
    dayRow->setObjectName(statement ? QStringLiteral("assetStateDayRow") : QStringLiteral("assetPayDayRow"));
    return dayRow;
}

// Writes the chosen currency and colours it by whether multi-currency is on. It runs on a rebuild,
// after a choice and when the setting changes while the form is open, and needs no rebuild itself.
void SubmitAssetCommonWidget::_refreshCurrency() {
    if (!_currencyText) return;
    const auto& t = theme();
    const bool open = _multiCurrency ? _multiCurrency->value() : UserApiConfigs::isMultiCurrencyOpen();
    _currencyText->setText(_currency);
    t.bodyMedium.withColor(open ? t.scheme.secondary : t.hintColor).applyTo(_currencyText);
}

void SubmitAssetCommonWidget::_setDay(bool statement, int day) {
    (statement ? _stateDay : _payDay) = day;
    // The row that was tapped may be the one replaced: rebuild after it.
    QPointer<SubmitAssetCommonWidget> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self) self->_buildRows();
    });
}

// Puts another type in place of the current one. Texts already typed survive, as _buildRows()
// carries them over.
void SubmitAssetCommonWidget::_chooseAssetAddType() {
    _removeFocus();
    QPointer<SubmitAssetCommonWidget> self(this);
    auto route = std::make_shared<QPointer<OverlayRoute>>();
    *route = ChooseAssetTypeSheetWidget::show(this, [self, route](const AssetType& type,
                                                                  const std::optional<Bank>& bank) {
        if (*route) (*route)->close();
        if (!self) return;
        self->_selectedType = type;
        // Set even when the new type brings no bank; an old bank left here would go on naming the
        // kind row.
        self->_bank = bank;
        self->_buildRows();
    });
}

void SubmitAssetCommonWidget::_chooseDate(bool statement) {
    _removeFocus();
    QPointer<SubmitAssetCommonWidget> self(this);
    const S s = S::of();
    ChooseDateSheet::show(
        this, statement ? s.asset_choose_state_date() : s.asset_choose_pay_date(),
        [self, statement](int day) {
            if (!self) return;
            // The sheet does not close itself, so it is closed as the topmost one before the day
            // is set.
            if (OverlayHost* host = OverlayHost::of(self)) host->closeTop();
            self->_setDay(statement, day);
        },
        statement ? _stateDay : _payDay, 31);
}

// Takes one of three ways. With multi-currency off it explains the feature and can lead to the
// settings, a new account goes straight to the list, and an edited one has to confirm a warning
// first.
void SubmitAssetCommonWidget::_onClickCurrency() {
    _removeFocus();
    const S s = S::of();
    QPointer<SubmitAssetCommonWidget> self(this);
    if (!UserApiConfigs::isMultiCurrencyOpen()) {
        const QStringList tips{s.asset_currency_guide_1(), s.asset_currency_guide_2(), s.asset_currency_guide_3(),
                               s.asset_currency_change_alert()};
        showSheet(this, [self, tips](QWidget* parent) -> QWidget* {
            const S texts = S::of();
            BaseTipsListSheet::Options o;
            o.confirmText = texts.asset_currency_open_confirm();
            o.secondaryText = texts.common_cancel();
            o.onConfirm = [self](BaseTipsListSheet* sheet) {
                // The tips are closed before the settings open, so they do not remain beneath the
                // new page.
                closeRoute(sheet);
                if (self) openPageAbove(self, HomeRoutes::instance().settings());
            };
            // The second button's callback gets no sheet passed in, and the sheet does not exist
            // while the options are filled. The holder receives it right after it is made.
            auto holder = std::make_shared<QPointer<QWidget>>();
            o.onSecondary = [holder] {
                if (*holder) closeRoute(*holder);
            };
            auto* sheet = new IndexTipsListSheet(texts.common_tips(), tips, o, parent);
            sheet->setObjectName(QStringLiteral("assetCurrencyTips"));
            *holder = sheet;
            return sheet;
        });
        return;
    }
    if (!isEditing()) {
        _doChooseCurrency();
        return;
    }
    platform_utils::DialogReactOptions o;
    o.confirmText = s.asset_currency_change_confirm();
    o.themeColor = theme().errorColor;
    o.confirmCallback = [self] {
        if (self) self->_doChooseCurrency();
    };
    platform_utils::showDialogReact(this, s.common_tips(), s.asset_currency_change_alert(), o);
}

void SubmitAssetCommonWidget::_doChooseCurrency() {
    QPointer<SubmitAssetCommonWidget> self(this);
    auto route = std::make_shared<QPointer<OverlayRoute>>();
    *route = SelectedCurrencyListSheet::show(this, S::of().asset_currency_choose(), [self, route](const Currency& c) {
        if (*route) (*route)->close();
        if (!self) return;
        // The choice stays in the form; it reaches the account in _beforeSubmit().
        self->_currency = c.symbol;
        self->_refreshCurrency();
    });
}

// Checks the entries, turns the shown balance into the money to store and sends a changed balance
// through AssetDiffPage first. Nothing is locked yet at this point: _saving is set in
// _submitAsset(), and for that reason _beforeSubmit() tests it again.
void SubmitAssetCommonWidget::_onSave() {
    if (_saving) return;
    if (!_signIn.checkSave()) return;
    const QString name = _name->text().trimmed();
    if (name.isEmpty() || name.size() > kNameMaxLength) {
        _name->setFocus();
        functions::toast(QStringLiteral("名称不能为空"));
        return;
    }
    // _beforeSubmit() takes the name from this member, which also serves when it is called later
    // from the page of the balance change.
    _nameText = _name->text();
    const double limit = _limit ? VLMoneyFormatter::string2Double(_limit->text()) : 0;
    const double balance = VLMoneyFormatter::string2Double(_balance->text());
    double money = balance;
    if (_isCredit()) {
        if (limit < 0) {
            functions::toast(QStringLiteral("请输入总额度"));
            return;
        }
        if (asset_submit::isBelowInstallments(balance, _installmentDebt)) {
            functions::toast(QStringLiteral("总欠款不能小于已有分期欠款"));
            return;
        }
        // From here on money leaves the installments out, while balance still includes them.
        money = asset_submit::storedMoney(balance, _installmentDebt);
    }
    if (isEditing()) {
        // Both sides get the installments back, so the user is asked about the amounts seen in the
        // form. With -100 stored and installments of -500, an entry of -650 is asked as -600 to
        // -650. Comparing in cents keeps an untouched balance from raising the question.
        const double debt = _installmentDebt.value_or(0);
        const double oldShown = Decimal::add(_startMoney, debt);
        const double newShown = Decimal::add(money, debt);
        if (asset_submit::toCents(oldShown) != asset_submit::toCents(newShown)) {
            _removeFocus();
            QPointer<SubmitAssetCommonWidget> self(this);
            openPageAbove(this, new AssetDiffPage(oldShown, newShown,
                                                  [self, money, limit](const std::optional<AssetDiffParams>& diff) {
                                                      if (self) self->_beforeSubmit(diff, money, limit);
                                                  }));
            return;
        }
    }
    _beforeSubmit(std::nullopt, money, limit);
}

// Assembles the account to send from the form's members and starts the request. The diff is absent
// when the balance did not change or the account is new.
void SubmitAssetCommonWidget::_beforeSubmit(const std::optional<AssetDiffParams>& diff, double money, double limit) {
    if (_saving) return;
    // Also after the question of the balance change, answered later.
    if (!_signIn.checkSave()) return;
    // A copy: the caller's account changes only once the server stored it.
    Asset asset;
    if (_asset) {
        // Starting from the existing account keeps the fields this form does not edit.
        asset = *_asset;
    } else {
        asset.userid = AccountManager::userId();
    }
    // Read before the new money is put in; the log of the balance change needs the earlier amount.
    const double oldMoney = asset.money;
    asset.name = _nameText.trimmed();
    asset.money = money;
    asset.incount = _counted ? 1 : 0;
    // With multi-currency off the currency row only explains, so an edited
    // account keeps (and sends) the currency it is kept in; only a new one
    // takes the base currency.
    if (UserApiConfigs::isMultiCurrencyOpen())
        asset.currency = _currency;
    else if (!_asset)
        asset.currency.reset();
    AssetExtra extra;
    if (_asset && _asset->extra) {
        // An existing extra is carried over, initial money included; an account without one gets
        // the marker for an unset initial money.
        extra = *_asset->extra;
    } else {
        extra.initmoney = AssetExtra::INIT_MONEY_UNSET;
    }
    // With a bank, the icon and colour are the bank's and its name goes into the extra.
    // _initAssetType() later finds the bank again by this icon.
    if (_needBank() && _bank) {
        asset.icon = _bank->icon;
        asset.color = _bank->c;
        extra.bank = _bank->name;
    } else {
        asset.icon = _selectedType.icon;
        asset.color = _selectedType.c;
    }
    asset.extra = extra;
    if (_selectedType.type) asset.type = *_selectedType.type;
    if (_selectedType.stype) asset.stype = *_selectedType.stype;
    if (_isCredit()) {
        // Starts from the stored credit info, so values the form does not show are kept. An
        // account that is no longer credit loses it altogether.
        CreditInfo credit = _asset && _asset->creditInfo ? *_asset->creditInfo : CreditInfo();
        credit.limit = limit;
        credit.paydate = _payDay;
        credit.statedate = _stateDay;
        credit.statein = _stateIn ? 1 : 0;
        asset.creditInfo = credit;
    } else {
        asset.creditInfo.reset();
    }
    // The request runs on after this returns, so it gets its own copy of the account.
    unawaited(_submitAsset(asset, diff, oldMoney));
}

// Sends the account and, once accepted, stores and announces it. The parameters are taken by value
// because the coroutine outlives the call that started it. The form can be destroyed during the
// wait, so its members are touched afterwards only behind a test of self.
QCoro::Task<> SubmitAssetCommonWidget::_submitAsset(Asset asset, std::optional<AssetDiffParams> diff, double oldMoney) {
    QPointer<SubmitAssetCommonWidget> self(this);
    _saving = true;
    if (_save) _save->setLoading(true);
    const QString uid = AccountManager::userId();
    // Taken before the request, so that a change of user during the wait shows when the claim is
    // tested afterwards.
    const answer_store::Claim claim = answer_store::claimCopies(uid);
    const APIResult result = co_await AssetAPI().submit(uid, asset, std::nullopt, diff);
    if (!result.isSuccess()) {
        if (self) {
            // A refused request leaves the form open and unlocks it, so the user can try again
            // with the entries intact.
            _saving = false;
            if (_save) _save->setLoading(false);
        }
        co_return;
    }
    if (!answer_store::holds(claim)) {
        // The account is the server's for a user who has left: nothing of
        // it is stored or told to whoever is signed in now.
        if (self) closeRoute(this);
        co_return;
    }
    const auto* answer = result.dataAs<SubmitAssetWrapper>();
    // Stored even when the form has gone meanwhile: the server has it.
    if (!answer || !answer->asset || !asset_submit::saveAnswer(claim, *answer->asset, answer->bindBill, oldMoney)) {
        // The server holds the account: another press would make a second
        // one. The form closes still locked and the lists ask the server.
        qWarning() << "asset form: the accepted account was not stored here";
        QStringList refreshes{QStringLiteral("asset.refresh_force")};
        // The adjustment may have made a bill on the server too.
        if (diff) refreshes << QStringLiteral("bill.main_refresh_force");
        accepted_answer::announce(refreshes);
        if (self) closeRoute(this);
        co_return;
    }
    // Local copies: the events and the form use these and no longer depend on the answer inside
    // result.
    const Asset stored = *answer->asset;
    const std::optional<Bill> bill = answer->bindBill;
    auto& bus = EventBus::eventBus();
    // Sent before self is tested, so the lists learn of the account even when the form has gone.
    // The adjustment bill, if there is one, is announced ahead of the account.
    if (bill) bus.sendEvent(QStringLiteral("bill.add"), *bill);
    bus.sendEvent(QStringLiteral("asset.submit"), stored);
    if (!self) co_return;
    _asset = stored;
    _saving = false;
    closeRoute(this);
}
