#include "account/AccountManager.h"
#include "account/UserDataEraser.h"
#include "bean/MonthBillList.h"
#include "core/EventBus.h"
#include "core/network/api/BillAPI.h"
#include "core/sync/DataSyncer.h"
#include "database/BillDao.h"
#include "database/CategoryDao.h"
#include "network_fixture.h"
#include "support/CategoryAnswers.h"
#include "utils/functions.h"

namespace {

Bill storedBill(qint64 id, const QString& user, qint64 status, qint64 time, qint64 updatetime = 1000) {
    return *Bill::fromJson(Json{{"id", id}, {"userid", user.toStdString()}, {"bookid", -1}, {"type", 0},
                                {"money", 12.0}, {"status", status}, {"time", time}, {"updatetime", updatetime},
                                {"remark", "午饭"}, {"cateid", 3}});
}

Json ackBody(const Json& lists) { return Json{{"ec", 200}, {"em", ""}, {"data", lists}}; }

// Both tasks are running once started; awaits them in turn.
QCoro::Task<std::pair<bool, bool>> both(QCoro::Task<bool> first, QCoro::Task<bool> second) {
    const bool a = co_await first;
    const bool b = co_await second;
    co_return std::make_pair(a, b);
}

class DataSyncerTest : public NetworkTest {
protected:
    void SetUp() override {
        NetworkTest::SetUp();
        EventBus::eventBus().addListener("bill.on_sync_success",
                                         EventBus::makeHandler([this](const EventPayload&) { ++syncEvents; }));
    }

    void storeUsualBills() {
        ASSERT_TRUE(dao.saveAll({storedBill(5, "u1", Bill::STATUS_DELETED, 300), storedBill(17, "u1", 2, 200),
                                 storedBill(20, "u1", Bill::STATUS_SYNCED, 100)}));
    }

    std::optional<bool> sync() { return runTask(DataSyncer::dataSyncer().startSync()); }
    std::optional<qint64> statusOf(qint64 id) const {
        const auto b = dao.findById(id);
        return b ? std::optional<qint64>(b->status) : std::nullopt;
    }

    BillDao dao;
    int syncEvents = 0;
};

}  // namespace

TEST_F(DataSyncerTest, SendsChangesAndDeletionsOnceAndAppliesTheAcknowledgement) {
    signIn("u1", "tok");
    storeUsualBills();
    const Bill bill17 = *dao.findById(17);
    server->replyJson("/bill/syncall", ackBody(Json{{"sync_result", {{"bill", {{"new_ids", {17}}, {"del_ids", {5}}}}}}}));

    EXPECT_EQ(sync(), true);

    const auto seen = server->requestsTo("/bill/syncall");
    ASSERT_EQ(seen.size(), 1u);
    // The changed bills travel as JSON text inside the JSON value.
    const std::string changeText = "[" + jsonutil::dump(bill17.toJson()) + "]";
    const QString expectedV = QStringLiteral(R"({"bills":{"changelist":)") +
                              QString::fromStdString(Json(changeText).dump()) + R"(,"dellist":[5]}})";
    EXPECT_EQ(seen[0].field("v"), expectedV);
    EXPECT_EQ(seen[0].fieldNames(), (std::vector<QString>{"uid", "v", "fr"}));
    EXPECT_EQ(seen[0].field("uid"), "u1");
    // Amounts keep their fraction; texts stay readable.
    EXPECT_TRUE(seen[0].field("v").contains(R"(\"money\":12.0)"));
    EXPECT_TRUE(seen[0].field("v").contains("午饭"));

    EXPECT_EQ(statusOf(17), 1);
    EXPECT_EQ(statusOf(5), std::nullopt);
    EXPECT_EQ(statusOf(20), 1);
    EXPECT_EQ(syncEvents, 1);
}

TEST_F(DataSyncerTest, NothingToSendSignedOutOrFailedAnswer) {
    server->replyJson("/bill/syncall", ackBody(Json{{"new_ids", {17}}}));
    // Nothing waiting: no request, true, no event.
    signIn("u1", "tok");
    ASSERT_TRUE(dao.saveAll({storedBill(20, "u1", Bill::STATUS_SYNCED, 100)}));
    EXPECT_EQ(sync(), true);
    EXPECT_TRUE(server->requests().empty());
    EXPECT_EQ(syncEvents, 0);

    storeUsualBills();
    // Signed out: no request even with bills waiting.
    AccountManager::resetForTests();
    EXPECT_EQ(sync(), false);
    EXPECT_TRUE(server->requests().empty());

    // An error answer changes nothing.
    signIn("u1", "tok");
    server->replyJson("/bill/syncall", Json{{"ec", 500}, {"em", "busy"}});
    EXPECT_EQ(sync(), false);
    EXPECT_EQ(server->requestsTo("/bill/syncall").size(), 1u);
    EXPECT_EQ(statusOf(17), 2);
    EXPECT_EQ(statusOf(5), 0);
    EXPECT_EQ(toasts->texts(), QStringList{"busy"});

    // A successful answer that acknowledges nothing is no success either.
    for (const Json& answer : {ackBody(Json{{"bill", nullptr}}), ackBody(Json::object()),
                               ackBody(Json{{"sync_result", Json::object()}}),
                               ackBody(Json{{"sync_result", {{"bill", Json::object()}}}}), Json{{"ec", 200}}}) {
        server->replyJson("/bill/syncall", answer);
        EXPECT_EQ(sync(), false) << answer.dump();
        EXPECT_EQ(statusOf(17), 2);
        EXPECT_EQ(statusOf(5), 0);
        EXPECT_EQ(syncEvents, 0);
    }
}

TEST_F(DataSyncerTest, BillsMadeWhileSignedOutGoOnlyOnceTheUserAdoptedThem) {
    ASSERT_TRUE(dao.saveAll({storedBill(30, "", Bill::STATUS_CHANGED, 100), storedBill(31, "other", 2, 100)}));
    signIn("u1", "tok");
    server->replyJson("/bill/syncall", ackBody(Json{{"bill", {{"update_ids", {30}}}}}));
    // Not asked yet: nothing of this device's signed-out bills goes out.
    EXPECT_EQ(sync(), true);
    EXPECT_TRUE(server->requestsTo("/bill/syncall").empty());
    EXPECT_EQ(statusOf(30), 2);

    ASSERT_EQ(dao.adoptSignedOutBills("u1", dao.listSignedOutBills()), std::optional<int>(1));
    EXPECT_EQ(sync(), true);
    const auto seen = server->requestsTo("/bill/syncall");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].field("uid"), "u1");
    const Json v = Json::parse(seen[0].field("v").toStdString());
    const Json sent = Json::parse(v["bills"]["changelist"].get<std::string>());
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]["id"], 30);
    EXPECT_FALSE(v["bills"].contains("dellist"));
    EXPECT_EQ(statusOf(30), 1);
    EXPECT_EQ(dao.findById(30)->userid, QStringLiteral("u1")) << "acknowledged for the user, stored under the user";
    EXPECT_EQ(statusOf(31), 2);
}

// The acknowledgement names the bill by id only: a bill edited or deleted
// again while its older version was on the way keeps its local status.
TEST_F(DataSyncerTest, BillChangedDuringTheRunStaysToBeSent) {
    signIn("u1", "tok");
    ASSERT_TRUE(dao.saveAll({storedBill(17, "u1", 2, 200, 1000), storedBill(18, "u1", 2, 190, 1000),
                             storedBill(19, "u1", 2, 180, 1000), storedBill(6, "u1", 0, 170, 1000)}));
    server->replyWith("/bill/syncall", [this](const FakeServer::Request&) {
        Bill edited = *dao.findById(17);
        edited.remark = QStringLiteral("晚饭");
        edited.updatetime = 1001;
        Bill deleted = *dao.findById(18);
        deleted.status = Bill::STATUS_DELETED;  // a delete keeps the update time
        EXPECT_TRUE(dao.saveAll({edited, deleted}));
        FakeServer::Reply r;
        r.body = QByteArray::fromStdString(ackBody(Json{{"update_ids", {17, 18, 19, 6}}}).dump());
        return r;
    });

    EXPECT_EQ(sync(), true);
    EXPECT_EQ(statusOf(17), 2);
    EXPECT_EQ(dao.findById(17)->remark, "晚饭");
    EXPECT_EQ(statusOf(18), 0);
    EXPECT_EQ(statusOf(19), 1);
    // Sent as deleted: only its deletion can be acknowledged.
    EXPECT_EQ(statusOf(6), 0);
    EXPECT_EQ(syncEvents, 1);
}

// A second caller waits for the running sync and then collects afresh: the
// bill it saved meanwhile goes out, nothing goes out twice.
TEST_F(DataSyncerTest, RunsOneAtATime) {
    signIn("u1", "tok");
    ASSERT_TRUE(dao.saveAll({storedBill(17, "u1", 2, 200)}));
    int calls = 0;
    server->replyWith("/bill/syncall", [this, &calls](const FakeServer::Request& req) {
        ++calls;
        if (calls == 1) {
            EXPECT_TRUE(dao.saveAll({storedBill(40, "u1", 2, 210)}));
        }
        const Json v = Json::parse(req.field("v").toStdString());
        Json ids = Json::array();
        for (const Json& b : Json::parse(v["bills"]["changelist"].get<std::string>())) ids.push_back(b["id"]);
        FakeServer::Reply r;
        r.body = QByteArray::fromStdString(ackBody(Json{{"new_ids", ids}}).dump());
        return r;
    });

    auto first = DataSyncer::dataSyncer().startSync();
    EXPECT_TRUE(DataSyncer::dataSyncer().isRunning());
    auto second = DataSyncer::dataSyncer().startSync();
    const auto results = runTask(both(std::move(first), std::move(second)));
    ASSERT_TRUE(results);
    EXPECT_EQ(*results, std::make_pair(true, true));

    const auto seen = server->requestsTo("/bill/syncall");
    ASSERT_EQ(seen.size(), 2u);
    const auto sentIds = [](const FakeServer::Request& r) {
        const Json v = Json::parse(r.field("v").toStdString());
        std::vector<qint64> ids;
        for (const Json& b : Json::parse(v["bills"]["changelist"].get<std::string>())) ids.push_back(b["id"]);
        return ids;
    };
    EXPECT_EQ(sentIds(seen[0]), std::vector<qint64>{17});
    EXPECT_EQ(sentIds(seen[1]), std::vector<qint64>{40});
    EXPECT_EQ(statusOf(17), 1);
    EXPECT_EQ(statusOf(40), 1);
    EXPECT_FALSE(DataSyncer::dataSyncer().isRunning());

    // Several callers behind one run: the later ones find nothing left.
    ASSERT_TRUE(dao.saveAll({storedBill(41, "u1", 2, 220)}));
    auto a = DataSyncer::dataSyncer().startSync();
    auto b = DataSyncer::dataSyncer().startSync();
    auto c = DataSyncer::dataSyncer().startSync();
    EXPECT_EQ(runTask(both(std::move(a), std::move(b))), std::make_pair(true, true));
    EXPECT_EQ(runTask(std::move(c)), true);
    EXPECT_EQ(server->requestsTo("/bill/syncall").size(), 3u);
}

// The month list carries the same bills; its acknowledgement follows the
// same rule.
TEST_F(DataSyncerTest, MonthListAcknowledgementKeepsNewerEdits) {
    signIn("u1", "tok");
    storeUsualBills();
    const SyncSet<Bill> sent = DataSyncer::dataSyncer().loadUnSyncData("u1");
    ASSERT_EQ(sent.changeList.size(), 1);
    ASSERT_EQ(sent.deleteList.size(), 1);
    EXPECT_EQ(sent.deleteList.front().id, 5);

    const Json answer = ackBody(Json{{"year", 2024}, {"month", 3}, {"list", Json::array()},
                                     {"sync_result", {{"bill", {{"new_ids", {17, 20}}, {"del_ids", {5}}}}}}});
    server->replyWith("/bill/list", [this, answer](const FakeServer::Request&) {
        Bill edited = *dao.findById(17);
        edited.updatetime = 2000;
        EXPECT_TRUE(dao.saveAll({edited}));
        FakeServer::Reply r;
        r.body = QByteArray::fromStdString(answer.dump());
        return r;
    });
    const auto result =
        runTask(BillAPI().list("u1", -1, 2024, 3, std::nullopt, sent.changeList, sent.deleteList, false));
    ASSERT_TRUE(result && result->isSuccess());
    const auto* month = result->dataAs<MonthBillList>();
    ASSERT_TRUE(month);
    ASSERT_EQ(runTask(DataSyncer::applySyncResult("u1", sent, month->syncResult)), true);
    EXPECT_EQ(statusOf(17), 2);
    EXPECT_EQ(statusOf(5), std::nullopt);
    EXPECT_EQ(syncEvents, 0);

    // The next round sends the newer version, and its acknowledgement holds.
    const SyncSet<Bill> again = DataSyncer::dataSyncer().loadUnSyncData("u1");
    ASSERT_EQ(runTask(DataSyncer::applySyncResult("u1", again, month->syncResult)), true);
    EXPECT_EQ(statusOf(17), 1);
    EXPECT_EQ(runTask(DataSyncer::applySyncResult("u1", again, std::nullopt)), false);
    EXPECT_TRUE(DataSyncer::dataSyncer().loadUnSyncData("u1").isEmpty());
}

namespace {

// A category made on this device (the starter set): an id of the shape the
// device gives, not one the server numbered.
Category madeHere(int random, const char* name, qint64 type, const char* user = "u1") {
    return categoryOf(functions::generateIdWith(1765000000000, random), name, type, 0, -1, user);
}

Bill billIn(qint64 id, qint64 cateId, qint64 status = Bill::STATUS_CHANGED) {
    Bill b = storedBill(id, "u1", status, 100 + id);
    b.cateid = cateId;
    return b;
}

// The categories of the changed bills a sync request carried, by bill id.
std::map<qint64, qint64> sentCategories(const FakeServer::Request& r) {
    const Json v = Json::parse(r.field("v").toStdString());
    std::map<qint64, qint64> out;
    if (!v["bills"].contains("changelist")) return out;
    for (const Json& b : Json::parse(v["bills"]["changelist"].get<std::string>()))
        out[b["id"].get<qint64>()] = b["cateid"].get<qint64>();
    return out;
}

// Acknowledges every changed bill it is sent.
FakeServer::Reply ackAll(const FakeServer::Request& r) {
    Json ids = Json::array();
    for (const auto& [id, cate] : sentCategories(r)) ids.push_back(id);
    return FakeServer::Reply{200, QByteArray::fromStdString(ackBody(Json{{"new_ids", ids}}).dump())};
}

}  // namespace

// A bill filed under a category made here reaches the server only under a
// category the server knows: its own of the same name and type, or one made
// there first; the bills here are filed under it in the same step.
TEST_F(DataSyncerTest, BillsInCategoriesMadeHereGoOutUnderTheServersCategory) {
    signIn("u1", "tok");
    const Category dining = madeHere(1, "餐饮", 0), travel = madeHere(2, "旅行", 0);
    ASSERT_TRUE(CategoryDao().saveAll({dining, travel}));
    ASSERT_TRUE(dao.saveAll({billIn(17, *dining.id), billIn(18, *travel.id), billIn(19, 12),
                             billIn(20, *dining.id, Bill::STATUS_SYNCED)}));
    // The server's list: the same name as income does not count.
    server->replyJson("/category/listv2", categoryListAnswer({categoryOf(13, "餐饮", 1, 0, -1, "u1"),
                                                              categoryOf(12, "餐饮", 0, 1, -1, "u1")}));
    server->replyJson("/category/submitv2", Json{{"ec", 200}, {"data", categoryOf(900, "旅行", 0, 5, -1, "u1").toJson()}});
    server->replyWith("/bill/syncall", ackAll);

    EXPECT_EQ(sync(), true);
    const auto created = server->requestsTo("/category/submitv2");
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].field("v"), "旅行");
    EXPECT_EQ(created[0].field("t"), "0");
    EXPECT_EQ(created[0].field("bookid"), "-1");
    EXPECT_FALSE(created[0].hasField("did"));
    EXPECT_FALSE(created[0].hasField("parentid"));
    const auto synced = server->requestsTo("/bill/syncall");
    ASSERT_EQ(synced.size(), 1u);
    EXPECT_EQ(sentCategories(synced[0]), (std::map<qint64, qint64>{{17, 12}, {18, 900}, {19, 12}}));

    // Filed here the same way; the server's categories are stored with them.
    EXPECT_EQ(dao.findById(17)->cateid, 12);
    EXPECT_EQ(dao.findById(18)->cateid, 900);
    EXPECT_EQ(dao.findById(20)->cateid, *dining.id) << "already on the server as it is";
    const CategoryDao categories;
    ASSERT_TRUE(categories.findById(Json(900)));
    EXPECT_EQ(categories.findById(Json(900))->name, "旅行");
    EXPECT_EQ(categories.findById(Json(900))->bookId, -1);
    EXPECT_TRUE(categories.findById(Json(12)));
    EXPECT_FALSE(categories.findById(Json(*travel.id))) << "no bill files under it any more";
    EXPECT_TRUE(categories.findById(Json(*dining.id))) << "bill 20 still files under it";

    // Nothing made here waits any more: the next sync asks for no list.
    ASSERT_TRUE(dao.saveAll({billIn(21, 900)}));
    EXPECT_EQ(sync(), true);
    EXPECT_EQ(server->requestsTo("/category/listv2").size(), 1u);
    EXPECT_EQ(server->requestsTo("/category/submitv2").size(), 1u);
}

// Until its category is on the server such a bill waits; the others go, and
// the sync that sent them succeeds. A list the server could not give is
// asked again at the next request; a category it refused is named once and
// not offered again until it changes.
TEST_F(DataSyncerTest, ABillWhoseCategoryCannotBePutOnTheServerWaits) {
    struct Case {
        const char* name;
        Json list;
        Json created;
        bool refused;
    };
    const Json serverList = categoryListAnswer({categoryOf(12, "餐饮", 0, 1, -1, "u1")});
    const Json createdHere{{"ec", 200}, {"data", categoryOf(900, "出行", 0, 5, -1, "u1").toJson()}};
    const std::vector<Case> cases = {
        {"no list", Json{{"ec", 500}, {"em", "busy"}}, Json(), false},
        {"creation refused", serverList, Json{{"ec", 500}, {"em", "busy"}}, true},
    };
    signIn("u1", "tok");
    server->replyWith("/bill/syncall", ackAll);
    int random = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dao.deleteAll().has_value());
        server->clearRequests();
        toasts->clear();
        Category travel = madeHere(++random, "旅行", 0);
        ASSERT_TRUE(CategoryDao().saveAll({travel}));
        ASSERT_TRUE(dao.saveAll({billIn(17, *travel.id), billIn(19, 12)}));
        server->replyJson("/category/listv2", c.list);
        server->replyJson("/category/submitv2", c.created);
        const auto namings = [this] { return toasts->texts().filter(QStringLiteral("“旅行”")).size(); };

        EXPECT_EQ(sync(), true) << "the bills that could go went";
        const auto synced = server->requestsTo("/bill/syncall");
        ASSERT_EQ(synced.size(), 1u);
        EXPECT_EQ(sentCategories(synced[0]), (std::map<qint64, qint64>{{19, 12}}));
        EXPECT_EQ(statusOf(17), Bill::STATUS_CHANGED) << "shown as not synced";
        EXPECT_EQ(dao.findById(17)->cateid, *travel.id);
        EXPECT_EQ(namings(), c.refused ? 1 : 0);

        // The server would take it now.
        server->replyJson("/category/listv2", serverList);
        server->replyJson("/category/submitv2", createdHere);
        ASSERT_TRUE(dao.saveAll({billIn(20, 12)}));
        EXPECT_EQ(sync(), true);
        ASSERT_EQ(server->requestsTo("/bill/syncall").size(), 2u);
        if (c.refused) {
            // Refused: not offered again, not named again; its bill waits.
            EXPECT_EQ(sentCategories(server->requestsTo("/bill/syncall")[1]), (std::map<qint64, qint64>{{20, 12}}));
            EXPECT_EQ(server->requestsTo("/category/submitv2").size(), 1u);
            EXPECT_EQ(namings(), 1);
            EXPECT_EQ(statusOf(17), Bill::STATUS_CHANGED);
            // Once the category changed, it is offered again and its bill follows.
            travel.name = QStringLiteral("出行");
            ASSERT_TRUE(CategoryDao().update(travel));
            EXPECT_EQ(sync(), true);
            ASSERT_EQ(server->requestsTo("/bill/syncall").size(), 3u);
            EXPECT_EQ(sentCategories(server->requestsTo("/bill/syncall")[2]), (std::map<qint64, qint64>{{17, 900}}));
        } else {
            EXPECT_EQ(sentCategories(server->requestsTo("/bill/syncall")[1]),
                      (std::map<qint64, qint64>{{17, 900}, {20, 12}}));
        }
        EXPECT_EQ(statusOf(17), Bill::STATUS_SYNCED);
    }
}

// The server accepted the category but its answer does not carry it: that
// is a save all the same, never a refusal. The server's list tells its id
// and the bill goes out under it in the same request. A list that does not
// show it yet keeps the bill back without a word, and the next request finds
// it there instead of creating it twice.
TEST_F(DataSyncerTest, ACategoryTheServerAcceptedIsSavedWhateverItsAnswerHolds) {
    struct Case {
        const char* name;
        Json answer;
        bool listedAtOnce;
    };
    Json withoutId = categoryOf(900, "旅行", 0, 5, -1, "u1").toJson();
    withoutId.erase("id");
    const std::vector<Case> cases = {
        {"an empty data object", Json{{"ec", 200}, {"data", Json::object()}}, true},
        {"no data", Json{{"ec", 200}, {"data", nullptr}}, true},
        {"a category without its id", Json{{"ec", 200}, {"data", withoutId}}, true},
        {"listed only later", Json{{"ec", 200}, {"data", Json::object()}}, false},
    };
    signIn("u1", "tok");
    server->replyWith("/bill/syncall", ackAll);
    int random = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dao.deleteAll().has_value());
        ASSERT_TRUE(CategoryDao().deleteAll().has_value());
        server->clearRequests();
        toasts->clear();
        const Category travel = madeHere(++random, "旅行", 0);
        ASSERT_TRUE(CategoryDao().saveAll({travel}));
        ASSERT_TRUE(dao.saveAll({billIn(17, *travel.id), billIn(19, 12)}));
        // The server holds the category from its creation on, and lists it
        // once `listed` says so.
        const auto created = std::make_shared<bool>(false);
        const auto listed = std::make_shared<bool>(c.listedAtOnce);
        server->replyWith("/category/submitv2", [created, answer = c.answer](const FakeServer::Request&) {
            *created = true;
            return FakeServer::Reply{200, QByteArray::fromStdString(answer.dump())};
        });
        server->replyWith("/category/listv2", [created, listed](const FakeServer::Request&) {
            QList<Category> list{categoryOf(12, "餐饮", 0, 1, -1, "u1")};
            if (*created && *listed) list.append(categoryOf(900, "旅行", 0, 5, -1, "u1"));
            return FakeServer::Reply{200, QByteArray::fromStdString(categoryListAnswer(list).dump())};
        });

        EXPECT_EQ(sync(), true);
        EXPECT_EQ(server->requestsTo("/category/submitv2").size(), 1u);
        EXPECT_TRUE(toasts->texts().filter(QStringLiteral("“旅行”")).isEmpty()) << "no refusal named";
        const auto synced = server->requestsTo("/bill/syncall");
        ASSERT_EQ(synced.size(), 1u);
        if (c.listedAtOnce) {
            EXPECT_EQ(sentCategories(synced[0]), (std::map<qint64, qint64>{{17, 900}, {19, 12}}));
        } else {
            EXPECT_EQ(sentCategories(synced[0]), (std::map<qint64, qint64>{{19, 12}}));
            EXPECT_EQ(statusOf(17), Bill::STATUS_CHANGED);
            *listed = true;
            EXPECT_EQ(sync(), true);
            ASSERT_EQ(server->requestsTo("/bill/syncall").size(), 2u);
            EXPECT_EQ(sentCategories(server->requestsTo("/bill/syncall")[1]), (std::map<qint64, qint64>{{17, 900}}));
            EXPECT_EQ(server->requestsTo("/category/submitv2").size(), 1u) << "not created twice";
            EXPECT_TRUE(toasts->texts().filter(QStringLiteral("“旅行”")).isEmpty());
        }
        EXPECT_EQ(dao.findById(17)->cateid, 900);
        EXPECT_EQ(statusOf(17), Bill::STATUS_SYNCED);
    }
}

namespace {

// A server that keeps each user's categories apart: a list names only the
// asking user's, a creation numbers a new category (from 900) for the asking
// user.
struct CategoriesByUser {
    std::map<QString, QList<Category>> held;
    qint64 next = 900;

    void answerOn(FakeServer& server) {
        server.replyWith("/category/listv2", [this](const FakeServer::Request& r) {
            return FakeServer::Reply{200, QByteArray::fromStdString(categoryListAnswer(held[r.field("uid")]).dump())};
        });
        server.replyWith("/category/submitv2", [this](const FakeServer::Request& r) {
            const QByteArray user = r.field("uid").toUtf8();
            const Category made = categoryOf(next++, r.field("v").toUtf8().constData(), 0, 9, -1, user.constData());
            held[r.field("uid")].append(made);
            return FakeServer::Reply{200, QByteArray::fromStdString(Json{{"ec", 200}, {"data", made.toJson()}}.dump())};
        });
    }
};

}  // namespace

// The signed-out starter set is the device's, not a user's: a bill of it
// that one user adopted goes out under that user's category on the server,
// never under one the server made for another user of this device. Each
// exchange goes with its user's erased account; the other's stays.
TEST_F(DataSyncerTest, AStarterCategoryIsExchangedForEachUserApart) {
    CategoriesByUser serverSide;
    serverSide.answerOn(*server);
    server->replyWith("/bill/syncall", ackAll);
    const Category travel = madeHere(40, "旅行", 0, "u10001");
    ASSERT_TRUE(CategoryDao().saveAll({travel}));
    // Recorded signed out, then adopted by whoever signs in.
    const auto adoptedBy = [&](qint64 billId, const QString& user) {
        Bill b = billIn(billId, *travel.id);
        b.userid = QString();
        ASSERT_TRUE(dao.saveAll({b}));
        signIn(user, "tok");
        ASSERT_EQ(dao.adoptSignedOutBills(user, dao.listSignedOutBills()), std::optional<int>(1));
    };
    // Who created a category, and the category each bill went out under.
    const auto creators = [this] {
        QStringList users;
        for (const auto& r : server->requestsTo("/category/submitv2")) users << r.field("uid");
        return users;
    };
    const auto sentUnder = [this](qint64 billId) -> std::optional<qint64> {
        for (const auto& r : server->requestsTo("/bill/syncall"))
            if (const auto sent = sentCategories(r); sent.count(billId)) return sent.at(billId);
        return std::nullopt;
    };

    adoptedBy(30, "A");
    EXPECT_EQ(sync(), true);
    EXPECT_EQ(sentUnder(30), 900);
    AccountManager::onLogout();
    adoptedBy(31, "B");
    EXPECT_EQ(sync(), true);
    EXPECT_EQ(sentUnder(31), 901) << "B's own category, not A's 900";
    EXPECT_EQ(creators(), (QStringList{"A", "B"}));
    EXPECT_TRUE(CategoryDao().findById(Json(*travel.id))) << "the signed-out set stays for the device";

    // A's account is erased while B is signed in; A's next bill of the
    // starter set is placed anew, B's follows B's exchange unasked.
    ASSERT_TRUE(user_data::eraseUser(QStringLiteral("A"), std::nullopt));
    AccountManager::onLogout();
    adoptedBy(32, "B");
    EXPECT_EQ(sync(), true);
    EXPECT_EQ(sentUnder(32), 901);
    EXPECT_EQ(creators(), (QStringList{"A", "B"}));
    AccountManager::onLogout();
    serverSide.held.erase(QStringLiteral("A"));  // the server forgot the account too
    adoptedBy(33, "A");
    EXPECT_EQ(sync(), true);
    EXPECT_EQ(sentUnder(33), 902);
    EXPECT_EQ(creators(), (QStringList{"A", "B", "A"}));
    AccountManager::onLogout();
}

// A refusal holds while its user stays signed in. Signing out forgets it,
// so the next sign-in, of the same user or after another's, offers the
// category once more: the server may only have been busy.
TEST_F(DataSyncerTest, SigningOutForgetsTheUsersRefusals) {
    struct Case {
        const char* name;
        QStringList signIns;  // after u1 signed out, in order
    };
    const std::vector<Case> cases = {
        {"u1 signs in again", {"u1"}},
        {"u2 signs in and out between", {"u2", "u1"}},
    };
    server->replyWith("/bill/syncall", ackAll);
    const Json serverList = categoryListAnswer({categoryOf(12, "餐饮", 0, 1, -1, "u1")});
    int random = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dao.deleteAll().has_value());
        server->clearRequests();
        toasts->clear();
        signIn("u1", "tok");
        const Category travel = madeHere(++random, "旅行", 0);
        ASSERT_TRUE(CategoryDao().saveAll({travel}));
        ASSERT_TRUE(dao.saveAll({billIn(17, *travel.id)}));
        server->replyJson("/category/listv2", serverList);
        server->replyJson("/category/submitv2", Json{{"ec", 500}, {"em", "busy"}});
        EXPECT_EQ(sync(), true);
        ASSERT_EQ(server->requestsTo("/category/submitv2").size(), 1u);
        ASSERT_EQ(toasts->texts().filter(QStringLiteral("“旅行”")).size(), 1);

        server->replyJson("/category/submitv2",
                          Json{{"ec", 200}, {"data", categoryOf(900 + random, "旅行", 0, 5, -1, "u1").toJson()}});
        for (const QString& user : c.signIns) {
            AccountManager::onLogout();
            signIn(user, "tok");
            EXPECT_EQ(sync(), true);
        }
        EXPECT_EQ(server->requestsTo("/category/submitv2").size(), 2u) << "offered once more";
        EXPECT_EQ(dao.findById(17)->cateid, 900 + random);
        EXPECT_EQ(statusOf(17), Bill::STATUS_SYNCED);
        AccountManager::onLogout();
    }
}

// A bill saved under a category made here after it was exchanged for the
// server's (from an entry screen opened before) goes out under the server's
// category, and is filed under it here too.
TEST_F(DataSyncerTest, ABillSavedUnderAnExchangedCategoryGoesOutUnderTheServersCategory) {
    signIn("u1", "tok");
    const Category travel = madeHere(2, "旅行", 0);
    ASSERT_TRUE(CategoryDao().saveAll({travel}));
    ASSERT_TRUE(dao.saveAll({billIn(17, *travel.id)}));
    server->replyJson("/category/listv2", categoryListAnswer({categoryOf(12, "餐饮", 0, 1, -1, "u1")}));
    server->replyJson("/category/submitv2", Json{{"ec", 200}, {"data", categoryOf(900, "旅行", 0, 5, -1, "u1").toJson()}});
    server->replyWith("/bill/syncall", ackAll);
    ASSERT_EQ(sync(), true);
    ASSERT_FALSE(CategoryDao().findById(Json(*travel.id))) << "exchanged";

    ASSERT_TRUE(dao.saveAll({billIn(18, *travel.id)}));
    EXPECT_EQ(sync(), true);
    const auto synced = server->requestsTo("/bill/syncall");
    ASSERT_EQ(synced.size(), 2u);
    EXPECT_EQ(sentCategories(synced[1]), (std::map<qint64, qint64>{{18, 900}}));
    EXPECT_EQ(dao.findById(18)->cateid, 900);
    EXPECT_EQ(server->requestsTo("/category/listv2").size(), 1u) << "nothing to ask: the exchange is known";
    EXPECT_EQ(server->requestsTo("/category/submitv2").size(), 1u);
}

namespace {

Category childOf(const Category& parent, int random, const char* name) {
    Category c = madeHere(random, name, parent.type);
    c.level = 2;
    c.parentid = parent.id;
    return c;
}

}  // namespace

// A child made here under a parent made here goes to the server under the
// server's parent: the parent is matched or created first, and stored here
// with the child, so the child stays in its list.
TEST_F(DataSyncerTest, AChildMadeHereGoesUnderItsParentOnTheServer) {
    signIn("u1", "tok");
    server->replyWith("/bill/syncall", ackAll);
    Category serverDining = categoryOf(12, "餐饮", 0, 1, -1, "u1");
    Category drinks = categoryOf(14, "饮品", 0, 2, -1, "u1");
    Category breakfast = categoryOf(13, "早餐", 0, 1, -1, "u1"), otherBreakfast = categoryOf(15, "早餐", 0, 1, -1, "u1");
    breakfast.level = otherBreakfast.level = 2;
    breakfast.parentid = 12;
    otherBreakfast.parentid = 14;
    serverDining.subList = QList<Category>{breakfast};
    drinks.subList = QList<Category>{otherBreakfast};

    struct Case {
        const char* name;
        Json list;
        qint64 parentId, childId;
        std::vector<std::pair<QString, QString>> created;  // name and parent of each creation, in order
    };
    const std::vector<Case> cases = {
        {"the server knows both", categoryListAnswer({drinks, serverDining}), 12, 13, {}},
        {"the server knows neither", categoryListAnswer({drinks}), 900, 901, {{"餐饮", ""}, {"早餐", "900"}}},
    };
    int random = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dao.deleteAll().has_value());
        ASSERT_TRUE(CategoryDao().deleteAll().has_value());
        server->clearRequests();
        // Ids of their own: the device never makes one twice.
        const Category dining = madeHere(++random, "餐饮", 0);
        const Category lunch = childOf(dining, ++random, "午餐");
        const Category mine = childOf(dining, ++random, "早餐");
        ASSERT_TRUE(CategoryDao().saveAll({dining, mine, lunch}));
        ASSERT_TRUE(dao.saveAll({billIn(17, *mine.id)}));
        server->replyJson("/category/listv2", c.list);
        // Each creation answers the category it was sent, numbered from 900.
        server->replyWith("/category/submitv2", [next = std::make_shared<qint64>(900)](const FakeServer::Request& r) {
            Category made = categoryOf((*next)++, r.field("v").toUtf8().constData(), 0, 9, -1, "u1");
            if (r.hasField("parentid")) {
                made.level = 2;
                made.parentid = r.field("parentid").toLongLong();
            }
            return FakeServer::Reply{200, QByteArray::fromStdString(Json{{"ec", 200}, {"data", made.toJson()}}.dump())};
        });

        EXPECT_EQ(sync(), true);
        std::vector<std::pair<QString, QString>> created;
        for (const auto& r : server->requestsTo("/category/submitv2"))
            created.emplace_back(r.field("v"), r.hasField("parentid") ? r.field("parentid") : QString());
        EXPECT_EQ(created, c.created);
        ASSERT_EQ(server->requestsTo("/bill/syncall").size(), 1u);
        EXPECT_EQ(sentCategories(server->requestsTo("/bill/syncall")[0]), (std::map<qint64, qint64>{{17, c.childId}}));

        // The server's parent is stored with its child and takes the
        // children made here under the old one.
        const QList<Category> tree = CategoryDao().getListByType("u1", -1, 0);
        ASSERT_EQ(categoryNames(tree), QStringList{"餐饮"});
        EXPECT_EQ(tree[0].id, c.parentId);
        EXPECT_EQ(categoryNames(tree[0].subList.value_or(QList<Category>())), (QStringList{"午餐", "早餐"}));
        const auto bill = dao.findById(17, true);
        ASSERT_TRUE(bill && bill->category);
        EXPECT_EQ(bill->category->parentid, c.parentId);
    }
}

// The exchange's answers belong to the user who was signed in when it was
// asked: one who left (or was replaced) meanwhile gets nothing stored.
TEST_F(DataSyncerTest, ACategoryAnswerForAUserWhoLeftStoresNothing) {
    struct Case {
        const char* name;
        const char* during;  // the request under way when the user changes
        const char* next;    // who is signed in afterwards ("" for nobody)
    };
    const std::vector<Case> cases = {
        {"signed out while the list was asked", "/category/listv2", ""},
        {"another signed in while the category was created", "/category/submitv2", "u2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(dao.deleteAll().has_value());
        ASSERT_TRUE(CategoryDao().deleteAll().has_value());
        server->clearRequests();
        signIn("u1", "tok");
        const Category travel = madeHere(2, "旅行", 0);
        ASSERT_TRUE(CategoryDao().saveAll({travel}));
        ASSERT_TRUE(dao.saveAll({billIn(17, *travel.id)}));
        const Json list = categoryListAnswer({categoryOf(12, "餐饮", 0, 1, -1, "u1")});
        const Json created{{"ec", 200}, {"data", categoryOf(900, "旅行", 0, 5, -1, "u1").toJson()}};
        const QString next = QString::fromUtf8(c.next);
        for (const auto& [path, answer] : {std::pair{QStringLiteral("/category/listv2"), list},
                                           std::pair{QStringLiteral("/category/submitv2"), created}}) {
            const bool switches = path == QString::fromUtf8(c.during);
            server->replyWith(path, [this, next, answer, switches](const FakeServer::Request&) {
                if (switches && next.isEmpty()) AccountManager::onLogout();
                if (switches && !next.isEmpty()) signIn(next, "tok2");
                return FakeServer::Reply{200, QByteArray::fromStdString(answer.dump())};
            });
        }
        server->replyWith("/bill/syncall", ackAll);

        sync();
        ASSERT_EQ(server->requestsTo(QString::fromUtf8(c.during)).size(), 1u);
        EXPECT_EQ(AccountManager::userId(), next);
        EXPECT_FALSE(CategoryDao().findById(Json(900))) << "no row written";
        EXPECT_TRUE(CategoryDao().findById(Json(*travel.id)));
        EXPECT_EQ(dao.findById(17)->cateid, *travel.id) << "no bill filed anew";
        EXPECT_EQ(statusOf(17), Bill::STATUS_CHANGED);
        for (const auto& r : server->requestsTo("/bill/syncall")) EXPECT_TRUE(sentCategories(r).empty());
        AccountManager::resetForTests();
    }
}

// A long list is gathered a slice per turn: the same bills in the same order
// as one read, the change list written as the request carries it, also when
// the last slice is full or there is nothing at all.
TEST_F(DataSyncerTest, GatheringInSlicesGivesWhatOneReadGives) {
    for (const int count : {0, 20, 23}) {
        SCOPED_TRACE(count);
        ASSERT_TRUE(dao.deleteAll().has_value());
        QList<Bill> bills{storedBill(900, "u1", Bill::STATUS_SYNCED, 50), storedBill(901, "u2", 2, 60)};
        for (int i = 0; i < count; ++i)
            bills.append(storedBill(100 + i, "u1", i % 3 ? Bill::STATUS_CHANGED : Bill::STATUS_DELETED, 1000 - i));
        ASSERT_TRUE(dao.saveAll(bills));
        const SyncSet<Bill> whole = DataSyncer::dataSyncer().loadUnSyncData("u1");
        const auto gathered = runTask(DataSyncer::gatherUnSyncData("u1", {}, 5));
        ASSERT_TRUE(gathered && *gathered);
        const auto ids = [](const QList<Bill>& list) {
            std::vector<qint64> out;
            for (const Bill& b : list) out.push_back(b.id);
            return out;
        };
        EXPECT_EQ(ids((*gathered)->set.changeList), ids(whole.changeList));
        EXPECT_EQ(ids((*gathered)->set.deleteList), ids(whole.deleteList));
        EXPECT_EQ(whole.changeList.size() + whole.deleteList.size(), count);
        EXPECT_EQ((*gathered)->changeListJson,
                  whole.changeList.isEmpty() ? QString() : BillAPI::billsToJsonText(whole.changeList));

        // Bills refused stay out of the set and its text alike.
        const auto even = [](const Bill& b) { return b.id % 2 == 0; };
        const auto kept = runTask(DataSyncer::gatherUnSyncData("u1", even, 5));
        ASSERT_TRUE(kept && *kept);
        QList<Bill> evenChanges = whole.changeList;
        evenChanges.removeIf([&](const Bill& b) { return !even(b); });
        EXPECT_EQ(ids((*kept)->set.changeList), ids(evenChanges));
        EXPECT_EQ((*kept)->changeListJson, evenChanges.isEmpty() ? QString() : BillAPI::billsToJsonText(evenChanges));
        for (const Bill& b : (*kept)->set.deleteList) EXPECT_TRUE(even(b)) << b.id;
    }
}

namespace {

// What the bill table holds: each bill's status by id.
std::map<qint64, qint64> statuses() {
    std::map<qint64, qint64> out;
    const auto bills = BillDao().listAll(std::nullopt, {});
    if (bills) {
        for (const Bill& b : *bills) out[b.id] = b.status;
    }
    return out;
}

}  // namespace

// An acknowledgement applied in parts stores what one transaction stores,
// wherever the parts split its lists.
TEST_F(DataSyncerTest, AnAcknowledgementInPartsStoresWhatItStoresWhole) {
    signIn("u1", "tok");
    // 1 sent as is; 2 edited and 3 deleted here after they went out; 4 and
    // 12 sent as deleted; 5 saved after the request went; 6 sent, then
    // edited; 7 synchronised; 9 named as updated and as deleted; 11 named
    // by a text id; 8 is stored nowhere.
    const auto stored = [this] {
        return dao.saveAll({storedBill(1, "u1", 2, 100), storedBill(2, "u1", 2, 100), storedBill(3, "u1", 2, 100),
                            storedBill(4, "u1", 0, 100), storedBill(6, "u1", 2, 100), storedBill(7, "u1", 1, 100),
                            storedBill(9, "u1", 2, 100), storedBill(11, "u1", 2, 100), storedBill(12, "u1", 0, 100)});
    };
    ASSERT_TRUE(stored());
    const SyncSet<Bill> sent = DataSyncer::dataSyncer().loadUnSyncData("u1");
    SyncDataAll ack;
    ack.bill.emplace();
    ack.bill->newIds = std::vector<Json>{1, 2, 5, 8, "11"};
    ack.bill->updateIds = std::vector<Json>{3, 9};
    ack.bill->delIds = std::vector<Json>{4, 6, 7, 9, 12, 8};
    const auto meanwhile = [this] {
        Bill edited = *dao.findById(2);
        edited.remark = QStringLiteral("晚饭");
        Bill deleted = *dao.findById(3);
        deleted.status = Bill::STATUS_DELETED;
        Bill again = *dao.findById(6);
        again.updatetime += 1;
        return dao.saveAll({edited, deleted, again, storedBill(5, "u1", 2, 100)});
    };
    ASSERT_TRUE(meanwhile());
    const std::map<qint64, qint64> before = statuses();
    const std::map<qint64, qint64> expected{{1, 1}, {2, 2}, {3, 0}, {5, 2}, {6, 2}, {11, 1}};
    for (const int slice : {1, 2, 3, 5, DataSyncer::kAcknowledgeSlice}) {
        SCOPED_TRACE(slice);
        EXPECT_EQ(runTask(DataSyncer::applySyncResult("u1", sent, ack, slice)), true);
        EXPECT_EQ(statuses(), expected);
        // The same bills as before, for the next slice size.
        ASSERT_TRUE(dao.deleteAll().has_value());
        ASSERT_TRUE(stored());
        ASSERT_TRUE(meanwhile());
        ASSERT_EQ(statuses(), before);
    }
}

// A device long offline sends thousands of bills; the server's answer
// naming them all is stored without freezing the window, and still keeps
// every bill edited while the request was under way.
TEST_F(DataSyncerTest, AcknowledgingThousandsOfBillsKeepsEveryTurnShort) {
    signIn("u1", "tok");
    constexpr qint64 kChanged = 10000, kDeleted = 5000;
    QList<Bill> bills;
    bills.reserve(kChanged + kDeleted + 1);
    for (qint64 i = 0; i < kChanged + kDeleted; ++i)
        bills.append(storedBill(1000 + i, "u1", i < kChanged ? Bill::STATUS_CHANGED : Bill::STATUS_DELETED, 100 + i));
    bills.append(storedBill(1, "u1", Bill::STATUS_SYNCED, 50));
    ASSERT_TRUE(dao.saveAll(bills));
    Json newIds = Json::array(), delIds = Json::array();
    for (qint64 i = 0; i < kChanged; ++i) newIds.push_back(1000 + i);
    for (qint64 i = 0; i < kDeleted; ++i) delIds.push_back(1000 + kChanged + i);
    // Edited while the request is under way, on either side of where the
    // parts and their statements split the list.
    const std::vector<qint64> edited{1000, 1199, 1200, 1499, 1500, 1000 + kChanged - 1};
    const qint64 deletedAgain = 1000 + kChanged + 7;  // edited after its deletion went out
    std::optional<LongestTurn> turns;
    server->replyWith("/bill/syncall", [&](const FakeServer::Request&) {
        for (const qint64 id : edited) {
            Bill b = *dao.findById(id);
            b.remark = QStringLiteral("晚饭");
            EXPECT_TRUE(dao.saveAll({b}));
        }
        Bill restored = *dao.findById(deletedAgain);
        restored.status = Bill::STATUS_CHANGED;
        EXPECT_TRUE(dao.saveAll({restored}));
        // From the answer on: storing it is what is measured.
        turns.emplace();
        FakeServer::Reply r;
        r.body = QByteArray::fromStdString(
            ackBody(Json{{"bill", {{"new_ids", newIds}, {"del_ids", delIds}}}}).dump());
        return r;
    });

    EXPECT_EQ(runTask(DataSyncer::dataSyncer().startSync(), 120000), true);
    ASSERT_TRUE(turns);
    // The budget of 100 ms of the UI thread's own time, and no wait on it
    // (a disk sync per part): neither grows with load. One statement per
    // bill took seconds.
    EXPECT_TRUE(keptToTheTurnBudget(*turns));

    std::map<qint64, int> counts;
    for (const auto& [id, status] : statuses()) ++counts[status];
    EXPECT_EQ(counts[Bill::STATUS_CHANGED], qsizetype(edited.size()) + 1);
    EXPECT_EQ(counts[Bill::STATUS_DELETED], 0);
    EXPECT_EQ(counts[Bill::STATUS_SYNCED], kChanged - qsizetype(edited.size()) + 1);
    for (const qint64 id : edited) EXPECT_EQ(statusOf(id), Bill::STATUS_CHANGED) << id;
    EXPECT_EQ(statusOf(deletedAgain), Bill::STATUS_CHANGED);
    EXPECT_EQ(syncEvents, 1);
}

// A device long offline holds a hundred thousand unsent bills: gathering
// them for a request keeps every turn of the event loop within its budget.
// Growing the list moved every bill gathered so far in one turn, and their
// text of megabytes became one text for the request in one turn.
TEST_F(DataSyncerTest, GatheringAHundredThousandBillsKeepsEveryTurnShort) {
    signIn("u1", "tok");
    constexpr qint64 kChanged = 100000, kDeleted = 4000;
    QList<Bill> bills;
    bills.reserve(kChanged + kDeleted);
    for (qint64 i = 0; i < kChanged + kDeleted; ++i) {
        Bill b = storedBill(1000 + i, "u1", i < kChanged ? Bill::STATUS_CHANGED : Bill::STATUS_DELETED, 100 + i);
        b.remark = QStringLiteral("和朋友一起吃午饭，然后去超市买了水果和牛奶 %1").arg(i);
        bills.append(b);
    }
    ASSERT_TRUE(dao.saveAll(bills));

    LongestTurn turns;
    const auto gathered = runTask(DataSyncer::gatherUnSyncData("u1"), 120000);
    ASSERT_TRUE(gathered && *gathered);
    EXPECT_EQ((*gathered)->set.changeList.size(), kChanged);
    EXPECT_EQ((*gathered)->set.deleteList.size(), kDeleted);
    EXPECT_TRUE(keptToTheTurnBudget(turns));
}
