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

// The type an edited or new bill is stored with.
qint64 storedType(const SaveInput& in) {
    const int t = in.billType;
    if (isTransferRoad(t)) return in.creditRepay ? Bill::TYPE_REPAY : Bill::TYPE_TRANSFER;
    if (!in.editBill) return t;
    const qint64 old = in.editBill->type;
    const bool spendKind = old == Bill::TYPE_SPEND || old == Bill::TYPE_BAOXIAO;
    if (spendKind && (t == Bill::TYPE_SPEND || t == Bill::TYPE_BAOXIAO)) return t;
    return old;
}

// The fields every saved bill gets from the screen.
Bill buildBill(const SaveInput& in, double total, double f, const std::optional<CurrencyExtra>& curr) {
    const qint64 now = Clock::nowSec();
    Bill bill;
    if (in.editBill) {
        bill = *in.editBill;
    } else {
        bill.id = functions::generateId();
        bill.userid = AccountManager::userId();
        bill.createtime = now;
    }
    bill.type = storedType(in);
    bill.updatetime = now;
    bill.bookId = in.bookId;
    const QString remark = in.remark.trimmed();
    bill.remark = remark.isEmpty() ? std::nullopt : std::optional<QString>(remark);
    bill.money = f == 0 ? total : Decimal::sub(total, std::fabs(f));
    if (curr && in.outAsset && curr->tv && in.outAsset->getCurrency() == curr->ts) bill.money = *curr->tv;
    bill.setCurrencyExtra(curr);
    if (!bill.extra) bill.extra = BillExtra{};
    bill.status = Bill::STATUS_CHANGED;
    const QDateTime when = in.time.isValid() ? in.time : Clock::now();
    bill.time = when.toSecsSinceEpoch();
    if (in.images) bill.images = in.images->isEmpty() ? std::nullopt : in.images;
    bill.setFlag(in.flag);
    bill.setFeeOrCoupon(f);
    return bill;
}

// Writes the bill and its balances: the stored version of an edited bill is
// taken off its accounts and the new one put on, through one set of cached
// accounts, so a bill that stays on one account moves it by the difference.
// An edit of a bill the ledger no longer holds writes nothing: it would
// bring the bill back as a new one and charge it again.
std::optional<QList<Asset>> writeBill(const Bill& bill, bool editing, bool& gone) {
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return std::nullopt;
    DbTransaction tx(*db);
    if (!tx.ok()) return std::nullopt;
    try {
        const BillDao bills;
        AssetCache cache;
        if (editing) {
            const auto stored = bills.findLive(bill.id);
            if (!stored) {
                gone = true;
                return std::nullopt;
            }
            AssetDataHelper::applyBillEffect(*stored, cache, true);
        }
        if (!bills.insertOrReplace(bill)) {
            qWarning() << "bill" << bill.id << "could not be saved";
            return std::nullopt;
        }
        AssetDataHelper::applyBillEffect(bill, cache);
        if (!editing && bill.type == Bill::TYPE_REPAY) {
            if (Asset* card = cache.get(bill.targetid); card && card->lastPayTime.value_or(-1) < bill.time)
                card->lastPayTime = bill.time;
        }
        QList<Asset> changed = cache.save();
        if (!tx.commit()) return std::nullopt;
        return changed;
    } catch (const std::exception& e) {
        qWarning() << "bill" << bill.id << "could not be saved:" << e.what();
        return std::nullopt;
    }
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
    const auto curr = CurrencyValues::getCurrencyExtra(t, out, in.currency ? &*in.currency : nullptr,
                                                       UserApiConfigs::getBaseCurrency());
    Bill bill = buildBill(in, total, f, curr);
    if (isSpendRoad(t)) {
        // A screen opened before the sync exchanged a category made here
        // for the server's still offers the old one: the bill files under
        // the user's server category at once, where every list looks.
        const Category category = CategoryDao().filedUnder(AccountManager::userId(), *in.category);
        bill.cateid = category.id;
        bill.category = category;
        bill.bookId = ChooseCategoryNotifier::bookOf(category);
        bill.setAsset(out);
    } else {
        bill.setTransfer(*in.outAsset, *in.inAsset);
    }

    SaveResult r;
    bool gone = false;
    const auto changed = writeBill(bill, in.editBill.has_value(), gone);
    if (gone) return refused(s.bill_deleted_already(), false);
    if (!changed) return r;
    r.outcome = Outcome::Saved;
    r.bill = std::move(bill);
    r.changed = *changed;
    return r;
}

}  // namespace bill_save
