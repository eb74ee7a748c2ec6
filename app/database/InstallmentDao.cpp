#include "database/InstallmentDao.h"

#include "database/row_cells.h"

#include <QDate>
#include <QDateTime>

namespace {
namespace planrows {

// The plan table's columns, in the order of kPlanColumns.
enum PlanColumn {
    pId, pName, pUserid, pAssetid, pType, pStarttime, pUpdatetime, pCreatetime, pTotalcount, pCount, pTotalmoney,
    pTotalfee, pMoney, pFee, pStatus, pPackid, pIncount, pData, pColumns
};
constexpr std::array<const char*, pColumns> kPlanColumns = {
    "id",    "name",       "userid",   "assetid", "type",  "starttime", "updatetime", "createtime", "totalcount",
    "count", "totalmoney", "totalfee", "money",   "fee",   "status",    "packid",     "incount",    "data"};

// The plan templates and users of the rows read so far.
struct PlanMemory {
    rowcells::NestedMemo<InstallmentData> templates;
    rowcells::TextMemo user;
};

// One plan row as Installment::fromJson reads the row's JSON (the two must
// change together); false for a row left to that road. May throw as it does.
bool readPlan(sqlite3_stmt* st, const std::array<int, pColumns>& at, Installment& p,
              PlanMemory& memory) {
    std::optional<InstallmentData> data;
    if (!rowcells::optInt(st, at[pId], p.dataId) || !rowcells::optText(st, at[pName], p.name) ||
        !memory.user.opt(st, at[pUserid], p.userid) || !rowcells::optInt(st, at[pAssetid], p.assetid) ||
        !rowcells::optInt(st, at[pType], p.type) || !rowcells::optInt(st, at[pStarttime], p.startInSec) ||
        !rowcells::optInt(st, at[pCreatetime], p.createInSec) || !rowcells::optInt(st, at[pUpdatetime], p.updateInSec) ||
        !rowcells::optInt(st, at[pTotalcount], p.totalCount) || !rowcells::optInt(st, at[pCount], p.count) ||
        !rowcells::numberOrZero(st, at[pTotalmoney], p.totalMoney) ||
        !rowcells::numberOrZero(st, at[pTotalfee], p.totalFee) || !rowcells::numberOrZero(st, at[pMoney], p.money) ||
        !rowcells::numberOrZero(st, at[pFee], p.fee) || !rowcells::optInt(st, at[pStatus], p.status) ||
        !rowcells::optInt(st, at[pPackid], p.packId) || !rowcells::optInt(st, at[pIncount], p.inCount) ||
        !memory.templates.get(st, at[pData], InstallmentData::fromJson, data)) {
        return false;
    }
    if (data) p.data = std::move(data);
    return true;
}

}  // namespace planrows
}  // namespace

QList<Installment> InstallmentDao::listByUser(const QString& userId) const {
    // Straight from the cells where every row allows it: building each row's
    // JSON first is most of the cost of a long list.
    const QStringList byUser{QStringLiteral("userid")};
    QList<Installment> plans;
    if (_readRows(byUser, {userId}, {}, true,
                  rowcells::collectInto<planrows::PlanMemory>(plans, planrows::kPlanColumns,
                                                                                planrows::readPlan)))
        return plans;
    return listAll(byUser, {userId}).value_or(QList<Installment>());
}

QList<Installment> InstallmentDao::listByAsset(const QString& userId, qint64 assetId) const {
    return listAll(QStringList{QStringLiteral("userid"), QStringLiteral("assetid")}, {userId, assetId})
        .value_or(QList<Installment>());
}

QList<Installment> InstallmentDao::listByYear(const QString& userId, int year) const {
    const qint64 start = QDate(year, 1, 1).startOfDay().toSecsSinceEpoch();
    const qint64 end = QDate(year + 1, 1, 1).startOfDay().toSecsSinceEpoch();
    return listAll(QStringList{QStringLiteral("userid=?"), QStringLiteral("starttime>=?"), QStringLiteral("starttime<?")},
                   {userId, start, end}, {}, false)
        .value_or(QList<Installment>());
}
