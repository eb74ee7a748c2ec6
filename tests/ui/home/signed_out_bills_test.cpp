// Bills recorded while signed out and a sign-in on the same device: nothing
// of them goes to the account unasked; the user is asked with their count,
// yes files them under the account (shown with their category, also after a
// restart) and sends them, no keeps them on the device for the signed-out
// home. A logout with unsent bills says how many wait for the next sign-in.
#include "home_shell_fixture.h"

#include "core/HostConfig.h"
#include "core/network/AbsRequest.h"
#include "core/sync/DataSyncer.h"
#include "core/platform/PlatformServices.h"
#include "database/BillDao.h"
#include "support/CategoryAnswers.h"
#include "support/FakeServer.h"
#include "ui/base/OverlayHost.h"
#include "ui/category/CategoryPresenter.h"
#include "ui/common/BillListModel.h"
#include "ui/common/BillListView.h"
#include "ui/home/dashboard/CategoryPieChartDashBoard.h"
#include "ui/home/home_routes_built.h"
#include "ui/home/month/MainBillListForPC.h"
#include "ui/login/SignedOutBillsPrompt.h"

#include <QLabel>
#include <QMap>
#include <QPushButton>
#include <map>

namespace {

class PromptPackageInfo : public IPackageInfo {
public:
    PackageInfo info() const override { return {"Velmora", "com.corvantech.velmora", "3.1.0", "751", {}}; }
};

class SignedOutBillsTest : public HomeShellTest {
protected:
    void SetUp() override {
        HomeShellTest::SetUp();
        ThemeManager::instance().resetForTests();
        HostConfig::resetForTests();
        Platform::registerPackageInfo(std::make_shared<PromptPackageInfo>());
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        HostConfig::updateConfigHost(server->baseUrl());
        // The server's month cannot be had: what shows is the ledger's.
        server->replyJson(QStringLiteral("/bill/list"), Json{{"ec", 500}, {"em", "busy"}});
        HomeRoutes::instance() = builtHomeRoutes();
        HomeRoutes::instance().refreshDesktopMonth = nullptr;
    }
    void TearDown() override {
        pumpEvents(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AbsRequest::dropCachedClient();
        server.reset();
        HostConfig::resetForTests();
        ThemeManager::instance().resetForTests();
        HomeShellTest::TearDown();
    }

    // An unsent spending bill of the user ("": recorded signed out) in the
    // default book.
    static Bill unsentBill(qint64 id, const char* user, double money, int day) {
        Bill b;
        b.id = id;
        b.userid = QString::fromLatin1(user);
        b.bookId = -1;
        b.type = Bill::TYPE_SPEND;
        b.money = money;
        b.time = secAt(2026, 3, day, 9);
        b.status = Bill::STATUS_CHANGED;
        return b;
    }
    // A bill recorded signed out, in a starter category.
    static Bill recordSignedOut(qint64 id, double money, int day) {
        const QList<Category> starter = ManagePresenter().loadList(-1, 0);
        EXPECT_FALSE(starter.isEmpty());
        Bill b = unsentBill(id, "", money, day);
        b.cateid = starter.isEmpty() ? 0 : *starter.first().id;
        EXPECT_TRUE(BillDao().saveAll({b}));
        return b;
    }
    static void signIn() {
        login();
        ASSERT_TRUE(runTask(AccountManager::afterLogin()));
    }
    static OverlayRoute* question(HomeWindow& w) {
        SignedOutBillsPrompt* prompt = w.home->signedOutBillsPrompt();
        return prompt ? prompt->question() : nullptr;
    }
    static void press(OverlayRoute* route, const char* button) {
        ASSERT_NE(route, nullptr);
        auto* b = route->frame()->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    static const BillListModel* monthRows(HomeWindow& w) {
        auto* list = w.window->findChild<MainBillListForPC*>();
        return list && list->list() ? list->list()->billModel() : nullptr;
    }
    static const Bill* shownBill(HomeWindow& w, qint64 id) {
        const BillListModel* model = monthRows(w);
        if (!model) return nullptr;
        const int row = model->rowOfBill(id);
        return row < 0 ? nullptr : model->billAt(row);
    }
    // The month list request that the sign-in's reload sent.
    bool monthAsked() const { return !server->requestsTo(QStringLiteral("/bill/list")).empty(); }

    FakeClock clock{msAt(2026, 3, 11, 15)};
    std::unique_ptr<FakeServer> server;
    ToastRecorder toasts;
};

TEST_F(SignedOutBillsTest, AskedAfterTheSignInYesAddsThemToTheAccountAndSendsThem) {
    const Bill bill = recordSignedOut(7001, 23.5, 10);
    recordSignedOut(7002, 4, 9);
    const QString categoryName = *ManagePresenter().loadList(-1, 0).first().name;
    server->replyJson(QStringLiteral("/bill/syncall"),
                      Json{{"ec", 200}, {"data", {{"bill", {{"new_ids", {7001, 7002}}}}}}});
    // The account has no such category yet: it is made there first.
    server->replyJson(QStringLiteral("/category/listv2"), categoryListAnswer({}));
    Category made = categoryOf(880, "", 0, 0, -1, "u1");
    made.name = categoryName;
    server->replyJson(QStringLiteral("/category/submitv2"), Json{{"ec", 200}, {"data", made.toJson()}});
    {
        HomeWindow w(QSize(1200, 700));
        signIn();
        ASSERT_TRUE(waitUntil([&] { return question(w) != nullptr; }));
        auto* title = question(w)->frame()->findChild<QLabel*>(QStringLiteral("dialogTitle"));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text(), S::of().signed_out_bills_title() + QStringLiteral(": 2"));
        // Meanwhile the sign-in's own month request went out without them.
        ASSERT_TRUE(waitUntil([&] { return monthAsked(); }));
        for (const auto& r : server->requestsTo(QStringLiteral("/bill/list")))
            EXPECT_FALSE(r.hasField(QStringLiteral("changelist"))) << "sent before the user said so";
        EXPECT_TRUE(server->requestsTo(QStringLiteral("/bill/syncall")).empty());

        press(question(w), "dialogConfirm");
        ASSERT_TRUE(waitUntil([&] { return !server->requestsTo(QStringLiteral("/bill/syncall")).empty(); }));
        const auto sent = server->requestsTo(QStringLiteral("/bill/syncall")).front();
        EXPECT_EQ(sent.field(QStringLiteral("uid")), QStringLiteral("u1"));
        EXPECT_TRUE(sent.field(QStringLiteral("v")).contains(QStringLiteral("7001")));
        const auto created = server->requestsTo(QStringLiteral("/category/submitv2"));
        ASSERT_EQ(created.size(), 1u);
        EXPECT_EQ(created[0].field(QStringLiteral("v")), categoryName);
        const Json v = Json::parse(sent.field(QStringLiteral("v")).toStdString());
        for (const Json& b : Json::parse(v["bills"]["changelist"].get<std::string>()))
            EXPECT_EQ(b["cateid"], 880) << "under the id the server gave";
        ASSERT_TRUE(waitUntil([&] { return BillDao().findById(Json(7001))->status == Bill::STATUS_SYNCED; }));
        EXPECT_EQ(BillDao().findById(Json(7001))->userid, QStringLiteral("u1"));
        ASSERT_TRUE(waitUntil([&] { return shownBill(w, bill.id) != nullptr; })) << "in the user's month";
    }
    // A restart: the bill is the user's, shown with its category.
    HomeWindow again(QSize(1200, 700));
    ASSERT_TRUE(waitUntil([&] { return shownBill(again, bill.id) != nullptr; }));
    const Bill* shown = shownBill(again, bill.id);
    ASSERT_TRUE(shown->category);
    EXPECT_EQ(shown->category->name, categoryName);
    EXPECT_EQ(shown->userid, QStringLiteral("u1")) << "the user's own, not a member's";
}

// The account's server as far as these bills go: it keeps every bill it is
// sent (by either road) under the category it knows by that id, answers the
// month with what it keeps, and acknowledges what it was sent.
struct AccountServer {
    explicit AccountServer(FakeServer& fake) {
        Category dining = categoryOf(301, "", 0, 0, -1, "u1");
        dining.name = S::of().starter_cate_dining();
        dining.icon = QStringLiteral("https://img.example/dining.png");
        categories.insert(301, dining);
        fake.replyWith(QStringLiteral("/category/listv2"), [this](const FakeServer::Request&) {
            return jsonReply(categoryListAnswer(categories.values()));
        });
        fake.replyWith(QStringLiteral("/bill/syncall"), [this](const FakeServer::Request& r) {
            const Json v = Json::parse(r.field(QStringLiteral("v")).toStdString());
            const Json bills = v["bills"];
            const Json ids = keep(bills.contains("changelist") ? bills["changelist"].get<std::string>() : "[]");
            return jsonReply(Json{{"ec", 200}, {"data", {{"bill", {{"new_ids", ids}}}}}});
        });
        fake.replyWith(QStringLiteral("/bill/list"), [this](const FakeServer::Request& r) {
            const Json ids = keep(r.hasField(QStringLiteral("changelist"))
                                      ? r.field(QStringLiteral("changelist")).toStdString()
                                      : std::string("[]"));
            Json list = Json::array();
            for (const auto& [id, b] : bills) list.push_back(b);
            return jsonReply(Json{{"ec", 200},
                                  {"data",
                                   {{"year", r.field(QStringLiteral("year")).toInt()},
                                    {"month", r.field(QStringLiteral("month")).toInt()},
                                    {"list", list},
                                    {"sync_result", {{"bill", {{"new_ids", ids}}}}}}}});
        });
    }
    static FakeServer::Reply jsonReply(const Json& body) {
        return FakeServer::Reply{200, QByteArray::fromStdString(jsonutil::dump(body))};
    }
    // Stores the sent bills as synchronised, each with the category the
    // server has under its id (none for an id it never saw); their ids.
    Json keep(const std::string& changelist) {
        Json ids = Json::array();
        for (Json b : Json::parse(changelist)) {
            const qint64 id = b["id"].get<qint64>();
            const qint64 cateId = b["cateid"].is_number_integer() ? b["cateid"].get<qint64>() : 0;
            b["status"] = Bill::STATUS_SYNCED;
            b["category"] = categories.contains(cateId) ? categories.value(cateId).toJson() : Json(nullptr);
            bills[id] = b;
            ids.push_back(id);
            ++sent[id];
        }
        return ids;
    }

    QMap<qint64, Category> categories;
    std::map<qint64, Json> bills;
    // How many requests carried each bill.
    std::map<qint64, int> sent;
};

// Yes sends each adopted bill once, whichever of the sync and the home's
// month request goes first, and the home shows them in their categories
// straight away, list and doughnut alike.
TEST_F(SignedOutBillsTest, AdoptedBillsGoOutOnceAndShowInTheirCategoriesAtOnce) {
    AccountServer account(*server);
    recordSignedOut(7001, 23.5, 10);
    recordSignedOut(7002, 7.9, 9);
    HomeWindow w(QSize(1200, 700));
    signIn();
    ASSERT_TRUE(waitUntil([&] { return question(w) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return monthAsked(); }));

    press(question(w), "dialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return account.bills.size() == 2; }));
    ASSERT_TRUE(waitUntil([&] {
        for (const qint64 id : {7001, 7002}) {
            const auto stored = BillDao().findById(Json(id));
            if (!stored || stored->status != Bill::STATUS_SYNCED) return false;
        }
        return true;
    }));
    // The home's own month request after the yes (the sign-in's was the first).
    ASSERT_TRUE(waitUntil([&] { return server->requestsTo(QStringLiteral("/bill/list")).size() >= 2; }));
    ASSERT_TRUE(waitUntil([&] { return !DataSyncer::dataSyncer().isRunning(); }));
    EXPECT_EQ(account.sent, (std::map<qint64, int>{{7001, 1}, {7002, 1}}));

    const auto* pie = w.window->findChild<CategoryPieChartDashBoard*>();
    ASSERT_NE(pie, nullptr);
    for (const qint64 id : {7001, 7002}) {
        const Bill* shown = shownBill(w, id);
        ASSERT_NE(shown, nullptr) << id;
        ASSERT_TRUE(shown->category) << id << " shows as a bare spending";
        EXPECT_EQ(shown->category->name, S::of().starter_cate_dining());
    }
    EXPECT_EQ(pie->emptyText(), QString());
}

// Yes answers the question as asked: a bill recorded after the count (here
// while signed out again, the question still open) is not part of it.
TEST_F(SignedOutBillsTest, YesAddsOnlyTheBillsTheQuestionCounted) {
    server->replyJson(QStringLiteral("/category/listv2"), Json{{"ec", 500}, {"em", "busy"}});
    recordSignedOut(7001, 23.5, 10);
    HomeWindow w(QSize(1200, 700));
    signIn();
    ASSERT_TRUE(waitUntil([&] { return question(w) != nullptr; }));
    OverlayRoute* asked = question(w);

    AccountManager::onLogout();
    ASSERT_TRUE(waitUntil([&] { return !AccountManager::isLogin(); }));
    recordSignedOut(7003, 4, 9);
    signIn();
    ASSERT_EQ(question(w), asked) << "the question of one bill is still open";
    press(question(w), "dialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return BillDao().findById(Json(7001))->userid == QStringLiteral("u1"); }));
    EXPECT_EQ(BillDao().findById(Json(7003))->userid, QString()) << "never asked about";
    EXPECT_EQ(BillDao().countSignedOutBills(), 1);
}

TEST_F(SignedOutBillsTest, NoKeepsThemOnTheDeviceUnsentAndTheNextSignInAsksAgain) {
    const Bill bill = recordSignedOut(7001, 23.5, 10);
    HomeWindow w(QSize(1200, 700));
    signIn();
    ASSERT_TRUE(waitUntil([&] { return question(w) != nullptr; }));
    press(question(w), "dialogCancel");
    ASSERT_TRUE(waitUntil([&] { return question(w) == nullptr; }));

    // Later syncs and month loads of the account carry nothing of it.
    EXPECT_EQ(runTask(DataSyncer::dataSyncer().startSync()), std::optional<bool>(true));
    EventBus::eventBus().sendEvent(QStringLiteral("bill.main_refresh_force"));
    ASSERT_TRUE(waitUntil([&] { return server->requestsTo(QStringLiteral("/bill/list")).size() >= 2; }));
    for (const auto& r : server->requestsTo(QStringLiteral("/bill/list")))
        EXPECT_FALSE(r.hasField(QStringLiteral("changelist")));
    EXPECT_TRUE(server->requestsTo(QStringLiteral("/bill/syncall")).empty());
    EXPECT_EQ(shownBill(w, bill.id), nullptr) << "not the account's bill";
    EXPECT_EQ(BillDao().findById(Json(bill.id))->userid, QStringLiteral(""));

    // Signed out again, the home shows it; the next sign-in asks again.
    AccountManager::onLogout();
    ASSERT_TRUE(waitUntil([&] { return shownBill(w, bill.id) != nullptr; }));
    signIn();
    ASSERT_TRUE(waitUntil([&] { return question(w) != nullptr; }));
}

TEST_F(SignedOutBillsTest, ALogoutSaysHowManyBillsWaitForTheAccountsNextSignIn) {
    HomeWindow w(QSize(1200, 700));
    signIn();
    ASSERT_TRUE(BillDao().saveAll({unsentBill(1, "u1", 5, 3), unsentBill(2, "u1", 6, 4)}));
    toasts.clear();
    AccountManager::onLogout();
    ASSERT_TRUE(waitUntil([&] { return !toasts.texts().isEmpty(); }));
    EXPECT_EQ(toasts.texts(), QStringList{S::of().logout_unsynced_msg() + QStringLiteral(": 2")});
    EXPECT_EQ(question(w), nullptr);

    // Nothing waiting: a logout says nothing.
    signIn();
    ASSERT_TRUE(BillDao().deleteAll().has_value());
    toasts.clear();
    AccountManager::onLogout();
    ASSERT_TRUE(waitUntil([&] { return !AccountManager::isLogin(); }));
    pumpEvents(50);  // a short look for a toast
    for (const QString& t : toasts.texts()) EXPECT_FALSE(t.startsWith(S::of().logout_unsynced_msg())) << t.toStdString();
}

}  // namespace
