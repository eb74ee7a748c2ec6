// The asset screen's load of 1,000 accounts: the shown accounts read
// through the data-access classes with the credit cards' installment plans,
// their currency map, and the grouped list with its totals, against reading
// the same rows through the SQLite C API alone (the account statement, then
// the user's plans in one statement, as the data-access class reads them):
// within 3 times.
#include "bench_ledger.h"

#include "bean/Asset.h"
#include "bean/Installment.h"
#include "database/AssetDao.h"
#include "database/InstallmentDao.h"
#include "ui/asset/preview/AssetStat.h"
#include "ui/currency/CurrencyConvertor.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdio>

namespace {

constexpr int kAccounts = 1000;
constexpr int kPlansPerCard = 2;
const char* const kAssetUser = "u_bench";

sqlite3* g_assetBare = nullptr;

// Every fourth account a credit card with two plans; the rest funds,
// prepaid, investment and debt records; one in ten in US dollars.
bool fillAccounts() {
    const QString uid = QString::fromLatin1(kAssetUser);
    QList<Asset> accounts;
    QList<Installment> plans;
    static constexpr qint64 kTypes[] = {Asset::TYPE_CREDIT, Asset::TYPE_FUNDS, Asset::TYPE_PREPAID,
                                        Asset::TYPE_INVEST, Asset::TYPE_FUNDS, Asset::TYPE_CREDIT,
                                        Asset::TYPE_FUNDS, Asset::TYPE_DEBT};
    for (int i = 0; i < kAccounts; ++i) {
        Asset a;
        a.assetId = 1000 + i;
        a.userid = uid;
        a.name = QStringLiteral("账户 %1").arg(i);
        a.icon = QStringLiteral("https://img.example.com/bank/%1.png").arg(i % 40);
        a.type = kTypes[i % 8];
        a.stype = a.type == Asset::TYPE_DEBT ? (i % 16 < 8 ? Asset::STYPE_BORROWED : Asset::STYPE_LENT) : 12;
        a.money = (i % 7 == 0 ? -1 : 1) * (1234.56 + i * 3.07);
        a.incount = i % 13 == 0 ? 0 : 1;
        a.createtime = 1600000000 + i;
        a.sort = i;
        if (i % 10 == 3) a.currency = QStringLiteral("USD");
        if (a.type == Asset::TYPE_CREDIT) {
            CreditInfo c;
            c.limit = 20000;
            c.paydate = 1 + i % 28;
            a.creditInfo = c;
            a.money = -(300.25 + i);
            for (int k = 0; k < kPlansPerCard; ++k) {
                Installment p;
                p.dataId = 500000 + i * kPlansPerCard + k;
                p.userid = uid;
                p.assetid = a.assetId;
                p.name = QStringLiteral("分期 %1").arg(k);
                p.totalCount = 12;
                p.count = 3 + k;
                p.totalMoney = 1200;
                p.totalFee = 36;
                p.money = 900 - k * 100;
                p.fee = 27;
                p.startInSec = 1650000000;
                p.data = InstallmentData();
                plans.append(p);
            }
        }
        accounts.append(a);
    }
    return AssetDao().saveAll(accounts) && InstallmentDao().saveAll(plans);
}

// The C API side: every shown account row copied out, then every plan row
// of the user.
size_t readAccountsBare() {
    auto readAll = [](const char* sql, bool withStatus) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(g_assetBare, sql, -1, &st, nullptr);
        sqlite3_bind_text(st, 1, kAssetUser, -1, SQLITE_STATIC);
        if (withStatus) sqlite3_bind_int(st, 2, 0);
        return bench_ledger::copyAllRows(st);
    };
    return readAll("SELECT * FROM user_asset WHERE userid=? AND status=? ORDER BY type", true) +
           readAll("SELECT * FROM user_installment WHERE userid=?", false);
}

void BM_AssetListThroughApp(benchmark::State& state) {
    const QString uid = QString::fromLatin1(kAssetUser);
    qint64 items = 0;
    for (auto _ : state) {
        const QList<Asset> list = AssetDao().listAllAssets(uid, Asset::STATUS_SHOWN, true);
        AssetStat stat;
        stat.setAssetList(list, true, false, CurrencyConvertor::loadCurrencyMap(list));
        items = stat.itemList.size();
        benchmark::DoNotOptimize(stat.getLeft());
    }
    state.counters["items"] = double(items);
}

void BM_AssetRowsCApi(benchmark::State& state) {
    size_t rows = 0;
    for (auto _ : state) rows = readAccountsBare();
    state.counters["rows"] = double(rows);
}

BENCHMARK(BM_AssetListThroughApp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssetRowsCApi)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QTemporaryDir dir;
    bench_ledger::useFolder(dir.path());
    if (!DBProvider::db().database() || !fillAccounts() || !(g_assetBare = bench_ledger::openBare())) {
        std::fprintf(stderr, "could not prepare the accounts\n");
        return 1;
    }
    if (AssetDao().listAllAssets(QString::fromLatin1(kAssetUser), Asset::STATUS_SHOWN, true).size() != kAccounts) {
        std::fprintf(stderr, "the accounts were not all stored\n");
        return 1;
    }
    bench_ledger::Collector collector;
    bench_ledger::runBenchmarks(argc, argv, collector);
    const bool ok = bench_ledger::gate("Asset list, 1,000 accounts: data-access classes and grouped totals vs C API rows",
                                       collector("BM_AssetListThroughApp"), collector("BM_AssetRowsCApi"), "ms", 3.0);
    benchmark::Shutdown();
    sqlite3_close(g_assetBare);
    DBProvider::resetForTests();
    return ok ? 0 : 1;
}
