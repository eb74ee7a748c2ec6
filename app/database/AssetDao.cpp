#include "database/AssetDao.h"
#include "database/like_pattern.h"

#include "bean/whole_number.h"
#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "core/database/SqlExec.h"
#include "database/InstallmentDao.h"
#include "database/row_cells.h"

#include <QDebug>
#include <QHash>

namespace {
namespace assetrows {

// The account table's columns, in the order of kAssetColumns.
enum AssetColumn {
    aId, aUserid, aName, aIcon, aColor, aMoney, aIncount, aType, aStype, aCredit, aCreatetime, aStatus, aExtra,
    aLoan, aSort, aLastpaytime, aCurrency, aColumns
};
constexpr std::array<const char*, aColumns> kAssetColumns = {
    "id",    "userid", "name",       "icon",   "color", "money", "incount", "type",        "stype",
    "credit", "createtime", "status", "extra", "loan",  "sort",  "lastpaytime", "currency"};

// The nested records and repeated texts of the rows read so far, by column.
struct AssetMemory {
    rowcells::NestedMemo<CreditInfo> credit;
    rowcells::NestedMemo<LoanInfo> loan;
    rowcells::NestedMemo<AssetExtra> extra;
    rowcells::TextMemo user, icon, color, currency;
};

// A nested record (CreditInfo, LoanInfo, AssetExtra) of a text cell.
template <typename T>
bool readNestedCell(sqlite3_stmt* st, int c, rowcells::NestedMemo<T>& memo, std::optional<T>& out) {
    return memo.get(st, c, [](const Json& map) { return std::optional<T>(T::fromJson(map)); }, out);
}

// One account row as Asset::fromJson reads the row's JSON (the two must
// change together); false for a row left to that road. May throw as it does.
bool readAsset(sqlite3_stmt* st, const std::array<int, aColumns>& at, Asset& a, AssetMemory& memory) {
    qint64 sort = 0, lastPay = -1;
    const bool ok =
        readNestedCell(st, at[aCredit], memory.credit, a.creditInfo) &&
        readNestedCell(st, at[aLoan], memory.loan, a.loanInfo) &&
        readNestedCell(st, at[aExtra], memory.extra, a.extra) && rowcells::strictInt(st, at[aId], a.assetId) &&
        memory.user.strict(st, at[aUserid], a.userid) && rowcells::strictInt(st, at[aType], a.type) &&
        rowcells::strictInt(st, at[aStype], a.stype) && rowcells::optText(st, at[aName], a.name) &&
        memory.icon.opt(st, at[aIcon], a.icon) && memory.color.opt(st, at[aColor], a.color) &&
        memory.currency.opt(st, at[aCurrency], a.currency) && rowcells::optInt(st, at[aCreatetime], a.createtime) &&
        rowcells::intOr(st, at[aIncount], 1, a.incount) &&
        rowcells::intOr(st, at[aStatus], Asset::STATUS_SHOWN, a.status) && rowcells::intOr(st, at[aSort], 0, sort) &&
        rowcells::intOr(st, at[aLastpaytime], -1, lastPay) && rowcells::strictNumber(st, at[aMoney], a.money);
    a.sort = sort;
    a.lastPayTime = lastPay;
    return ok;
}

}  // namespace assetrows

}  // namespace

bool AssetDao::beforeUpdate(const Json& stored, Json& columns) const {
    const Json& kept = stored.contains("lastpaytime") ? stored["lastpaytime"] : Json();
    const qint64 time = wholeNumberOf(kept).value_or(-1);
    if (time > 0) {
        qDebug() << "========== 更换 beforeUpdate lastPayTime=" << time;
        columns["lastpaytime"] = time;
    }
    return true;
}

bool AssetDao::savePreviewList(const QString& userId, const QList<Asset>& assets, qint64 status,
                               bool keepDebtLoan) const {
    auto* db = _db();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    // The rows are deleted before the new ones are written, so beforeUpdate
    // cannot keep the stored payment times: carry them over first.
    QList<Asset> list = assets;
    for (auto& a : list) {
        // The list is the user's: filed under that user, the next
        // replacement covers every row this one writes.
        a.userid = userId;
        if (a.type != Asset::TYPE_CREDIT) continue;
        if (const auto stored = findItemById(a.dbID())) {
            const Json& t = stored->contains("lastpaytime") ? (*stored)["lastpaytime"] : Json();
            a.lastPayTime = wholeNumberOf(t).value_or(-1);
        }
    }
    QStringList terms{QStringLiteral("userid"), QStringLiteral("status")};
    QVariantList args{userId, status};
    if (keepDebtLoan) {
        terms << QStringLiteral("type!");
        args << Asset::TYPE_DEBT;
    }
    const auto deleted = deleteAll(terms, args);
    if (!deleted) return false;
    qDebug() << "=========删除Asset " << *deleted;
    QList<Installment> plans;
    for (const auto& a : list) {
        if (a.installmentList) plans.append(*a.installmentList);
    }
    if (!saveAll(list)) return false;
    if (!plans.isEmpty() && !InstallmentDao().saveAll(plans)) return false;
    return tx.commit();
}

void AssetDao::_attachInstallments(Asset& asset) const {
    asset.installmentList = InstallmentDao().listByAsset(asset.userid, asset.assetId);
}

QList<Asset> AssetDao::listAllAssets(const QString& userId, qint64 status, bool includeDebtLoan) const {
    QStringList terms{QStringLiteral("userid")};
    QVariantList args{userId};
    if (!includeDebtLoan) {
        terms << QStringLiteral("type!");
        args << Asset::TYPE_DEBT;
    }
    if (status >= 0) {
        terms << QStringLiteral("status");
        args << status;
    }
    // Straight from the cells where every row allows it: building each row's
    // JSON first is most of the cost of a long list.
    const std::vector<OrderByCol> byType{{QStringLiteral("type")}};
    QList<Asset> list;
    list.reserve(_countRows(terms, args, true));
    if (!_readRows(terms, args, byType, true,
                   rowcells::collectInto<assetrows::AssetMemory>(list, assetrows::kAssetColumns, assetrows::readAsset)))
        list = listAll(terms, args, byType).value_or(QList<Asset>());
    // The user's plans in one query rather than one per card; each card
    // gets its own in stored order, as a query by card would give them.
    QHash<qint64, QList<Installment>> plans;
    bool anyCredit = false;
    for (const auto& a : std::as_const(list)) anyCredit = anyCredit || a.type == Asset::TYPE_CREDIT;
    if (anyCredit) {
        for (Installment& p : InstallmentDao().listByUser(userId)) {
            const qint64 assetId = p.assetid.value_or(-1);
            plans[assetId].append(std::move(p));
        }
    }
    for (auto& a : list) {
        if (a.type == Asset::TYPE_CREDIT) a.installmentList = plans.value(a.assetId);
    }
    return list;
}

QList<Asset> AssetDao::listDebtLoan(const QString& userId, bool debts, bool finished) const {
    return listAll(QStringList{QStringLiteral("userid"), QStringLiteral("type"), QStringLiteral("stype"),
                               QStringLiteral("status")},
                   {userId, Asset::TYPE_DEBT, debts ? Asset::STYPE_BORROWED : Asset::STYPE_LENT,
                    finished ? Asset::STATUS_FINISHED : Asset::STATUS_SHOWN},
                   {{QStringLiteral("sort")}, {QStringLiteral("createtime"), false}})
        .value_or(QList<Asset>());
}

std::optional<Asset> AssetDao::findById(const Json& id) const {
    if (!id.is_number() || id.get<qint64>() < 1) return std::nullopt;
    auto asset = BaseDao<Asset>::findById(id);
    if (asset && asset->type == Asset::TYPE_CREDIT) _attachInstallments(*asset);
    return asset;
}

bool AssetDao::reOrder(const QString& userId, const QList<qint64>& assetIds) const {
    return _setPlaces(assetIds, QStringLiteral("userid=?"), {userId});
}

QList<Asset> AssetDao::listBySType(const QString& userId, qint64 stype) const {
    return listAll(QStringList{QStringLiteral("userid"), QStringLiteral("stype")}, {userId, stype})
        .value_or(QList<Asset>());
}

QList<Bank> BankDao::search(const QString& text) const {
    const QString pattern = like_pattern::literalContains(text);
    return listAll(QStringList{QStringLiteral(
                       "(name LIKE ? ESCAPE '\\' OR name2 LIKE ? ESCAPE '\\' OR name3 LIKE ? ESCAPE '\\')")},
                   {pattern, pattern, pattern}, {}, false)
        .value_or(QList<Bank>());
}

bool CardDao::reOrder(const QString& userId, const QList<qint64>& cardIds) const {
    return _setPlaces(cardIds, QStringLiteral("userid=?"), {userId});
}
