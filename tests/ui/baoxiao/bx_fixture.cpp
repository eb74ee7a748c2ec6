/*
 * Sets up and clears the account, book, host and network state that the reimbursement tests run
 * against, and supplies their bills, accounts and stored values. Setup logs in, opens the book,
 * points requests at a fresh fake server and then subscribes to three bus events, whose names
 * collect in `events` in arrival order. Teardown undoes this, dropping the listeners first. The
 * helpers go straight to the database, so a test can compare what is stored with what the server
 * was sent.
 */
#include "bx_fixture.h"

#include "core/HostConfig.h"
#include "core/network/AbsRequest.h"
#include "core/sync/DataSyncer.h"
#include "database/AssetDao.h"
#include "database/BillDao.h"


namespace {
class FakePackageInfo : public IPackageInfo {
public:
    PackageInfo info() const override { return {"Velmora", "com.corvantech.velmora", "3.1.0", "751", {}}; }
};
}  // namespace

// A missing list is written as "none", which keeps it distinct from an empty one, written as "0".
void RecordingBxView::onGetList(bool replace, const std::optional<QList<Bill>>& list, bool fromServer) {
    calls << QStringLiteral("list %1 %2 %3")
                 .arg(replace ? QStringLiteral("replace") : QStringLiteral("append"),
                      fromServer ? QStringLiteral("api") : QStringLiteral("db"),
                      list ? QString::number(list->size()) : QStringLiteral("none"));
}

void RecordingBxView::onBaoxiaoDone(bool undo, bool success) {
    calls << QStringLiteral("done %1 %2").arg(undo ? QStringLiteral("undo") : QStringLiteral("baoxiao"),
                                               success ? QStringLiteral("true") : QStringLiteral("false"));
}

void BxTestBase::SetUp() {
    AppTestBase::SetUp();
    AccountManager::resetForTests();
    AccountManager::init();
    BookManager::resetForTests();
    User u;
    u.id = QStringLiteral("A");
    // The login comes before the book switch because the book opened here belongs to user "A".
    ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
    ASSERT_TRUE(BookManager::bookManager().switchBook(Book(kBook, QStringLiteral("A")), false));

    HostConfig::resetForTests();
    Platform::registerPackageInfo(std::make_shared<FakePackageInfo>());
    AbsRequest::dropCachedClient();
    server = std::make_unique<FakeServer>();
    HostConfig::updateConfigHost(server->baseUrl());

    for (const char* name : {"asset.refresh_local", "bill.main_refresh_local", "bill.baoxiao_change"}) {
        const QString n = QString::fromLatin1(name);
        // The name is captured by value because `n` ends with each loop pass, while the handler
        // runs later.
        auto h = EventBus::makeHandler([this, n](const EventPayload&) { events << n; });
        EventBus::eventBus().addListener(n, h);
        // Kept so that teardown can remove the very same handler under the same name.
        _handlers.emplace_back(n, h);
    }
}

void BxTestBase::TearDown() {
    // The handlers hold `this`, so they must be off the bus before the fixture goes away.
    for (const auto& [name, h] : _handlers) EventBus::eventBus().removeListener(name, h);
    AbsRequest::dropCachedClient();
    pumpEvents(10);
    server.reset();
    HostConfig::resetForTests();
    BookManager::resetForTests();
    AccountManager::resetForTests();
    AppTestBase::TearDown();
}

Bill BxTestBase::bxBill(qint64 id, double money, qint64 timeSec) {
    Bill b;
    b.id = id;
    b.userid = QStringLiteral("A");
    b.bookId = kBook;
    b.type = Bill::TYPE_BAOXIAO;
    b.money = money;
    b.time = timeSec;
    // Stored as synced, so a bill counts as unsent only once something changes it.
    b.status = Bill::STATUS_SYNCED;
    return b;
}

Bill BxTestBase::reimbursed(Bill bill, qint64 assetId, double share) {
    Asset a;
    a.assetId = assetId;
    a.name = QStringLiteral("Card");
    // An `assetId` of 0 or less reimburses without an account. The reimbursement time is one hour
    // after the bill's own.
    bill.markBaoxiao(assetId > 0 ? &a : nullptr, QDateTime::fromSecsSinceEpoch(bill.time + 3600), share);
    return bill;
}

Asset BxTestBase::account(qint64 id, double money, const char* name) {
    Asset a;
    a.assetId = id;
    a.userid = QStringLiteral("A");
    a.name = QString::fromUtf8(name);
    a.money = money;
    a.icon = QStringLiteral("bank_card");
    a.color = QStringLiteral("#336699");
    a.createtime = 1700000000;
    return a;
}

void BxTestBase::store(const QList<Bill>& bills) { ASSERT_TRUE(BillDao().saveAll(bills)); }

void BxTestBase::store(const Asset& asset) { ASSERT_TRUE(AssetDao().insertOrReplace(asset)); }

std::optional<Bill> BxTestBase::storedBill(qint64 id) const { return BillDao().findById(Json(id)); }

double BxTestBase::balance(qint64 assetId) const {
    const auto a = AssetDao().findById(Json(assetId));
    // A missing account gives -999999, so a balance check fails with a visible number instead of
    // reading an empty optional.
    return a ? a->money : -999999;
}

void BxTestBase::pointAtClosedPort() {
    AbsRequest::dropCachedClient();
    HostConfig::updateConfigHost(QString::fromLatin1(kRefusingHost));
}

QList<Bill> BxTestBase::upload() {
    const QString path = QStringLiteral("/bill/syncall");
    // The bills of a request's change list (a JSON text inside its form).
    const auto changed = [](const FakeServer::Request& r) {
        // Decoded twice: the form field is JSON, and its `changelist` is a string that holds JSON
        // again.
        const Json v = jsonutil::parseOrDiscard(r.field(QStringLiteral("v")).toStdString());
        return jsonutil::parseOrDiscard(v["bills"]["changelist"].get<std::string>());
    };
    // `changed` is captured by copy because the server keeps this handler after the function
    // returns. Every id received is echoed in `update_ids`, so bills 2 and 5 would give [2,5].
    server->replyWith(path, [changed](const FakeServer::Request& r) {
        Json ids = Json::array();
        for (const Json& b : changed(r)) ids.push_back(b["id"]);
        FakeServer::Reply reply;
        reply.body = QByteArray::fromStdString(
            Json{{"ec", 200}, {"data", {{"bill", {{"new_ids", Json::array()}, {"update_ids", ids}}}}}}.dump());
        return reply;
    });
    // Counted first so that a second upload in the same test is told apart from the earlier one:
    // with 1 request before, 2 are expected after.
    const size_t before = server->requestsTo(path).size();
    EXPECT_EQ(runTask(DataSyncer::dataSyncer().startSync()), std::optional<bool>(true));
    const auto requests = server->requestsTo(path);
    if (requests.size() != before + 1) {
        ADD_FAILURE() << "no upload was sent";
        return {};
    }
    QList<Bill> bills;
    for (const Json& b : changed(requests.back())) {
        // Entries that do not parse as bills are skipped, so callers should check the size of the
        // result.
        if (auto bill = Bill::fromJson(b)) bills << *bill;
    }
    return bills;
}
