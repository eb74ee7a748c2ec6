/*
 * Checks, sends and records a refund, new or edited. The two static openers turn away bills that
 * do not qualify and show the page; the account, and a source bill known only by its id, are read
 * shortly after it starts. A save runs its checks in order, builds the JSON request from the
 * fields and hands copies to the _submit coroutine, which can finish without the page. Only a
 * successful answer is applied to the local bills and balances, and events then tell the other
 * screens. The _saving flag keeps a second press from sending the refund again.
 */
#include "ui/refund/RefundSubmitPage.h"

#include "account/AccountManager.h"
#include "core/Clock.h"
#include "core/UserApiConfigs.h"
#include "database/AssetDao.h"
#include "database/BillDao.h"
#include "core/EventBus.h"
#include "core/network/api/BillAPI.h"
#include "generated/l10n.h"
#include "ui/asset/AssetDataHelper.h"
#include "ui/baoxiao/BxRoutes.h"
#include "ui/base/FormLeaveGuard.h"
#include "ui/base/base.h"
#include "ui/bill/widget/bill_item.h"
#include "ui/common/accepted_answer.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/image/ImagePanelWidget.h"
#include "ui/refund/RefundRoutes.h"
#include "ui/refund/refund_local.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/CircularProgress.h"
#include "ui/widget/FormColumn.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "utils/crash/unawaited.h"
#include "utils/date_utils.h"
#include "utils/functions.h"
#include "utils/money/Decimal.h"
#include "utils/money/VLMoneyFormatter.h"
#include "utils/money/money_format.h"
#include "widgetkit/WidgetKit.h"
#include "ui/base/page_above.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString plainMoney(double value) { return date_utils::formatMoney(value); }

// The typed form of an amount: whole numbers without decimals, no groups.
QString editableMoney(double value) {
    date_utils::MoneyTextOptions o;
    o.keepInt = true;
    o.withThousands = false;
    return date_utils::formatMoney(value, o);
}

}  // namespace

// Ownership is tested before type, so another user's bill of a wrong type gets the message about
// ownership.
void RefundSubmitPage::newRefund(QWidget* context, const Bill& bill) {
    if (!AccountManager::checkLogin()) return;
    if (Bill::isOtherUserBill(&bill)) {
        functions::toast(S::of().error_can_not_option_other_bill());
        return;
    }
    if (bill.type != Bill::TYPE_SPEND) {
        functions::toast(S::of().refund_not_support_type());
        return;
    }
    openPageAbove(context, new RefundSubmitPage(bill, std::nullopt));
}

// Without a source bill its two tests are skipped; onStart then looks the bill up by the id stored
// in the refund.
void RefundSubmitPage::editRefund(QWidget* context, const Bill& refund, const std::optional<Bill>& sourceBill) {
    if (sourceBill && Bill::isOtherUserBill(&*sourceBill)) {
        functions::toast(S::of().error_can_not_option_other_bill());
        return;
    }
    if (refund.type != Bill::TYPE_REFUND) {
        qDebug() << "refund: not a refund bill, type" << refund.type;
        functions::toast(S::of().refund_not_support_type());
        return;
    }
    if (sourceBill && sourceBill->type != Bill::TYPE_SPEND) {
        functions::toast(S::of().refund_not_support_type());
        return;
    }
    openPageAbove(context, new RefundSubmitPage(sourceBill, refund));
}

RefundSubmitPage::RefundSubmitPage(std::optional<Bill> sourceBill, std::optional<Bill> editBill, QWidget* parent)
    : BasePage(parent), _editBill(std::move(editBill)) {
    setObjectName(QStringLiteral("refundSubmitPage"));
    _updateSourceBill(sourceBill);
    if (_editBill) {
        _time = QDateTime::fromSecsSinceEpoch(_editBill->time);
    } else {
        const qint64 nowSec = Clock::nowMs() / 1000;
        // A new refund is not dated before its spending by default: with now at 1000 and the bill
        // at 1500 seconds, the form starts at 1500.
        _time = QDateTime::fromSecsSinceEpoch(_sourceBill ? std::max(nowSec, _sourceBill->time) : nowSec);
    }
    if (AccountManager::isLogin()) _showTime = UserApiConfigs::isBillTimeOpen();

    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    const S s = S::of();
    col->addWidget(new VLAppBar(_editBill ? s.refund_title_edit() : s.refund_title_add(), {}, this));
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("refundScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The field pointers are null until the form is built, so the filling and refreshing below
    // must come after this. The form starts without a parent because the scroll area takes it
    // over.
    scroll->setWidget(form_column::centred(_buildForm(nullptr)));
    col->addWidget(scroll, 1);
    QBoxLayout* buttons = nullptr;
    col->addWidget(form_column::buttonBar(this, &buttons));
    _saveButton = new ProcessButton(s.common_save(), [this] { onSave(); }, {}, this);
    _saveButton->setObjectName(QStringLiteral("refundSave"));
    buttons->addWidget(_saveButton);

    if (_editBill) {
        _moneyField->setText(editableMoney(_editBill->money));
        _remarkField->setText(_editBill->remark.value_or(QString()));
    }
    _refreshSourceRow();
    _refreshAccountText();
    _refreshTimeText();
    _refreshMoneyHint();
    _refreshImageIndicator();
    // Leaving asks once the user changed what a save would send.
    guardLeavingValues(this, [this] { return _leaveValues(); });
}

// Joins six values in a fixed order. An amount of 35, remark "lunch", account 7, no images and no
// conversion give "35;lunch;1700000000;7;0;" for that time. The amount is compared as typed, so 35
// and 35.0 count as different.
QString RefundSubmitPage::_leaveValues() const {
    return QStringList{_moneyField->text().trimmed(),
                       _remarkField->text().trimmed(),
                       QString::number(_time.toSecsSinceEpoch()),
                       QString::number(_asset ? _asset->assetId : 0),
                       QString::number(_imagePanel->count()),
                       _currencyValues ? QString::fromStdString(_currencyValues->toJson().dump()) : QString()}
        .join(QLatin1Char(';'));
}

void RefundSubmitPage::onStart() {
    // The edited refund's own account goes before the source bill's; -1 makes _loadAsset do
    // nothing.
    const qint64 assetId = _editBill ? _editBill->assetid : (_sourceBill ? _sourceBill->assetid : -1);
    _loadAsset(assetId);
    if (_editBill && !_sourceBill && _editBill->extra && _editBill->extra->refundsid)
        _loadSourceBill(*_editBill->extra->refundsid);
}

void RefundSubmitPage::mousePressEvent(QMouseEvent* e) {
    // A press that reaches the page itself, outside the fields, ends the typing.
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    BasePage::mousePressEvent(e);
}

void RefundSubmitPage::_updateSourceBill(const std::optional<Bill>& bill) {
    _sourceBill = bill;
    // The flag is set on the page's own copy; the caller's bill does not change.
    if (_sourceBill) _sourceBill->lastInGroup = true;
}

void RefundSubmitPage::_loadAsset(qint64 assetId) {
    if (assetId <= 0) return;
    QPointer<RefundSubmitPage> self(this);
    // The timer is dropped if the page is destroyed first. A page that has ended but still exists
    // is caught by the isEnded test. An account that is not found leaves the current choice alone.
    QTimer::singleShot(kLoadDelayMs, this, [self, assetId] {
        if (!self || self->isEnded()) return;
        auto found = AssetDao().findById(Json(static_cast<std::int64_t>(assetId)));
        if (found) self->setAsset(found);
    });
}

void RefundSubmitPage::_loadSourceBill(qint64 billId) {
    QPointer<RefundSubmitPage> self(this);
    QTimer::singleShot(kLoadDelayMs, this, [self, billId] {
        if (!self || self->isEnded()) return;
        auto found = BillDao().findById(Json(static_cast<std::int64_t>(billId)));
        // Without the bill the form stays open, but _checkSourceBill stops every save.
        if (!found) return;
        self->_updateSourceBill(found);
        self->_refreshSourceRow();
        // The amount left to refund depends on the source bill, so the hint is refreshed once the
        // bill is known.
        self->_refreshMoneyHint();
    });
}

double RefundSubmitPage::remainingMoney() const {
    if (!_sourceBill) return 0;
    const double left = Decimal::sub(_sourceBill->money, _sourceBill->getTotalRefundMoney());
    // A bill of 100 with 30 refunded leaves 70; with 120 refunded the -20 becomes 0, and a save
    // with an empty amount field is then turned away.
    return left > 0 ? left : 0;
}

double RefundSubmitPage::getRefundMoney() const {
    const QString typed = _moneyField->text().trimmed();
    if (typed.isEmpty()) return remainingMoney();
    // Only a typed amount is rounded to two decimals here; the remaining amount is returned as
    // computed.
    return Decimal::round(VLMoneyFormatter::string2Double(typed), 2);
}

void RefundSubmitPage::setTime(const QDateTime& time) {
    _time = time;
    _refreshTimeText();
}

void RefundSubmitPage::setAsset(const std::optional<Asset>& asset) {
    _asset = asset;
    _refreshAccountText();
}

void RefundSubmitPage::setCurrencyValues(const CurrencyValues& values) {
    _currencyValues = values;
    // The field takes the confirmed source amount, not the target one, and a missing amount counts
    // as 0.
    _moneyField->setText(plainMoney(values.srcValue.value_or(0)));
}

bool RefundSubmitPage::_checkSourceBill() {
    if (_sourceBill) return true;
    functions::toast(S::of().refund_source_bill_not_found());
    return false;
}

bool RefundSubmitPage::_checkStillStored() {
    // Deleted since the form opened (from another window, or by a sync):
    // asking the server would refund, or edit, a bill the ledger dropped.
    const BillDao bills;
    // Needs a source bill, so _checkSourceBill must have passed before. A new refund looks up only
    // that bill, an edit looks up the refund as well.
    if (bills.findLive(_sourceBill->id) && (!_editBill || bills.findLive(_editBill->id))) return true;
    functions::toast(S::of().bill_deleted_already());
    return false;
}

// A conversion is needed when the source bill carries currency data or the account's currency is
// not the base. With base CNY, a plain bill passes with a CNY account or none, while a USD account
// needs confirmed values. If they are missing, the dialog opens and the save stops; confirming
// only fills the form, so the user presses save again.
bool RefundSubmitPage::_checkCurrency() {
    const QString base = UserApiConfigs::getBaseCurrency();
    const bool sourceHasCurrency = _sourceBill && _sourceBill->extra && _sourceBill->extra->curr;
    if (!sourceHasCurrency && (!_asset || _asset->getCurrency() == base)) return true;
    if (_currencyValues) return true;
    _showSetCurrencyDialog();
    return false;
}

void RefundSubmitPage::_showSetCurrencyDialog() {
    const QString base = UserApiConfigs::getBaseCurrency();
    CurrencyValues values;
    const auto& curr = _sourceBill && _sourceBill->extra ? _sourceBill->extra->curr : std::nullopt;
    // A source bill without a currency symbol of its own is taken to be in the base currency.
    values.srcSymbol = curr && curr->ss ? *curr->ss : base;
    values.srcValue = getRefundMoney();
    values.srcFeeOrCoupon = 0;
    // Without an account the target symbol stays unset.
    if (_asset) values.targetSymbol = _asset->getCurrency();
    values.targetValue = 0;
    values.baseValue = 0;
    values.baseSymbol = base;
    QPointer<RefundSubmitPage> self(this);
    // The dialog may answer after the page is gone, so the callback goes through a guarded
    // pointer.
    RefundRoutes::instance().convertCurrency(this, kRefundDialogType, _asset, values, [self](const CurrencyValues& v) {
        if (self) self->setCurrencyValues(v);
    });
}

// A blank remark, a missing account and a missing conversion leave their keys out, while images is
// always present. The billid key is sent only for an edit.
Json RefundSubmitPage::_buildValueMap(double money) const {
    Json v = Json::object();
    v["money"] = money;
    v["time"] = static_cast<std::int64_t>(_time.toSecsSinceEpoch());
    const QString remark = _remarkField->text().trimmed();
    if (!remark.isEmpty()) v["remark"] = remark.toStdString();
    if (_editBill) v["billid"] = static_cast<std::int64_t>(_editBill->id);
    if (_asset) v["assetid"] = static_cast<std::int64_t>(_asset->assetId);
    const auto keys = _imagePanel->getImageKeys();
    if (keys) {
        Json list = Json::array();
        for (const QString& k : *keys) list.push_back(k.toStdString());
        v["images"] = list;
    } else {
        // Having no key list is sent as null, distinct from an empty list.
        v["images"] = nullptr;
    }
    if (_currencyValues) v["currency"] = _currencyValues->toJson();
    return v;
}

// The order of the checks matters: the source bill is tested before the steps that dereference it,
// and the amount is settled before the conversion dialog starts from it.
void RefundSubmitPage::onSave() {
    if (_saving) return;
    if (!_signIn.checkSave()) return;
    if (!_checkSourceBill()) return;
    if (!_checkStillStored()) return;
    const double money = getRefundMoney();
    if (money <= 0) {
        _moneyField->setFocus();
        functions::toast(QStringLiteral("请输入退款金额"));
        return;
    }
    if (!_checkCurrency()) return;
    const Json value = _buildValueMap(money);
    if (!ImagePanelWidget::checkPrepared(_imagePanel)) return;
    // The form locks only after the last check, so a failed check leaves it ready for another try.
    _saving = true;
    _saveButton->setLoading(true);
    unawaited(_submit(this, AccountManager::userId(), _sourceBill->id, value, _editBill, _asset, money,
                      CurrencyValues::toCurrencyExtra(_currencyValues ? &*_currencyValues : nullptr),
                      _editBill.has_value()));
}

// Static, with its parameters by value, so the coroutine owns what it needs across each wait. The
// page may close meanwhile; it is reached only through self, which is tested before use.
QCoro::Task<> RefundSubmitPage::_submit(QPointer<RefundSubmitPage> self, QString uid, qint64 sourceId, Json value,
                                        std::optional<Bill> oldRefund, std::optional<Asset> account, double money,
                                        std::optional<CurrencyExtra> curr, bool editing) {
    // The claim is taken before the request, so the test after the wait can tell whether the user
    // who sent it is still the one signed in.
    const answer_store::Claim claim = answer_store::claimCopies(uid);
    const APIResult result = co_await BillAPI().refund(uid, sourceId, value);
    // Nothing was stored yet, so a failure only unlocks the form and the user can press save
    // again.
    if (!result.isSuccess()) {
        if (self) {
            self->_saving = false;
            self->_saveButton->setLoading(false);
        }
        co_return;
    }
    if (!answer_store::holds(claim)) {
        // The refund is the server's for a user who has left: nothing of it
        // is stored or told to whoever is signed in now.
        if (self) closeRoute(self);
        co_return;
    }
    const auto* answer = result.dataAs<std::vector<Bill>>();
    // An answer of another type gives an empty list, which is then handled as accepted but not
    // stored.
    const QList<Bill> bills = answer ? QList<Bill>(answer->begin(), answer->end()) : QList<Bill>();
    // The server already holds the refund: the local copy follows it
    // whether or not the form is still open. An answer without the refund
    // bill gives nothing to store (crediting the account alone would leave a
    // balance change without its bill).
    const std::optional<QList<Asset>> changed =
        bills.isEmpty() ? std::nullopt : refund_local::applyRefund(claim, bills, oldRefund, account, money, curr);
    if (!changed) {
        // Another press would refund twice: the form stays locked and
        // closes, and the refund and the balance come back from the server.
        qWarning() << "refund: accepted but not stored here";
        accepted_answer::announce({QStringLiteral("bill.main_refresh_force"), QStringLiteral("asset.refresh_force")});
        if (self) closeRoute(self);
        co_return;
    }
    // An empty list means the refund was stored but no account changed, unlike the missing value
    // handled above.
    if (!changed->isEmpty()) AssetDataHelper::announceChanges(*changed);
    EventBus& bus = EventBus::eventBus();
    // The second bill of the answer goes out with the event. A shorter answer sends no bill event,
    // but the local refresh still follows.
    if (bills.size() >= 2) bus.sendEvent(editing ? QStringLiteral("bill.edit") : QStringLiteral("bill.add"), bills.at(1));
    bus.sendEvent(QStringLiteral("bill.main_refresh_local"));
    co_await WidgetKit::refreshWidgetKit();
    // The page may have closed during the widget refresh, so the pointer is tested again.
    if (self) {
        self->_saving = false;
        closeRoute(self);
    }
}
