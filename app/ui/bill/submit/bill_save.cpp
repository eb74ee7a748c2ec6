#include "ui/bill/submit/bill_save.h"

#include "account/AccountManager.h"
#include "core/Clock.h"
#include "core/UserApiConfigs.h"
#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "database/BillDao.h"
#include "database/CategoryDao.h"
#include "generated/l10n.h"
#include "ui/asset/AssetDataHelper.h"
#include "ui/bill/bill_handler.h"
#include "ui/bill/category/ChooseCategoryState.h"
#include "ui/bill/widget/CalculatePanelState.h"
#include "utils/functions.h"
#include "utils/money/Decimal.h"

#include <QDebug>
#include <cmath>
#include <exception>

namespace bill_save {

namespace {

// Amounts compared to the cent, never as binary fractions.
qint64 centsOf(double value) { return std::llround(value * 100.0); }

bool isSpendRoad(int t) { return t == Bill::TYPE_SPEND || t == Bill::TYPE_INCOME || t == Bill::TYPE_BAOXIAO; }
bool isTransferRoad(int t) { return Bill::isAllTransfer(t); }

SaveResult refused(QString message, bool red) {
    SaveResult r;
    r.outcome = Outcome::Refused;
    r.message = std::move(message);
    r.red = red;
    return r;
}

std::optional<SaveResult> checkFeeOrCoupon(double total, double f) {
    const S s = S::of();
    if (f > 0 && centsOf(total) < centsOf(f)) return refused(s.bill_fee_can_not_than_total_money(), false);
    if (f < 0 && centsOf(total) < centsOf(-f)) return refused(s.bill_coupon_can_not_than_total_money(), false);
    return std::nullopt;
}

std::optional<SaveResult> checkConversion(const SaveInput& in) {
    const Asset* from = in.outAsset ? &*in.outAsset : nullptr;
    const Asset* to = in.inAsset ? &*in.inAsset : nullptr;
    if (!CurrencyValues::needConvert(in.billType, from, to, in.currency ? &*in.currency : nullptr))
        return std::nullopt;
    SaveResult r;
    r.outcome = Outcome::NeedsConversion;
    if (from) r.currency = from->getCurrency();
    return r;
}

// What the form sets on the bill, worked out before the bill is written.
struct FormFields {
    const SaveInput& in;
    double total = 0;
    // The fee (positive) or coupon (negative).
    double f = 0;
    std::optional<CurrencyExtra> curr;
    // The category the bill files under (spending, income, reimbursable
    // spending; none for transfers).
    std::optional<Category> category;
};

// The type a bill is stored with; `stored` is the type the ledger holds for
// an edited bill.
qint64 storedType(const SaveInput& in, std::optional<qint64> stored) {
    const int t = in.billType;
    if (isTransferRoad(t)) return in.creditRepay ? Bill::TYPE_REPAY : Bill::TYPE_TRANSFER;
    if (!stored) return t;
    const bool spendKind = *stored == Bill::TYPE_SPEND || *stored == Bill::TYPE_BAOXIAO;
    if (spendKind && (t == Bill::TYPE_SPEND || t == Bill::TYPE_BAOXIAO)) return t;
    return *stored;
}

Bill newBill(qint64 now) {
    Bill bill;
    bill.id = functions::generateId();
    bill.userid = AccountManager::userId();
    bill.createtime = now;
    return bill;
}

// Writes the fields the form edits onto the bill: a new one, or the stored
// row of an edited one, whose other fields (refunds, reimbursement, links,
// what the server wrote) stay as recorded, whatever was recorded after the
// form took its copy.
void applyForm(Bill& bill, const FormFields& form, bool editing, qint64 now) {
    const SaveInput& in = form.in;
    bill.type = storedType(in, editing ? std::optional<qint64>(bill.type) : std::nullopt);
    bill.updatetime = now;
    bill.bookId = in.bookId;
    const QString remark = in.remark.trimmed();
    bill.remark = remark.isEmpty() ? std::nullopt : std::optional<QString>(remark);
    bill.money = form.f == 0 ? form.total : Decimal::sub(form.total, std::fabs(form.f));
    const auto& curr = form.curr;
    if (curr && in.outAsset && curr->tv && in.outAsset->getCurrency() == curr->ts) bill.money = *curr->tv;
    bill.setCurrencyExtra(curr);
    if (!bill.extra) bill.extra = BillExtra{};
    bill.status = Bill::STATUS_CHANGED;
    const QDateTime when = in.time.isValid() ? in.time : Clock::now();
    bill.time = when.toSecsSinceEpoch();
    if (in.images) bill.images = in.images->isEmpty() ? std::nullopt : in.images;
    bill.setFlag(in.flag);
    bill.setFeeOrCoupon(form.f);
    if (isSpendRoad(in.billType)) {
        bill.cateid = form.category->id;
        bill.category = form.category;
        bill.bookId = ChooseCategoryNotifier::bookOf(*form.category);
        bill.setAsset(in.outAsset ? &*in.outAsset : nullptr);
    } else {
        bill.setTransfer(*in.outAsset, *in.inAsset);
    }
}

// Why the edit may not be saved over the bill as the ledger holds it: the
// rules that refuse opening its editor, and a refunded bill made
// reimbursable (a refund belongs to plain spending).
std::optional<QString> refusalOf(const Bill& stored, qint64 type) {
    if (auto refusal = bill_handler::editRefusal(stored)) return refusal;
    if (type == Bill::TYPE_BAOXIAO && stored.hasRefunded()) return QStringLiteral("已退款的账单，不能标记为报销");
    return std::nullopt;
}

// Nothing was stored, right after the write that failed in `tx`.
SaveResult failed(const DbTransaction& tx) {
    SaveResult r;
    r.diskFull = tx.refusedForSpace();
    return r;
}

// Writes the bill and its balances in one transaction. An edit starts from
// the stored row read here, never the form's copy: its version is taken off
// its accounts and the edited one put on, through one set of cached
// accounts, so a bill that stays on one account moves it by the difference.
// An edit of a bill the ledger no longer holds writes nothing: it would
// bring the bill back as a new one and charge it again.
SaveResult writeBill(const FormFields& form) {
    SaveResult r;
    const bool editing = form.in.editBill.has_value();
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return r;
    DbTransaction tx(*db);
    if (!tx.ok()) return r;
    const qint64 now = Clock::nowSec();
    Bill bill;
    try {
        const BillDao bills;
        AssetCache cache;
        if (editing) {
            const auto stored = bills.findLive(form.in.editBill->id);
            if (!stored) return refused(S::of().bill_deleted_already(), false);
            if (auto why = refusalOf(*stored, storedType(form.in, stored->type))) return refused(*why, false);
            AssetDataHelper::applyBillEffect(*stored, cache, true);
            bill = *stored;
        } else {
            bill = newBill(now);
        }
        applyForm(bill, form, editing, now);
        if (!bills.insertOrReplace(bill)) {
            qWarning() << "bill" << bill.id << "could not be saved";
            return failed(tx);
        }
        AssetDataHelper::applyBillEffect(bill, cache);
        if (!editing && bill.type == Bill::TYPE_REPAY) {
            if (Asset* card = cache.get(bill.targetid); card && card->lastPayTime.value_or(-1) < bill.time)
                card->lastPayTime = bill.time;
        }
        // The bill is unsent now: an edit may have taken it off an account
        // it no longer names.
        r.changed = cache.save({bill.id});
        if (!tx.commit()) return failed(tx);
    } catch (const std::exception& e) {
        qWarning() << "bill" << bill.id << "could not be saved:" << e.what();
        return failed(tx);
    }
    r.outcome = Outcome::Saved;
    r.bill = std::move(bill);
    return r;
}

}  // namespace

double getFeeOrCoupon(int billType, const QString& feeText, const QString& couponText) {
    if (isTransferRoad(billType)) {
        const double fee = CalculatePanelState::calculateValue(feeText);
        if (fee > 0) return fee;
    }
    if (billType != Bill::TYPE_INCOME) {
        const double coupon = CalculatePanelState::calculateValue(couponText);
        if (coupon > 0) return -coupon;
    }
    return 0;
}

SaveResult save(const SaveInput& in) {
    if (!in.signIn.lasts()) return refused(SignInScope::refusal(), false);
    const S s = S::of();
    const int t = in.billType;
    const double total = CalculatePanelState::calculateValue(in.moneyText);
    if (centsOf(total) <= 0) return refused(isTransferRoad(t) ? QStringLiteral("请输入转出金额") : s.alert_no_money(), true);
    if (!isSpendRoad(t) && !isTransferRoad(t)) return refused(QStringLiteral("不支持的账单类型"), true);

    if (isSpendRoad(t)) {
        if (!in.category) return refused(QStringLiteral("请选择一个分类"), true);
    } else {
        if (!in.outAsset) return refused(s.error_no_transfer_out_asset(), false);
        if (!in.inAsset) return refused(s.error_no_transfer_in_asset(), false);
        if (in.outAsset->assetId == in.inAsset->assetId) return refused(s.transfer_asset_can_not_same(), false);
    }
    if (auto r = checkConversion(in)) return *r;
    const double f = getFeeOrCoupon(t, in.feeText, in.couponText);
    if (auto r = checkFeeOrCoupon(total, f)) return *r;

    const Asset* out = in.outAsset ? &*in.outAsset : nullptr;
    FormFields form{in, total, f, CurrencyValues::getCurrencyExtra(t, out, in.currency ? &*in.currency : nullptr,
                                                                  UserApiConfigs::getBaseCurrency()),
                    std::nullopt};
    // A screen opened before the sync exchanged a category made here for
    // the server's still offers the old one: the bill files under the
    // user's server category at once, where every list looks.
    if (isSpendRoad(t)) form.category = CategoryDao().filedUnder(AccountManager::userId(), *in.category);
    return writeBill(form);
}

}  // namespace bill_save
