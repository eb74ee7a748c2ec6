// The asset screen's load of 1,000 accounts: the shown accounts read
// through the data-access classes with the credit cards' installment plans,
// their currency map, and the grouped list with its totals, against reading
// the same rows through the SQLite C API alone (the account statement, then
// the user's plans in one statement, as the data-access class reads them,
// typed into storage kept across runs): within 1.5 times. Both sides read
// the same 1,500 rows (1,000 accounts, 500 plans); the grouped list shows
// fewer items (no rows for debts, whose balances only enter the totals, and
// a header per kind). Before timing, the program checks that both sides
// read the same accounts and plans.
#include "bench_ledger.h"

#include "bean/Asset.h"
#include "bean/Installment.h"
#include "core/KV.h"
#include "core/platform/PlatformServices.h"
#include "core/platform/PreferencesStore.h"
#include "database/AssetDao.h"
#include "database/InstallmentDao.h"
#include "ui/asset/preview/AssetStat.h"
#include "ui/currency/CurrencyConvertor.h"
#include "utils/memory/heap_pages.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <cstdio>
#include <cstring>
#include <map>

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

// The C API side: every shown account row, then every plan row of the
// user, typed into storage kept across runs.
struct AccountRow {
    qint64 id = 0, incount = 0, type = 0, stype = 0, createtime = 0, status = 0, sort = 0, lastpaytime = 0;
    double money = 0;
    std::string userid, name, icon, color, credit, extra, loan, currency;
};
struct PlanRow {
    qint64 id = 0, assetid = 0, type = 0, starttime = 0, updatetime = 0, createtime = 0, totalcount = 0, count = 0,
           status = 0, packid = 0;
    double totalmoney = 0, totalfee = 0, money = 0, fee = 0;
    std::string name, userid, data;
};

template <typename Row>
struct Field {
    const char* name;
    qint64 Row::*integer = nullptr;
    double Row::*real = nullptr;
    std::string Row::*text = nullptr;
};

// The rows of a bound statement, each column read as its field's kind; the
// positions found once.
template <typename Row, size_t N>
void readTyped(sqlite3_stmt* st, const Field<Row> (&fields)[N], std::vector<Row>& out) {
    int at[N];
    for (size_t k = 0; k < N; ++k) {
        at[k] = -1;
        for (int c = 0; c < sqlite3_column_count(st); ++c)
            if (!std::strcmp(sqlite3_column_name(st, c), fields[k].name)) at[k] = c;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
        Row& r = out.emplace_back();
        for (size_t k = 0; k < N; ++k) {
            if (at[k] < 0) continue;
            if (fields[k].integer) r.*fields[k].integer = sqlite3_column_int64(st, at[k]);
            else if (fields[k].real) r.*fields[k].real = sqlite3_column_double(st, at[k]);
            else bench_ledger::readText(st, at[k], r.*fields[k].text);
        }
    }
    sqlite3_finalize(st);
}

using A = AccountRow;
using P = PlanRow;
const Field<A> kAccountFields[] = {
    {"id", &A::id}, {"userid", {}, {}, &A::userid}, {"name", {}, {}, &A::name}, {"icon", {}, {}, &A::icon},
    {"color", {}, {}, &A::color}, {"money", {}, &A::money}, {"incount", &A::incount}, {"type", &A::type},
    {"stype", &A::stype}, {"credit", {}, {}, &A::credit}, {"createtime", &A::createtime}, {"status", &A::status},
    {"extra", {}, {}, &A::extra}, {"loan", {}, {}, &A::loan}, {"sort", &A::sort}, {"lastpaytime", &A::lastpaytime},
    {"currency", {}, {}, &A::currency}};
const Field<P> kPlanFields[] = {
    {"id", &P::id}, {"name", {}, {}, &P::name}, {"userid", {}, {}, &P::userid}, {"assetid", &P::assetid},
    {"type", &P::type}, {"starttime", &P::starttime}, {"updatetime", &P::updatetime}, {"createtime", &P::createtime},
    {"totalcount", &P::totalcount}, {"count", &P::count}, {"totalmoney", {}, &P::totalmoney},
    {"totalfee", {}, &P::totalfee}, {"money", {}, &P::money}, {"fee", {}, &P::fee}, {"status", &P::status},
    {"packid", &P::packid}, {"data", {}, {}, &P::data}};

size_t readAccountsBare(std::vector<AccountRow>& accounts, std::vector<PlanRow>& plans) {
    accounts.clear();
    plans.clear();
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(g_assetBare, "SELECT * FROM user_asset WHERE userid=? AND status=? ORDER BY type", -1, &st,
                       nullptr);
    sqlite3_bind_text(st, 1, kAssetUser, -1, SQLITE_STATIC);
    sqlite3_bind_int(st, 2, 0);
    readTyped(st, kAccountFields, accounts);
    sqlite3_prepare_v2(g_assetBare, "SELECT * FROM user_installment WHERE userid=?", -1, &st, nullptr);
    sqlite3_bind_text(st, 1, kAssetUser, -1, SQLITE_STATIC);
    readTyped(st, kPlanFields, plans);
    return accounts.size() + plans.size();
}

// The rows behind a list of accounts: the accounts and their plans.
qsizetype rowsRead(const QList<Asset>& list) {
    qsizetype rows = list.size();
    for (const Asset& a : list) rows += a.installmentList ? a.installmentList->size() : 0;
    return rows;
}

void BM_AssetListThroughApp(benchmark::State& state) {
    const QString uid = QString::fromLatin1(kAssetUser);
    qint64 items = 0, rows = 0;
    for (auto _ : state) {
        // As the screen does: the currencies of the accounts read, then the
        // list handed over to the grouped list.
        QList<Asset> list = AssetDao().listAllAssets(uid, Asset::STATUS_SHOWN, true);
        rows = rowsRead(list);
        const CurrencyMap map = CurrencyConvertor::loadCurrencyMap(list);
        AssetStat stat;
        stat.setAssetList(std::move(list), true, false, map);
        items = stat.itemList.size();
        benchmark::DoNotOptimize(stat.getLeft());
    }
    state.counters["items"] = double(items);
    state.counters["rows"] = double(rows);
}

void BM_AssetRowsCApi(benchmark::State& state) {
    size_t rows = 0;
    std::vector<AccountRow> accounts;
    std::vector<PlanRow> plans;
    accounts.reserve(kAccounts);
    plans.reserve(kAccounts);
    for (auto _ : state) rows = readAccountsBare(accounts, plans);
    state.counters["rows"] = double(rows);
}

// Both sides read the same accounts in the same order and the same plans
// of each card.
bool sidesAgree() {
    std::vector<AccountRow> accounts;
    std::vector<PlanRow> plans;
    readAccountsBare(accounts, plans);
    const QList<Asset> list = AssetDao().listAllAssets(QString::fromLatin1(kAssetUser), Asset::STATUS_SHOWN, true);
    const auto fail = [](const char* why, qint64 id) {
        std::fprintf(stderr, "the two sides differ (%s, %lld)\n", why, static_cast<long long>(id));
        return false;
    };
    if (size_t(list.size()) != accounts.size() || rowsRead(list) != qsizetype(accounts.size() + plans.size()))
        return fail("number of rows", -1);
    std::map<qint64, std::vector<qint64>> plansOf;
    for (const PlanRow& p : plans) plansOf[p.assetid].push_back(p.id);
    for (size_t i = 0; i < accounts.size(); ++i) {
        const Asset& a = list[qsizetype(i)];
        const AccountRow& r = accounts[i];
        if (a.assetId != r.id || a.type != r.type || a.money != r.money || a.incount != r.incount ||
            a.name.value_or(QString()).toStdString() != r.name || a.currency.value_or(QString()).toStdString() != r.currency)
            return fail("account", r.id);
        std::vector<qint64> ids;
        for (const Installment& p : a.installmentList.value_or(QList<Installment>())) ids.push_back(p.dataId.value_or(-1));
        if (ids != (a.type == Asset::TYPE_CREDIT ? plansOf[r.id] : std::vector<qint64>())) return fail("plans", r.id);
    }
    return true;
}

BENCHMARK(BM_AssetListThroughApp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AssetRowsCApi)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The heap as the program has it.
    heap_pages::prepare();
    QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    QTemporaryDir dir;
    // The groups' open or closed state is read from the settings, as the
    // screen reads it.
    Platform::registerPreferences(
        std::make_shared<JsonFilePreferencesStore>(dir.filePath(QStringLiteral("prefs.json"))));
    KV::init();
    bench_ledger::useFolder(dir.path());
    if (!DBProvider::db().database() || !fillAccounts() || !(g_assetBare = bench_ledger::openBare())) {
        std::fprintf(stderr, "could not prepare the accounts\n");
        return 1;
    }
    if (AssetDao().listAllAssets(QString::fromLatin1(kAssetUser), Asset::STATUS_SHOWN, true).size() != kAccounts) {
        std::fprintf(stderr, "the accounts were not all stored\n");
        return 1;
    }
    if (!sidesAgree()) return 1;
    bench_ledger::Collector collector;
    bench_ledger::runBenchmarks(argc, argv, collector);
    const bool ok = bench_ledger::gate("Asset list, 1,000 accounts: data-access classes and grouped totals vs C API rows",
                                       collector, "BM_AssetListThroughApp", "BM_AssetRowsCApi", "ms", 1.5);
    benchmark::Shutdown();
    sqlite3_close(g_assetBare);
    DBProvider::resetForTests();
    return ok ? 0 : 1;
}
