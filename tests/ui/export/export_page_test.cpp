/*
 * Drives the export screen in a real window against a fake server and checks what a user and the
 * server would see: the pages requested, the toasts, the labels and the files in the downloads
 * folder. A test usually signs in, scripts the server's answers, opens the screen, presses start
 * and waits for the run to end. The fake clock decides both the file name and whether a new run is
 * allowed, so tests that start several runs move it by hand. Accounts, books, routes, pacing and
 * theme are process-wide state, which is why they are reset or restored around the tests.
 */
#include "account/AccountManager.h"
#include "bean/Book.h"
#include "bean/User.h"
#include "book/BookManager.h"
#include "core/HostConfig.h"
#include "core/UserApiConfigs.h"
#include "core/network/AbsRequest.h"
#include "database/BookDao.h"
#include "generated/l10n.h"
#include "support/FakeServer.h"
#include "support/KitWindow.h"
#include "support/ScreenCheck.h"
#include "support/TestSupport.h"
#include "support/UserTurns.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/book/list/ChooseBookSheet.h"
#include "ui/export/ExportBillTypeSheet.h"
#include "ui/export/ExportPage.h"
#include "ui/export/ExportRoutes.h"
#include "ui/export/export_fetch.h"
#include "ui/search/DateFilterPanel.h"
#include "ui/search/FilterPanelControls.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/buttons.h"
#include "utils/functions.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace {

class ExportPackageInfo : public IPackageInfo {
public:
    PackageInfo info() const override { return {"Velmora", "com.corvantech.velmora", "3.1.0", "751", {}}; }
};

// Keeps the documents and support folders usable and leaves out only the downloads folder, so an
// export that fails with these paths fails for want of a place to write.
class NoDownloadsPaths : public IAppPaths {
public:
    explicit NoDownloadsPaths(QString root) : _root(std::move(root)) {}
    QString documentsDir() const override { return _root; }
    QString downloadsDir() const override { return QString(); }
    QString supportDir() const override { return _root + QStringLiteral("/support"); }

private:
    QString _root;
};

// The one address the fake server scripts, holds and counts in these tests; a request to another
// address does not show up in pagesAsked().
const QString kFetch = QStringLiteral("/export/fetchlist");

class ExportPageTest : public AppTestBase {
protected:
    // The current book after login() and the book of the bills made by bill(), so an export
    // without another choice must send "5" as its bookid.
    static constexpr qint64 kBook = 5;

    // The order matters in places: the managers drop what an earlier test left before anything is
    // set up, and the host can be pointed at the fake server only once that server exists and has
    // a base URL.
    void SetUp() override {
        AppTestBase::SetUp();
        UserApiConfigs::resetForTests();
        AccountManager::resetForTests();
        AccountManager::init();
        BookManager::resetForTests();
        // The date is read as local time, which is Shanghai time here because the zone member is
        // built before SetUp runs. The minute, 18:05, ends up in the expected file name; the 20
        // seconds do not.
        clock = std::make_unique<FakeClock>(QDateTime(QDate(2024, 3, 9), QTime(18, 5, 20)).toMSecsSinceEpoch());
        HostConfig::resetForTests();
        Platform::registerPackageInfo(std::make_shared<ExportPackageInfo>());
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        HostConfig::updateConfigHost(server->baseUrl());
        ExportRoutes::instance() = ExportRoutes::defaults();
        window = std::make_unique<KitWindow>(QSize(1200, 700));
    }

    // The window goes first so that no page is left to start new work; the short event pump then
    // lets queued work run out while the server still exists. Only after that are the server and
    // the shared managers taken away.
    void TearDown() override {
        window.reset();
        ExportRoutes::instance() = ExportRoutes::defaults();
        pumpEvents(20);
        AbsRequest::dropCachedClient();
        server.reset();
        HostConfig::resetForTests();
        BookManager::resetForTests();
        AccountManager::resetForTests();
        UserApiConfigs::resetForTests();
        clock.reset();
        AppTestBase::TearDown();
    }

    void login() {
        User u;
        u.id = QStringLiteral("A");
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
        Book b(kBook, QStringLiteral("A"));
        b.name = QStringLiteral("日常账本");
        ASSERT_TRUE(BookManager::bookManager().switchBook(b, false));
    }

    QString downloads() const { return dataDir() + QStringLiteral("/downloads"); }
    // A folder that does not exist lists as empty, so an empty result means no file was written,
    // whether or not the run made the folder. Hidden files are not listed.
    QStringList exportedFiles() const { return QDir(downloads()).entryList(QDir::Files); }

    // Opens the screen from the window's home and lets its set-up run.
    ExportPage* openPage() {
        ExportPage::open(window->home());
        (void)waitUntil([&] {
            // The page is looked up again on each poll because it may reach the top of the
            // navigator some time after open() returns.
            auto* p = qobject_cast<ExportPage*>(window->navigator()->currentPage());
            return p && p->isLoaded();
        });
        // Null when the top page is no export page, so callers check it before use. A page that
        // has not finished loading when the wait ends is still returned.
        return qobject_cast<ExportPage*>(window->navigator()->currentPage());
    }

    static Bill bill(qint64 id, double money) {
        Bill b;
        b.id = id;
        b.userid = QStringLiteral("A");
        b.bookId = kBook;
        b.money = money;
        b.time = QDateTime(QDate(2024, 3, 1), QTime(9, 0)).toSecsSinceEpoch();
        b.status = Bill::STATUS_SYNCED;
        return b;
    }

    // One page of the export: its bills and, when given, the more-pages mark.
    static FakeServer::Reply page(const QList<Bill>& bills, std::optional<int> hasMore) {
        Json list = Json::array();
        for (const Bill& b : bills) list.push_back(b.toJson());
        Json data = {{"list", list}};
        // Without a value the key is left out altogether, which differs from sending 0; the test
        // with no data uses this to show that a missing mark also ends the run.
        if (hasMore) data["hasmore"] = *hasMore;
        FakeServer::Reply r;
        r.body = QByteArray::fromStdString(Json{{"ec", 200}, {"data", data}}.dump());
        return r;
    }
    // The refusal is in the body's code, so the request itself still gets an answer. That sets it
    // apart from the offline test, where no answer comes at all.
    static FakeServer::Reply refused() {
        FakeServer::Reply r;
        r.body = QByteArray::fromStdString(Json{{"ec", 500}, {"em", "busy"}}.dump());
        return r;
    }

    // Searches the whole tree below root and gives null when nothing has that name and type; a
    // test can therefore use it to show that a row is absent.
    template <typename T>
    static T* child(QWidget* root, const char* name) {
        return root->findChild<T*>(QString::fromLatin1(name));
    }

    // Presses start and returns when no run is going on. That also holds when the press is turned
    // away without a run, so tests of refused starts can use it too. Tests that must act in the
    // middle of a run click the button themselves instead. The layout wait comes last because the
    // rows shown change when a run ends.
    void clickStart(ExportPage* p) {
        auto* button = child<ProcessButton>(p, "exportStartButton");
        ASSERT_TRUE(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([p] { return !p->isExporting(); }));
        EXPECT_TRUE(waitForLayout());
    }

    static QString labelText(QWidget* root, const char* name) {
        auto* l = child<QLabel>(root, name);
        // A missing label gives a text that matches no expected value, so the comparison fails
        // with a readable message instead of a null pointer being followed.
        return l ? l->text() : QStringLiteral("<none>");
    }

    // The page numbers in the order the server lists the requests, counted from 0. The list goes
    // back to the last clearRequests(), so a test with several runs clears it in between.
    std::vector<QString> pagesAsked() const {
        std::vector<QString> out;
        for (const auto& r : server->requestsTo(kFetch)) out.push_back(r.field(QStringLiteral("page")));
        return out;
    }

    std::unique_ptr<FakeClock> clock;
    std::unique_ptr<FakeServer> server;
    std::unique_ptr<KitWindow> window;
    ScopedTimeZone zone{"Asia/Shanghai"};
};

// Opens only what it is told it can open.
class PickyUrlLauncher : public IUrlLauncher {
public:
    bool canLaunch(const QUrl& url) const override { return opens.contains(url); }
    bool launch(const QUrl& url) override {
        // Noted before the answer is given, so refused addresses are listed as well; with only the
        // folder allowed, the list reads file, then folder, which shows the order of the attempts.
        tried << url;
        return opens.contains(url);
    }
    QList<QUrl> opens;
    QList<QUrl> tried;
};

// There is no login() here. The wait for the toast comes before the look at the current page, so
// that the missing screen is not just a screen that has yet to open.
TEST_F(ExportPageTest, SignedOutUserGetsTheTipAndNoScreen) {
    ToastRecorder toasts;
    ExportPage::open(window->home());
    (void)waitUntil([&] { return !toasts.texts().isEmpty(); });
    EXPECT_EQ(qobject_cast<ExportPage*>(window->navigator()->currentPage()), nullptr);
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("未登录用户没有数据来源，所以无法导出")});
}

TEST_F(ExportPageTest, ThreePagesWriteOneFileAndTheResultRowOpensIt) {
    login();
    // The marks 1, 1, 0 make the run ask for pages 0, 1 and 2 and then stop; the pages bring 2 + 1
    // + 1 = 4 bills, the count shown in the result title.
    server->replySequence(kFetch, {page({bill(1, 12), bill(2, 3.5)}, 1), page({bill(3, 1)}, 1), page({bill(4, 8)}, 0)});
    ToastRecorder toasts;
    ExportPage* p = openPage();
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->isLoaded());
    // One book: no book row, the current book is exported.
    EXPECT_EQ(child<QWidget>(p, "exportBookRow"), nullptr);
    EXPECT_FALSE(child<QWidget>(p, "exportResultBox")->isVisible());

    clickStart(p);
    EXPECT_EQ(pagesAsked(), (std::vector<QString>{"0", "1", "2"}));
    for (const auto& r : server->requestsTo(kFetch)) {
        // With no filter chosen the field is absent, not an empty object.
        EXPECT_FALSE(r.hasField(QStringLiteral("flts")));
        EXPECT_EQ(r.field(QStringLiteral("bookid")), QStringLiteral("5"));
        EXPECT_EQ(r.field(QStringLiteral("uid")), QStringLiteral("A"));
    }
    ASSERT_EQ(exportedFiles(), QStringList{QStringLiteral("Vel_Mora_2024-03-09-18-05.csv")});
    const QString path = downloads() + QStringLiteral("/Vel_Mora_2024-03-09-18-05.csv");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = f.readAll().split('\n');
    // One title row and four bills give five pieces. There is no sixth, empty one because the file
    // does not end in a line break, and these bills carry no remark that could add a break of its
    // own.
    ASSERT_EQ(rows.size(), 5);
    EXPECT_TRUE(rows[1].startsWith("vl1,")) << rows[1].toStdString();
    EXPECT_TRUE(rows[4].startsWith("vl4,")) << rows[4].toStdString();

    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("导出完成！")});
    EXPECT_EQ(labelText(p, "exportResultTitle"), QStringLiteral("导出结果(4条)"));
    EXPECT_EQ(labelText(p, "exportResultPath"), QStringLiteral("文件路径: ") + QDir::toNativeSeparators(path));
    // After a success the start button gives way to the result, so a page that has written its
    // file cannot be started again through clickStart().
    EXPECT_FALSE(child<QWidget>(p, "exportStartButton")->isVisible());
    EXPECT_TRUE(child<QWidget>(p, "exportMistranslateLink")->isVisible());

    QTest::mouseClick(child<QWidget>(p, "exportResultRow"), Qt::LeftButton);
    ASSERT_EQ(urlLauncher->launched.size(), 1u);
    EXPECT_EQ(urlLauncher->launched[0], QUrl::fromLocalFile(path));

    // Without an opener for the file its folder opens; without either the
    // user is told where the file is.
    const QUrl file = QUrl::fromLocalFile(path);
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    auto picky = std::make_shared<PickyUrlLauncher>();
    // Registered while the page is already open: the result row has to ask for the launcher at the
    // click, not keep the one it found earlier.
    Platform::registerUrlLauncher(picky);
    picky->opens = {folder};
    toasts.clear();
    QTest::mouseClick(child<QWidget>(p, "exportResultRow"), Qt::LeftButton);
    EXPECT_EQ(picky->tried, (QList<QUrl>{file, folder}));
    EXPECT_TRUE(toasts.texts().isEmpty());
    picky->opens.clear();
    QTest::mouseClick(child<QWidget>(p, "exportResultRow"), Qt::LeftButton);
    EXPECT_EQ(toasts.texts(), QStringList{S::of().export_file_saved_at() + QDir::toNativeSeparators(path)});
}

TEST_F(ExportPageTest, ChosenFiltersGoAsOneFltsObject) {
    login();
    server->replySequence(kFetch, {page({bill(1, 12)}, 0)});
    ExportPage* p = openPage();
    ASSERT_TRUE(p);

    // The period: this month's chip of the date panel.
    QTest::mouseClick(child<QWidget>(p, "exportDateRow"), Qt::LeftButton);
    (void)waitUntil([&] { return window->window()->findChild<DateFilterPanel*>(QStringLiteral("exportDatePanel")); });
    auto* panel = window->window()->findChild<DateFilterPanel*>(QStringLiteral("exportDatePanel"));
    ASSERT_TRUE(panel);
    FilterDatePeriodButton* thisMonth = nullptr;
    for (auto* chip : panel->chipButtons())
        if (chip->text() == QStringLiteral("本月")) thisMonth = chip;
    ASSERT_TRUE(thisMonth);
    QTest::mouseClick(thisMonth, Qt::LeftButton);
    (void)waitUntil([&] { return labelText(p, "exportDateValue") == QStringLiteral("本月"); });
    EXPECT_EQ(labelText(p, "exportDateValue"), QStringLiteral("本月"));

    // The types: spending and income, then confirm.
    QTest::mouseClick(child<QWidget>(p, "exportTypesRow"), Qt::LeftButton);
    (void)waitUntil([&] { return window->window()->findChild<ExportBillTypeSheet*>() != nullptr; });
    auto* sheet = window->window()->findChild<ExportBillTypeSheet*>();
    ASSERT_TRUE(sheet);
    const auto rows = sheet->findChildren<TapArea*>(QStringLiteral("exportTypeRow"));
    ASSERT_EQ(rows.size(), 7);
    QTest::mouseClick(rows[1], Qt::LeftButton);
    // Looked up again instead of taken from rows, so the pointer is current even if the first tap
    // rebuilt the list.
    QTest::mouseClick(sheet->findChildren<TapArea*>(QStringLiteral("exportTypeRow"))[2], Qt::LeftButton);
    sheet->confirm();
    (void)waitUntil([&] { return labelText(p, "exportTypesValue") == QStringLiteral("支出,收入"); });
    EXPECT_EQ(labelText(p, "exportTypesValue"), QStringLiteral("支出,收入"));

    Asset account;
    account.assetId = 12;
    account.name = QStringLiteral("招商银行");
    p->setAccount(account);
    EXPECT_EQ(labelText(p, "exportAccountValue"), QStringLiteral("招商银行"));

    clickStart(p);
    const auto reqs = server->requestsTo(kFetch);
    ASSERT_EQ(reqs.size(), 1u);
    // Compared as text, so the order of the keys and the lack of spaces count too. The month comes
    // from the fake clock and has no leading zero, rows 1 and 2 of the sheet give types 0 and 1,
    // and the account contributes its id, not its name.
    EXPECT_EQ(reqs[0].field(QStringLiteral("flts")),
              QStringLiteral(R"({"month":"2024,3","types":"0,1","assets":"12"})"));
}

TEST_F(ExportPageTest, AFailedPageKeepsNoFileAndTheNextRunWaitsTenSeconds) {
    login();
    // The first page succeeds and says more follows, so the run already holds a bill when the
    // second page is refused; that bill must not end up in a file.
    server->replySequence(kFetch, {page({bill(1, 12)}, 1), refused()});
    ToastRecorder toasts;
    ExportPage* p = openPage();
    ASSERT_TRUE(p);
    clickStart(p);
    EXPECT_EQ(pagesAsked(), (std::vector<QString>{"0", "1"}));
    EXPECT_TRUE(exportedFiles().isEmpty());
    EXPECT_TRUE(toasts.texts().contains(QStringLiteral("导出失败！"))) << toasts.texts().join('|').toStdString();
    EXPECT_FALSE(toasts.texts().contains(QStringLiteral("导出完成！")));
    EXPECT_FALSE(p->filePath());

    toasts.clear();
    server->clearRequests();
    // One millisecond short of the limit: the click is answered with a toast and sends no request.
    clock->advance(9'999);
    clickStart(p);
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("操作太频繁，请稍后重试")});
    EXPECT_TRUE(server->requestsTo(kFetch).empty());

    // Ten seconds on, a new run starts over from the first page.
    server->replySequence(kFetch, {page({bill(1, 12)}, 0)});
    // 9,999 + 1 = 10,000 ms after the failed run, so the limit itself is already enough. It also
    // shows that the refused click in between did not start the wait anew.
    clock->advance(1);
    clickStart(p);
    EXPECT_EQ(pagesAsked(), (std::vector<QString>{"0"}));
    EXPECT_EQ(exportedFiles().size(), 1);
}

// The user who started the export leaves while a page is on its way: the
// run asks for no further page, writes no file of that user's bills and
// tells whoever came next nothing; the screen can start again.
TEST_F(ExportPageTest, AnExportWhoseUserLeftWritesNoFile) {
    using user_turns::Meanwhile;
    for (const user_turns::Case& c : user_turns::kCases) {
        // When nothing happens the user stays, and the run would rightly finish and write its
        // file.
        if (c.what == Meanwhile::Nothing) continue;
        SCOPED_TRACE(c.name);
        // An earlier round may have left another account or none, so each round signs out and in
        // again to start from the same user.
        AccountManager::onLogout();
        login();
        server->releaseHeld();
        server->clearRequests();
        // The first page says more follows, so a run that missed the change of user would go on to
        // ask for page 1 and be caught by pagesAsked().
        server->replySequence(kFetch, {page({bill(1, 12)}, 1), page({bill(2, 3)}, 0)});
        server->holdReplies(kFetch);
        ToastRecorder toasts;
        // Becomes null when the page is deleted, so the waits below can test it safely, and the
        // last one uses it to tell when the popped page is gone.
        QPointer<ExportPage> p = openPage();
        ASSERT_TRUE(p);
        QTest::mouseClick(child<ProcessButton>(p, "exportStartButton"), Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; })) << "no page asked";

        user_turns::letHappen(c.what);
        toasts.clear();
        // Holding stops before the held answer is let go; a wrongly sent further request would
        // then be answered and counted instead of hanging.
        server->stopHolding(kFetch);
        server->releaseHeld();
        ASSERT_TRUE(waitUntil([&] { return p && !p->isExporting(); })) << "the run did not end";
        EXPECT_TRUE(waitForRequests());
        EXPECT_EQ(pagesAsked(), (std::vector<QString>{"0"}));
        EXPECT_TRUE(exportedFiles().isEmpty()) << exportedFiles().join('|').toStdString();
        EXPECT_FALSE(p->filePath());
        EXPECT_TRUE(toasts.texts().filter(QStringLiteral("导出")).isEmpty()) << toasts.texts().join('|').toStdString();
        window->navigator()->pop();
        (void)waitUntil([&] { return !p; });
    }
}

// Signed in and offline, the export says it failed because the server
// cannot be reached, in the user's language; a failure the server answered
// stays "导出失败！".
TEST_F(ExportPageTest, AnExportWithoutNetworkSaysSo) {
    login();
    ToastRecorder toasts;
    ExportPage* p = openPage();
    ASSERT_TRUE(p);
    {
        // The braces keep the server unreachable for the whole run, since clickStart() returns
        // only when the run has ended.
        OfflineSpell offline(server->baseUrl());
        clickStart(p);
    }
    EXPECT_TRUE(exportedFiles().isEmpty());
    ASSERT_FALSE(toasts.texts().isEmpty());
    EXPECT_EQ(toasts.texts().back(), QStringLiteral("导出失败：无法连接服务器，请检查网络后重试"))
        << toasts.texts().join('|').toStdString();
}

// A server that always says "more": the run pauses between pages, ends
// at its page limit or at a page that says "more" without a bill, says it
// failed and writes no file; a closed screen asks for no further page.
TEST_F(ExportPageTest, AServerThatAlwaysSaysMoreCannotKeepTheRunGoing) {
    login();
    // The pacing is shared by the whole process. The destructor puts it back however the test
    // ends, also when a fatal check returns early.
    struct PacingScope {
        export_fetch::Pacing saved = export_fetch::pacing();
        ~PacingScope() { export_fetch::pacing() = saved; }
    } restore;
    // The page limit, then the pause in milliseconds: the run may ask for six pages, 0 to 5, about
    // 80 ms apart.
    export_fetch::pacing() = {6, 80};
    std::vector<qint64> arrivals;
    QElapsedTimer since;
    since.start();
    bool emptyPages = false;
    server->replyWith(kFetch, [&](const FakeServer::Request& r) {
        arrivals.push_back(since.elapsed());
        if (emptyPages) return page({}, 1);
        // The id follows the page number, page 3 bringing bill 103, so the run sees new bills each
        // time and has no repeated content to stop at.
        return page({bill(100 + r.field(QStringLiteral("page")).toInt(), 1)}, 1);
    });
    ToastRecorder toasts;
    ExportPage* p = openPage();
    ASSERT_TRUE(p);
    clickStart(p);
    EXPECT_FALSE(p->isExporting());
    EXPECT_EQ(pagesAsked(), (std::vector<QString>{"0", "1", "2", "3", "4", "5"}));
    // Measured in real time, not with the fake clock. The bound is below the 80 ms pause because
    // arrival times at the server vary a little.
    for (size_t i = 1; i < arrivals.size(); ++i) EXPECT_GE(arrivals[i] - arrivals[i - 1], 60) << i;
    EXPECT_TRUE(toasts.texts().contains(QStringLiteral("导出失败！"))) << toasts.texts().join('|').toStdString();
    EXPECT_TRUE(exportedFiles().isEmpty());
    EXPECT_FALSE(p->filePath());

    // "More" with an empty page ends the run at once.
    emptyPages = true;
    server->clearRequests();
    toasts.clear();
    clock->advance(ExportPage::kMinRunIntervalMs);
    clickStart(p);
    EXPECT_EQ(pagesAsked(), (std::vector<QString>{"0"}));
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("导出失败！")});

    // Leaving the screen in the middle of a run.
    export_fetch::pacing() = {1000, 200};
    emptyPages = false;
    server->clearRequests();
    clock->advance(ExportPage::kMinRunIntervalMs);
    QTest::mouseClick(child<ProcessButton>(p, "exportStartButton"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return server->requestsTo(kFetch).size() >= 2; }));
    ASSERT_TRUE(window->navigator()->pop());
    // A page asked for just before the close is answered; then a short look
    // for another.
    EXPECT_TRUE(waitForRequests());
    const size_t atClose = server->requestsTo(kFetch).size();
    // Five times the pause, long enough for a run that was still alive to ask for several more
    // pages.
    pumpEvents(1000);
    EXPECT_EQ(server->requestsTo(kFetch).size(), atClose);
}

TEST_F(ExportPageTest, NothingToWriteOrNowhereToWrite) {
    login();
    // An answer without the more-pages mark is the last page.
    server->replySequence(kFetch, {page({}, std::nullopt)});
    ToastRecorder toasts;
    ExportPage* p = openPage();
    ASSERT_TRUE(p);
    clickStart(p);
    EXPECT_EQ(pagesAsked(), (std::vector<QString>{"0"}));
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("暂无数据")});
    EXPECT_TRUE(exportedFiles().isEmpty());

    Platform::registerPaths(std::make_shared<NoDownloadsPaths>(dataDir()));
    // This page has a bill, so the run gets as far as needing a folder. The clock was not moved:
    // the empty run before did not start the ten-second wait, or the toast would be the one about
    // trying too often.
    server->replySequence(kFetch, {page({bill(1, 12)}, std::nullopt)});
    toasts.clear();
    clickStart(p);
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("导出失败！")});
    EXPECT_FALSE(p->filePath());
    EXPECT_TRUE(child<QWidget>(p, "exportStartButton")->isVisible());
}

TEST_F(ExportPageTest, SeveralBooksShowTheBookRowThatOpensThePicker) {
    login();
    // Stored before the screen opens, because the book row depends on how many books the page
    // finds while it loads.
    ASSERT_TRUE(BookDao().saveAll({Book(kBook, QStringLiteral("A")), Book(6, QStringLiteral("A"))}));
    std::vector<std::pair<QString, qint64>> asked;
    // Stands in for the chooser and answers within the call, so the label can be checked right
    // after the click without a wait. TearDown puts the default route back before the next test.
    ExportRoutes::instance().chooseBook = [&asked](QWidget*, const QString& title, qint64 chosen,
                                                   ExportRoutes::OnBookChosen onChosen) {
        asked.emplace_back(title, chosen);
        Book other(6, QStringLiteral("A"));
        other.name = QStringLiteral("旅行");
        onChosen(other);
    };
    server->replySequence(kFetch, {page({bill(1, 12)}, 0)});
    ExportPage* p = openPage();
    ASSERT_TRUE(p);
    ASSERT_TRUE(p->hasSeveralBooks());
    EXPECT_EQ(labelText(p, "exportBookValue"), QStringLiteral("日常账本"));
    QTest::mouseClick(child<QWidget>(p, "exportBookRow"), Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_pair(QStringLiteral("从哪个账本导出"), kBook));
    EXPECT_EQ(labelText(p, "exportBookValue"), QStringLiteral("旅行"));
    clickStart(p);
    EXPECT_EQ(server->requestsTo(kFetch).at(0).field(QStringLiteral("bookid")), QStringLiteral("6"));
}

TEST_F(ExportPageTest, TheBookRowOpensTheBookChooserWithEveryBook) {
    login();
    Book hidden(6, QStringLiteral("A"));
    hidden.name = QStringLiteral("旅行");
    hidden.visible = 0;
    ASSERT_TRUE(BookDao().saveAll({Book(kBook, QStringLiteral("A")), hidden}));
    ASSERT_TRUE(functions::recordExpire(QStringLiteral("book_refresh_0")));
    ASSERT_TRUE(functions::recordExpire(QStringLiteral("book_refresh_1")));
    ExportPage* p = openPage();
    ASSERT_TRUE(p);
    QTest::mouseClick(child<QWidget>(p, "exportBookRow"), Qt::LeftButton);
    ChooseBookSheet* chooser = nullptr;
    // Waits for the chooser to finish loading as well as to appear, since its book rows are
    // searched right afterwards.
    ASSERT_TRUE(waitUntil([&] {
        chooser = window->window()->findChild<ChooseBookSheet*>();
        return chooser && !chooser->isLoading();
    }));
    BookItemForChooseWidget* other = nullptr;
    for (auto* row : chooser->findChildren<BookItemForChooseWidget*>())
        if (row->bookId() == 6) other = row;
    ASSERT_NE(other, nullptr) << "hidden books are offered too";
    QTest::mouseClick(other, Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return labelText(p, "exportBookValue") == QStringLiteral("旅行"); }));
}

TEST_F(ExportPageTest, TypeSheetAnswersAllAtOnceAndCollectsTypes) {
    std::vector<std::optional<TypesFilter>> answers;
    auto onChoose = [&answers](std::optional<TypesFilter> f) { answers.push_back(f); };

    // The sheet is used on its own, without a page. Confirming with nothing chosen answers with no
    // filter, while tapping -1 answers at once, without a confirm, with a filter that covers all
    // types.
    ExportBillTypeSheet fresh(QStringLiteral("账单类型"), std::nullopt, onChoose);
    fresh.confirm();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_FALSE(answers[0]);

    fresh.tapOption(-1);
    ASSERT_EQ(answers.size(), 2u);
    ASSERT_TRUE(answers[1]);
    EXPECT_TRUE(answers[1]->isAll());

    TypesFilter all(false);
    ExportBillTypeSheet fromAll(QStringLiteral("账单类型"), all, onChoose);
    fromAll.tapOption(int(Bill::TYPE_TRANSFER));
    // Neither tap answers by itself, and the second does not take the type out again: after the
    // confirm the set holds the transfer type once, and its value is "2".
    fromAll.tapOption(int(Bill::TYPE_TRANSFER));
    EXPECT_EQ(answers.size(), 2u);
    fromAll.confirm();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[2]->types, (std::set<int>{int(Bill::TYPE_TRANSFER)}));
    EXPECT_EQ(answers[2]->getValue(), QStringLiteral("2"));
}

TEST_F(ExportPageTest, ScreenReadsInBothThemesAndEverySize) {
    login();
    server->replySequence(kFetch, {page({bill(1, 12)}, 0)});
    for (bool dark : {false, true}) {
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        // Opened in the look, as a user then sees it: one filter chosen, one
        // not, and the written file.
        ExportPage* p = openPage();
        ASSERT_TRUE(p);
        TypesFilter types(false);
        types.add(int(Bill::TYPE_SPEND));
        p->setTypesFilter(types);
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            for (bool done : {false, true}) {
                // The export runs once per opened page, since the start button is hidden when the
                // file exists.
                if (done && !p->filePath()) clickStart(p);
                window->resize(size);
                EXPECT_TRUE(waitForLayout());
                const QImage picture = screen_check::shot(window->window());
                screen_check::keep(picture, QStringLiteral("export"),
                                   QStringLiteral("%1_%2x%3_%4")
                                       .arg(dark ? "dark" : "light")
                                       .arg(size.width())
                                       .arg(size.height())
                                       .arg(p->filePath() ? "done" : "start"));
                EXPECT_TRUE(screen_check::lowContrastTexts(p, picture).isEmpty())
                    << screen_check::lowContrastTexts(p, picture).join('|').toStdString();
                // Once the file is there the start look cannot be shown again, and the picture
                // just taken already is the finished one. The first size thus gives two pictures
                // and the other two sizes one each, four per theme.
                if (!done && p->filePath()) break;
            }
        }
        // The two choosers the rows open.
        for (const char* row : {"exportTypesRow", "exportDateRow"}) {
            QTest::mouseClick(child<QWidget>(p, row), Qt::LeftButton);
            (void)waitUntil([&] {
                return std::string(row) == "exportTypesRow"
                           ? window->window()->findChild<ExportBillTypeSheet*>() != nullptr
                           : window->window()->findChild<DateFilterPanel*>(QStringLiteral("exportDatePanel")) != nullptr;
            });
            EXPECT_TRUE(waitForLayout());
            const QImage picture = screen_check::shot(window->window());
            screen_check::keep(picture, QStringLiteral("export"),
                               QStringLiteral("%1_%2").arg(dark ? "dark" : "light").arg(QString::fromLatin1(row)));
            QWidget* sheet = std::string(row) == "exportTypesRow"
                                 ? static_cast<QWidget*>(window->window()->findChild<ExportBillTypeSheet*>())
                                 : window->window()->findChild<DateFilterPanel*>(QStringLiteral("exportDatePanel"));
            ASSERT_TRUE(sheet);
            // The contrast check gets a picture of the sheet alone, to go with the sheet as its
            // root; the picture of the whole window is the one that is kept.
            const QImage own = screen_check::shot(sheet);
            EXPECT_TRUE(screen_check::lowContrastTexts(sheet, own).isEmpty())
                << screen_check::lowContrastTexts(sheet, own).join('|').toStdString();
            // This closes the chooser only; the page itself is popped after both choosers have
            // been looked at.
            window->navigator()->pop();
            EXPECT_TRUE(waitForLayout());
        }
        window->navigator()->pop();
        EXPECT_TRUE(waitForLayout());
        // Takes the next theme's run well past the ten-second limit and into another minute, so
        // its file gets a name of its own, with 18-06 in place of 18-05.
        clock->advance(60'000);
    }
    ThemeManager::instance().setValue(std::nullopt);
}

}  // namespace
