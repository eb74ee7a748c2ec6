#pragma once

#include "bean/BillExtra.h"
#include "bean/Category.h"
#include "bean/IBean.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <optional>

class Asset;

// One bill of an account book.
//
// Types: 0 spending, 1 income, 2 transfer, 3 credit-card repayment,
// 4 debt collection, 5 reimbursable spending, 6 borrowing in, 7 lending out,
// 9 debt repayment, 10 interest expense, 11 interest income, 20 refund.
// Status: 0 deleted here and not yet synchronised, 1 synchronised,
// 2 new or changed here.
class Bill : public IBean {
public:
    static constexpr qint64 TYPE_SPEND = 0;
    static constexpr qint64 TYPE_INCOME = 1;
    static constexpr qint64 TYPE_TRANSFER = 2;
    static constexpr qint64 TYPE_REPAY = 3;
    static constexpr qint64 TYPE_DEBT_COLLECT = 4;
    static constexpr qint64 TYPE_BAOXIAO = 5;
    static constexpr qint64 TYPE_BORROW_IN = 6;
    static constexpr qint64 TYPE_LEND_OUT = 7;
    static constexpr qint64 TYPE_DEBT_REPAY = 9;
    static constexpr qint64 TYPE_INTEREST_EXPENSE = 10;
    static constexpr qint64 TYPE_INTEREST_INCOME = 11;
    static constexpr qint64 TYPE_REFUND = 20;

    static constexpr qint64 STATUS_DELETED = 0;
    static constexpr qint64 STATUS_SYNCED = 1;
    static constexpr qint64 STATUS_CHANGED = 2;

    // The fields every sum and row reads come first and together (the
    // first two cache lines, then the extra record's and the category's
    // leading fields): a walk over a year of bills then fetches about half
    // of each large record instead of nearly all of it.
    qint64 id = -1;
    QString userid;
    // -1: the local default book.
    qint64 bookId = -1;
    qint64 type = TYPE_SPEND;
    double money = 0.0;
    qint64 status = STATUS_CHANGED;
    std::optional<qint64> cateid;
    // Seconds since the epoch.
    qint64 time = 0;
    std::optional<QString> userName;
    std::optional<BillExtra> extra;
    // Attached for display; not part of the row.
    std::optional<Category> category;
    std::optional<QString> remark;
    qint64 createtime = 0;
    qint64 updatetime = 0;
    // Account ids (-1 none); their roles depend on the type.
    qint64 assetid = -1;
    qint64 fromid = -1;
    qint64 targetid = -1;
    // Account text shown with the bill ("from->to" for a transfer).
    std::optional<QString> descinfo;
    // Set by the bill lists on the last bill of each group.
    bool lastInGroup = false;
    std::optional<QString> fromact;
    std::optional<QString> targetact;
    // Batch the bill was made in (import, installment, recurring task); -1 none.
    qint64 packId = -1;
    std::optional<QStringList> images;
    // Origin: 0 by hand, 120 a recurring task, 121 an installment plan.
    qint64 platform = 0;
    std::optional<QString> bookName;

    // Asks the memory ahead for the parts of a bill the sums read (a hint
    // only): the leading fields, the extra record's and the category's
    // leading fields and where each says whether it is there. Written out
    // inline: a call to a function that only hints is dropped by the
    // compiler, which sees no effect to keep.
    static Q_ALWAYS_INLINE void prefetchSummedParts(const Bill* bill) {
        const char* start = reinterpret_cast<const char*>(bill);
        const char* extra = reinterpret_cast<const char*>(&bill->extra);
        const char* category = reinterpret_cast<const char*>(&bill->category);
        __builtin_prefetch(start);
        __builtin_prefetch(start + 64);
        __builtin_prefetch(extra);
        __builtin_prefetch(extra + sizeof(bill->extra) - 1);
        __builtin_prefetch(category + 56);
        __builtin_prefetch(category + sizeof(bill->category) - 1);
    }

    // Nothing for no object.
    static std::optional<Bill> fromJson(const Json& json);
    Json toJson() const override { return write(false); }
    Json toDbJson() const override { return write(true); }
    Json dbID() const override { return Json(static_cast<std::int64_t>(id)); }

    // A new bill made on this device: a local id, status 2, created now.
    static Bill newInstance(const QString& userId, qint64 type, const std::optional<QString>& remark, double money,
                            qint64 timeSec, const std::optional<QStringList>& images);

    bool hasImages() const { return images && !images->isEmpty(); }

    bool isAllSpend() const { return type == TYPE_SPEND || type == TYPE_INTEREST_EXPENSE; }
    bool isAllIncome() const { return type == TYPE_INCOME || type == TYPE_INTEREST_INCOME; }
    static bool isAllTransfer(qint64 type) { return type == TYPE_TRANSFER || type == TYPE_REPAY; }

    static QString getBillTitle(qint64 type, bool withCategory, const std::optional<Category>& category = std::nullopt);
    QString getTitle(bool withCategory = true) const { return getBillTitle(type, withCategory, category); }

    void setAsset(const Asset* asset);
    void setTransfer(const Asset& from, const Asset& to);
    // The debt record (the debt or loan account) and the money account of a
    // debt bill; -1 for other types.
    qint64 getDebtCurrentAssetId() const;
    qint64 getDebtAboutAssetId() const;
    void setDebtCurrentAsset(const Asset* asset);
    void setDebtAboutAsset(const Asset* asset);

    bool hasBaoxiaoed() const;
    bool hasCustomeBaoxiaoMoney() const;
    double getBaoXiaoedMoney() const;
    qint64 getBaoxiaoAssetId() const;
    void markBaoxiao(const Asset* account, const std::optional<QDateTime>& when, std::optional<double> amount);
    void markUnBaoxiao();

    bool isNotCount() const { return extra && extra->isHasFlag(BillExtra::FLAG_NOT_COUNT); }
    bool isNotBudget() const { return extra && extra->isHasFlag(BillExtra::FLAG_NOT_BUDGET); }
    void setFlag(qint64 flag);
    void setFeeOrCoupon(double amount);
    void setCurrencyExtra(const std::optional<CurrencyExtra>& curr);
    bool hasRefunded() const { return extra && extra->hasRefunded(); }
    double getTotalRefundMoney() const { return extra ? extra->getTotalRefundMoney() : 0.0; }

    // Amounts as the statistics count them, in the base currency.
    double getMoneyInBase() const;
    // The same against a base currency the caller read once: a walk over
    // many bills then does not look the setting up for every bill.
    double getMoneyInBase(const QString& baseCurrency) const {
        // Most bills carry no currency record: answered here, without a call.
        if (!extra || !extra->curr || !extra->curr->bs) return money;
        return moneyInBase(baseCurrency);
    }
    // Both answered here for the bills without a fee or refund (most), as
    // the statistics ask for every bill.
    double getTransFeeForStat() const {
        if (!extra || !extra->transfee || *extra->transfee == 0) return 0.0;
        return transFeeInBase();
    }
    double getTotalRefundMoneyForStat() const {
        if (!extra) return 0.0;
        const double total = extra->getTotalRefundMoney();
        return total <= 0 ? total : refundInBase(total);
    }
    // The amount shown as the bill's total (none: a currency record without
    // a source amount).
    std::optional<double> getBillTotalMoney() const;

    // Address of a bill image; small selects the preview size. An empty
    // address stands for a picture that cannot be shown.
    static QString getImageUrls(const std::optional<QString>& name, bool small);
    // Every address a bill image may have been shown from, and so cached
    // under: both sizes on each image host, or its own full address.
    static QStringList getImageAddresses(const QString& name);

    static bool isOtherUserBill(const Bill* bill);
    // Latest first.
    static void sortByTime(QList<Bill>& bills);
    // Largest first; equal amounts latest first.
    static void sortByMoney(QList<Bill>& bills);

    // Bills are the same bill when their ids match.
    bool operator==(const Bill& other) const { return id == other.id; }

private:
    Json write(bool forDb) const;
    BillExtra& ensureExtra();
    // Ratio of the base amount to the source amount of the currency record,
    // or nothing when the source amount cannot carry one.
    std::optional<double> baseRatio() const;
    // getMoneyInBase for a bill with a currency code.
    double moneyInBase(const QString& baseCurrency) const;
    // The fee, and a refund total above 0, in the base currency.
    double transFeeInBase() const;
    double refundInBase(double total) const;
};
