#pragma once

#include "bean/Bill.h"
#include "core/json.h"
#include "core/network/CommonRequest.h"
#include "core/network/api/APIResult.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

class BaseFilter;
class BookFilter;
class DateFilter;
class MoneyFilter;
class TypesFilter;

// The operations of the server's bill area (and the export fetch). Every
// operation takes the signed-in user's id, or the empty text when nobody is
// signed in, and yields the APIResult of one request; a failure has already
// been shown. The class holds no state: create one where it is needed.
class BillAPI {
public:
    // The month list of a book; data is a MonthBillList. It also carries the
    // bills changed and deleted here (apply the answer's syncResult with
    // DataSyncer::applySyncResult and the set that was sent) and, when asked
    // for, the month's budgets.
    QCoro::Task<APIResult> list(const QString& uid, qint64 bookId, int year, int month,
                                const std::optional<QString>& range, const std::optional<QList<Bill>>& changed,
                                const std::optional<QList<Bill>>& deleted, bool withBudget) const;

    // The same with the changed bills already written by billsToJsonText
    // (empty: none changed), as whoever gathers a long list writes it: slice
    // by slice. Data is the answer as it is stored, a MonthBillAnswer, read
    // as a worker job: a month can hold thousands of bills.
    QCoro::Task<APIResult> listPrepared(const QString& uid, qint64 bookId, int year, int month,
                                        const std::optional<QString>& range, const QString& changeListJson,
                                        const QList<Bill>& deleted, bool withBudget) const;

    // Sends every bill changed or deleted here; data is a SyncDataAll.
    QCoro::Task<APIResult> syncAll(const QString& uid, const QList<Bill>& changed, const QList<Bill>& deleted) const;
    // The same with the changed bills already written, as for listPrepared.
    QCoro::Task<APIResult> syncAllPrepared(const QString& uid, const QString& changeListJson,
                                           const QList<Bill>& deleted) const;

    // Reimbursable bills: kind 1 reimbursed, 0 not yet; `timeCursor` is now
    // (ms) for the first page, then the time of the last bill received.
    QCoro::Task<APIResult> listBaoXiao(const QString& uid, qint64 bookId, int kind, qint64 timeCursor) const;
    // `amounts` maps each bill id (text) to its share of the reimbursed sum;
    // `assetId` -1 when no account receives it.
    QCoro::Task<APIResult> baoxiaoV3(const QString& uid, qint64 assetId, const Json& amounts,
                                     const std::optional<QDateTime>& bxDate) const;
    // `billIds`: the JSON text of the array of the bills' ids.
    QCoro::Task<APIResult> unBaoXiao(const QString& uid, const QString& billIds) const;

    QCoro::Task<APIResult> listByCategory(const QString& uid, qint64 cateId, const DateFilter& date,
                                          const std::optional<QString>& range) const;
    QCoro::Task<APIResult> listByParentCategory(const QString& uid, qint64 cateId, const DateFilter& date,
                                                const std::optional<QString>& range) const;
    QCoro::Task<APIResult> listByAsset(const QString& uid, qint64 assetId, int page) const;
    // `packKind`: "installment" or "repeattask".
    QCoro::Task<APIResult> listByPack(const QString& uid, qint64 packId, int page, const QString& packKind) const;
    QCoro::Task<APIResult> search(const QString& uid, qint64 timeCursor, const QString& keyword,
                                  const DateFilter& date, const MoneyFilter* money, const TypesFilter* types,
                                  const BookFilter* books) const;
    // `withFee` true: bills with a fee; false: bills with a discount.
    QCoro::Task<APIResult> listbyFee(const QString& uid, const DateFilter* date, const BookFilter* books,
                                     bool withFee) const;
    QCoro::Task<APIResult> listbyType(const QString& uid, const DateFilter* date, const BookFilter& books,
                                      qint64 billType) const;
    QCoro::Task<APIResult> listByDay(const QString& uid, const DateFilter& date, const BookFilter* books) const;
    QCoro::Task<APIResult> listByMember(const QString& uid, const QString& memberId, const BookFilter& books,
                                        const DateFilter& date) const;
    // `refund`: the refund form's object.
    QCoro::Task<APIResult> refund(const QString& uid, qint64 billId, const Json& refund) const;
    // One page of the export; `bookId` -1 for all books.
    QCoro::Task<APIResult> fetchList(const QString& uid, qint64 bookId, const std::vector<const BaseFilter*>& filters,
                                     int page) const;

    // The "syncall" value: {"bills":{"changelist":"<JSON text of the bills>",
    // "dellist":[ids]}}, each list only when it has bills.
    static QString buildSyncValue(const QList<Bill>& changed, const QList<Bill>& deleted);
    static QString buildSyncValue(const QString& changeListJson, const QList<Bill>& deleted);
    // The JSON text of the bills' server objects.
    static QString billsToJsonText(const QList<Bill>& bills);
    // The search's "flts" object text.
    static QString buildSearchFilters(const DateFilter& date, const MoneyFilter* money, const TypesFilter* types,
                                      const BookFilter* books);

private:
    QCoro::Task<APIResult> _listByCategory(const QString& act, const QString& uid, qint64 cateId,
                                           const DateFilter& date, const std::optional<QString>& range) const;
};
