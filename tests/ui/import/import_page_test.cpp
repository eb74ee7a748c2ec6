// The import screen: choosing the file, source, book and account, the run
// through upload token, object storage and hand-in, and its failures.
#include "bean/Asset.h"
#include "bean/Book.h"
#include "database/AssetDao.h"
#include "database/BookDao.h"
#include "generated/l10n.h"
#include "import_fixture.h"
#include "ui/base/base.h"
#include "ui/book/list/ChooseBookSheet.h"
#include "ui/import/ImportList.h"
#include "ui/import/ImportPage.h"
#include "ui/import/ImportPlatformListSheet.h"
#include "ui/import/ImportPreviewPage.h"
#include "ui/widget/buttons.h"
#include "utils/functions.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <sys/stat.h>

namespace {

const QString kToken = QStringLiteral("/common/uploadtoken");
const QString kSubmit = QStringLiteral("/import/submitfile");
const QString kPlatforms = QStringLiteral("/import/platforms");
// API and storage share one fake server here, so the bare path is what tells uploads from API
// calls.
const QString kStorage = QStringLiteral("/");

// Adds a real CSV file, the server's answers for a run that succeeds, and the steps of a user as
// helpers: open the page, choose a source, start the run. Tests that need a failure replace single
// answers afterwards.
class ImportPageTest : public ImportScreenTest {
protected:
    void SetUp() override {
        // The base comes first: the picker and the server filled in below exist only after it.
        ImportScreenTest::SetUp();
        // The file sits two folders down: only its own name is sent.
        ASSERT_TRUE(QDir().mkpath(dataDir() + QStringLiteral("/dir/in")));
        filePath = dataDir() + QStringLiteral("/dir/in/a.csv");
        QFile f(filePath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("date,amount\n2024-03-01,12.5\n");
        f.close();
        picker->answer = filePath;
        scriptServer();
    }

    // The answers of a run that goes through.
    void scriptServer() {
        // The ids matter to the tests, not only the names: 66 is tied to card accounts, 102 to
        // wallets, and 7 to no account at all.
        server->replyJson(kPlatforms, ok({{"list",
                                           {{{"id", 66}, {"name", "卡账"}, {"icon", ""}},
                                            {{"id", 102}, {"name", "钱包"}, {"icon", ""}},
                                            {{"id", 7}, {"name", "记账本"}, {"icon", ""}}}}}));
        server->replyJson(kToken, ok({{"v", "tok-import"}}));
        // The storage echoes the key it stored the file under.
        server->replyWith(kStorage, [](const FakeServer::Request& r) {
            FakeServer::Reply reply;
            // The app makes up the key, so the answer cannot be fixed beforehand and is built from
            // the request's own field.
            reply.body = QByteArray::fromStdString(Json{{"key", r.field(QStringLiteral("key")).toStdString()}}.dump());
            return reply;
        });
        server->replyJson(kSubmit, ok({{"pack", {{"id", 31}, {"count", 2}, {"spend_count", 2}, {"billlist", Json::array()}}}}));
    }

    ImportPage* open() {
        gotoPage(window->home(), new ImportPage());
        (void)waitUntil([&] { return qobject_cast<ImportPage*>(currentPage()) != nullptr; });
        // Null when the page did not come up before the wait ran out.
        return qobject_cast<ImportPage*>(currentPage());
    }
    // Null means the page has no such row; the tests use that to check that a row is absent.
    static QWidget* row(ImportPage* p, const char* name) { return p->findChild<QWidget*>(QString::fromLatin1(name)); }
    static QString value(ImportPage* p, const char* name) {
        auto* l = p->findChild<QLabel*>(QString::fromLatin1(name));
        // A missing label gives a text no real value has, so it is not mistaken for an empty one.
        return l ? l->text() : QStringLiteral("<none>");
    }
    // Picks a source in the sheet the source row opens.
    void chooseSource(ImportPage* p, const QString& name) {
        click(row(p, "importSourceRow"));
        // The sheet on top lists the sources once the server's answer is in
        // (a sheet closed earlier may still wait for its deletion).
        QLabel* source = nullptr;
        (void)waitFor([&] {
            source = nullptr;
            OverlayRoute* top = window->overlay()->topRoute();
            auto* sheet = top ? top->findChild<ImportPlatformListSheet*>() : nullptr;
            // While the list is loading the round counts as not done, and the next one looks up
            // the sheet afresh.
            if (!sheet || sheet->isLoading()) return false;
            for (QLabel* l : sheet->findChildren<QLabel*>(QStringLiteral("importPlatformName")))
                if (l->text() == name) source = l;
            return source != nullptr;
        });
        // Stops this helper alone; the test that called it carries on with its own checks.
        ASSERT_NE(source, nullptr) << "no source " << name.toStdString();
        click(source);
        // The sheet closes on the choice.
        EXPECT_TRUE(waitFor([&] { return window->overlay()->routeCount() == 0; }));
    }
    // Runs the import to its end, whether it succeeds or fails. The wait relies on the click
    // having set the uploading state before it returns; otherwise it would end before the run
    // began. A click that starts nothing also passes, so callers check the requests.
    void start(ImportPage* p) {
        click(p->findChild<ProcessButton*>(QStringLiteral("importStartButton")));
        ASSERT_TRUE(waitFor([&] { return !p->isUploading(); }));
        EXPECT_TRUE(waitForLayout());
    }
    static void storeBook(qint64 id, const char* name) {
        // The owner has to be the account the fixture signed in, "A", for the screens to find the
        // book.
        Book b(id, QStringLiteral("A"));
        b.name = QString::fromUtf8(name);
        ASSERT_TRUE(BookDao().insertOrReplace(b));
    }
    static void storeAccount(qint64 id, qint64 stype, const char* name) {
        Asset a;
        a.assetId = id;
        a.userid = QStringLiteral("A");
        a.name = QString::fromUtf8(name);
        a.icon = QString();
        // The sub-type decides under which source the account is offered.
        a.stype = stype;
        ASSERT_TRUE(AssetDao().insertOrReplace(a));
    }

    QString filePath;
};

// One long walk through a single page, each step building on the state the last one left: no file,
// file without source, source with account, other sources, and a new file.
TEST_F(ImportPageTest, ChoicesShowAndClearEachOtherAsTheScreenSays) {
    storeBook(5, "日常账本");
    storeAccount(8, ImportPage::kCardSubType, "招行信用卡");
    storeAccount(9, ImportPage::kWalletSubType, "零钱");
    ImportPage* p = open();
    ASSERT_TRUE(p);
    // Without a file only the file row closes the group; starting does nothing.
    EXPECT_EQ(row(p, "importSourceRow"), nullptr);
    EXPECT_EQ(row(p, "importBookRow"), nullptr);
    click(p->findChild<ProcessButton*>(QStringLiteral("importStartButton")));
    pumpEvents(30);  // a short look for a request
    EXPECT_TRUE(server->requests().empty());
    // Drops whatever the first press may have told, so the exact comparison further down sees only
    // the toast of the second press.
    toasts.clear();

    click(row(p, "importFileRow"));
    EXPECT_EQ(picker->lastFilters, QStringList{QStringLiteral("Excel/CSV (*.csv *.xlsx *.xls)")});
    EXPECT_EQ(p->file(), filePath);
    EXPECT_EQ(value(p, "importSourceValue"), QStringLiteral("未选择"));
    EXPECT_EQ(value(p, "importBookValue"), QStringLiteral("未选择"));
    // The account row depends on the source, so choosing a file alone does not bring it up.
    EXPECT_EQ(row(p, "importAccountRow"), nullptr);

    // Without a source nothing is sent.
    click(p->findChild<ProcessButton*>(QStringLiteral("importStartButton")));
    pumpEvents(30);  // a short look for a request
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("请选择导入来源")});
    EXPECT_TRUE(server->requestsTo(kToken).empty());

    // Source 66 offers the cards (sub-type 13) only; choosing one ties it.
    chooseSource(p, QStringLiteral("卡账"));
    EXPECT_EQ(value(p, "importSourceValue"), QStringLiteral("卡账"));
    ASSERT_NE(row(p, "importAccountRow"), nullptr);
    click(row(p, "importAccountRow"));
    auto* sheet = window->overlay()->topRoute();
    ASSERT_NE(sheet, nullptr);
    // Every label of the sheet is gathered, so the title and the offered accounts can be checked
    // in one list, including that the wallet is left out.
    QStringList shown;
    for (QLabel* l : sheet->findChildren<QLabel*>()) shown << l->text();
    EXPECT_TRUE(shown.contains(QStringLiteral("选择关联账户")));
    EXPECT_TRUE(shown.contains(QStringLiteral("招行信用卡")));
    EXPECT_FALSE(shown.contains(QStringLiteral("零钱")));
    for (QLabel* l : sheet->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("招行信用卡")) {
            QTest::mouseClick(l, Qt::LeftButton);
            // The choice closes the sheet, and the remaining labels in the list belong to it, so
            // the walk must not go on.
            break;
        }
    (void)waitFor([&] { return window->overlay()->routeCount() == 0 && p->account(); });
    // The wait's own result is dropped; this check and the next then tell which half of the
    // condition failed.
    EXPECT_EQ(window->overlay()->routeCount(), 0);
    ASSERT_TRUE(p->account());
    EXPECT_EQ(p->account()->assetId, 8);
    EXPECT_EQ(value(p, "importAccountValue"), QStringLiteral("招行信用卡"));

    // Another source drops the account; 7 has no account row; 102 the wallets.
    chooseSource(p, QStringLiteral("记账本"));
    EXPECT_FALSE(p->account());
    // Source 7 is tied to no account sub-type, so the whole row goes, not just its value.
    EXPECT_EQ(row(p, "importAccountRow"), nullptr);
    p->setPlatform({.name = QStringLiteral("钱包"), .id = 102});
    // Setting the source directly skips the sheet but must bring the same rows: 102 maps to the
    // wallet sub-type, and the account row is back.
    EXPECT_EQ(ImportPage::linkedSubType(p->platform()), ImportPage::kWalletSubType);
    ASSERT_NE(row(p, "importAccountRow"), nullptr);

    // A new file drops the source, never the book.
    p->setBook(*BookDao().findById(Json(5)));
    // The picker answers with the same path as before. Choosing again still counts as a new file,
    // so the source is dropped.
    click(row(p, "importFileRow"));
    EXPECT_FALSE(p->platform());
    EXPECT_EQ(value(p, "importBookValue"), QStringLiteral("日常账本"));
}

TEST_F(ImportPageTest, TheBookRowOffersEveryBookNoneMarkedFirst) {
    storeBook(5, "日常账本");
    Book hidden(6, QStringLiteral("A"));
    hidden.name = QStringLiteral("旅行");
    // Marks the book as not visible; the chooser has to list it all the same.
    hidden.visible = 0;
    ASSERT_TRUE(BookDao().insertOrReplace(hidden));
    ASSERT_TRUE(functions::recordExpire(QStringLiteral("book_refresh_0")));
    ASSERT_TRUE(functions::recordExpire(QStringLiteral("book_refresh_1")));
    ImportPage* p = open();
    click(row(p, "importFileRow"));
    click(row(p, "importBookRow"));
    ChooseBookSheet* chooser = nullptr;
    ASSERT_TRUE(waitFor([&] {
        chooser = window->window()->findChild<ChooseBookSheet*>();
        return chooser && !chooser->isLoading();
    }));
    BookItemForChooseWidget* travel = nullptr;
    for (auto* item : chooser->findChildren<BookItemForChooseWidget*>()) {
        // No book has been chosen on the page yet, so no item may carry the mark, whichever order
        // they come in.
        EXPECT_FALSE(item->isChosen()) << item->bookId();
        if (item->bookId() == 6) travel = item;
    }
    ASSERT_NE(travel, nullptr) << "hidden books are offered too";
    click(travel);
    (void)waitFor([&] { return window->overlay()->routeCount() == 0; });
    EXPECT_EQ(window->overlay()->routeCount(), 0);
    EXPECT_EQ(value(p, "importBookValue"), QStringLiteral("旅行"));
}

TEST_F(ImportPageTest, WithAccountsSwitchedOffOrNoBookThoseRowsStayAway) {
    // The switch lives in a process-wide store, which the fixture resets before and after each
    // test, so it does not leak into others.
    UserApiConfigs::updateUserSwitch(QStringLiteral("asseton2"), 0);
    ImportPage* p = open();
    click(row(p, "importFileRow"));
    // Source 66 would normally bring the account row, so its absence comes from the switch and not
    // from the source.
    p->setPlatform({.name = QStringLiteral("卡账"), .id = 66});
    EXPECT_EQ(row(p, "importAccountRow"), nullptr);
    EXPECT_EQ(row(p, "importBookRow"), nullptr) << "no book stored";
}

// Follows one file through the three requests of a run: the token, the upload that carries it, and
// the hand-in that names the uploaded key. Both rounds share one window and start from the home
// page.
TEST_F(ImportPageTest, ARunUploadsTheFileHandsItInAndOpensThePreview) {
    storeBook(5, "日常账本");
    storeAccount(8, ImportPage::kCardSubType, "招行信用卡");
    struct Case {
        const char* name;
        qint64 platform;
        bool withBook, withAccount;
    };
    // The first round fills every optional field of the hand-in; the second leaves both out, with
    // a source that has no account row.
    for (const Case& c : {Case{"book and account", 66, true, true}, Case{"neither", 7, false, false}}) {
        SCOPED_TRACE(c.name);
        // Requests pile up in the server, so without this the counts of one in the second round
        // would find two.
        server->clearRequests();
        toasts.clear();
        ImportPage* p = open();
        click(row(p, "importFileRow"));
        p->setPlatform({.name = QStringLiteral("x"), .id = c.platform});
        if (c.withBook) p->setBook(*BookDao().findById(Json(5)));
        // Set after the source on purpose: a change of source clears the account.
        if (c.withAccount) p->setAccount(*AssetDao().findById(Json(8)));
        start(p);

        // The token request must be made exactly once and carry the signed-in user's id.
        const auto tokens = server->requestsTo(kToken);
        ASSERT_EQ(tokens.size(), 1u);
        EXPECT_EQ(tokens[0].field("dt"), "3");
        EXPECT_EQ(tokens[0].field("uid"), "A");
        EXPECT_TRUE(tokens[0].hasField("location"));
        const auto uploads = server->requestsTo(kStorage);
        ASSERT_EQ(uploads.size(), 1u);
        const QString key = uploads[0].field("key");
        // The key is "importfile/" and 32 lower-case hex digits. The file's own name is not part
        // of it; that travels in the hand-in's filename field.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^importfile/[0-9a-f]{32}$")).match(key).hasMatch())
            << key.toStdString();
        EXPECT_EQ(uploads[0].field("token"), "tok-import");
        ASSERT_NE(uploads[0].part("file"), nullptr);
        // The uploaded part must equal, byte for byte, what SetUp wrote to the file.
        EXPECT_EQ(uploads[0].part("file")->data, QByteArray("date,amount\n2024-03-01,12.5\n"));

        const auto submits = server->requestsTo(kSubmit);
        ASSERT_EQ(submits.size(), 1u);
        const auto& s = submits[0];
        EXPECT_EQ(s.field("uid"), "A");
        // A run without a book still sends the field, with -1 in it.
        EXPECT_EQ(s.field("bookid"), c.withBook ? "5" : "-1");
        // This ties the steps together: the hand-in names the very key the file was uploaded
        // under.
        EXPECT_EQ(s.field("v"), key);
        EXPECT_EQ(s.field("pt"), QString::number(c.platform));
        EXPECT_EQ(s.field("filename"), "a.csv");
        // Unlike the book, a missing account leaves the field out altogether.
        EXPECT_EQ(s.hasField("assetid"), c.withAccount);
        if (c.withAccount) {
            EXPECT_EQ(s.field("assetid"), "8");
        }
        // Nothing of the file itself reaches the API host.
        EXPECT_FALSE(s.body.contains("2024-03-01"));

        (void)waitFor([&] { return qobject_cast<ImportPreviewPage*>(currentPage()) != nullptr; });
        EXPECT_TRUE(toasts.texts().contains(QStringLiteral("上传成功，正在处理中...")));
        ASSERT_NE(qobject_cast<ImportPreviewPage*>(currentPage()), nullptr);
        // The import page still lies under the preview, so it can be asked. A finished run clears
        // file and source, which keeps the same file from being handed in twice by a second press.
        EXPECT_FALSE(p->file());
        EXPECT_FALSE(p->platform());
        EXPECT_EQ(p->book().has_value(), c.withBook) << "the book stays";
        // Two pages were opened, the preview on top of the import page, so two pops lead back to
        // home.
        window->navigator()->pop();
        window->navigator()->pop();
        // The next round's open() takes the first import page it sees as current, so the old one
        // has to be gone before it starts.
        ASSERT_TRUE(waitFor([&] { return window->navigator()->depth() == 1; }));
    }
}

// Each case breaks one step of the run and states what follows: the exact toasts, whether the
// hand-in was reached, whether the file stays chosen, and whether the notice about a repeated
// import shows.
TEST_F(ImportPageTest, FailuresEndTheRunAndTellTheUser) {
    const QString failed = S::of().import_upload_failed();
    const QString stored = QStringLiteral("上传成功，正在处理中...");
    struct Case {
        const char* name;
        std::function<void()> script;
        QStringList toasts;
        bool reachesSubmit;
        bool fileKept;
        bool repeatSheet;
    };
    const std::vector<Case> cases = {
        {"token refused", [&] { server->replyJson(kToken, Json{{"ec", 500}, {"em", "忙"}}); },
         {QStringLiteral("忙"), failed}, false, true, false},
        {"storage refused",
         [&] {
             server->replyWith(kStorage, [](const FakeServer::Request&) {
                 // The storage refuses with an HTTP status instead of an ec code. Its error text
                 // is not shown; the user gets the general upload failure.
                 return FakeServer::Reply{.status = 401, .body = R"({"error":"bad token"})"};
             });
         },
         {failed}, false, true, false},
        {"already imported",
         [&] {
             // With ec 8888 the em field holds a second JSON text. Its inner code 8001 means the
             // file was imported before: the notice takes the place of a toast, and the chosen
             // file is dropped.
             server->replyJson(kSubmit, Json{{"ec", 8888}, {"em", R"({"code":8001,"msg":"重复导入"})"}});
         },
         {stored}, true, false, true},
        {"other refusal", [&] { server->replyJson(kSubmit, Json{{"ec", 500}, {"em", "解析失败"}}); },
         {stored, QStringLiteral("解析失败")}, true, true, false},
        {"other inner code",
         [&] {
             // Same envelope, but inner code 8002 is treated as an ordinary refusal: the inner msg
             // is shown, not the raw JSON, and the file stays.
             server->replyJson(kSubmit, Json{{"ec", 8888}, {"em", R"({"code":8002,"msg":"格式不对"})"}});
         },
         {stored, QStringLiteral("格式不对")}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back all the good answers first, since the last case replaced one of them. The
        // case's own script has to come after it, or its failure would be overwritten.
        scriptServer();
        server->clearRequests();
        toasts.clear();
        c.script();
        ImportPage* p = open();
        click(row(p, "importFileRow"));
        p->setPlatform({.name = QStringLiteral("x"), .id = 7});
        start(p);
        // Compares the whole list, so an extra toast or a different order fails too. A refused
        // token gives two: the server's text, then the general failure.
        EXPECT_EQ(toasts.texts(), c.toasts) << toasts.texts().join('|').toStdString();
        // A run that fails at the token or the storage must stop there: without a stored file
        // there is nothing to hand in.
        EXPECT_EQ(server->requestsTo(kSubmit).size(), c.reachesSubmit ? 1u : 0u);
        EXPECT_FALSE(p->isUploading());
        EXPECT_FALSE(p->findChild<ProcessButton*>(QStringLiteral("importStartButton"))->isLoading());
        // After most failures the file stays so the user can try again; only the repeated import
        // asks for another one.
        EXPECT_EQ(p->file().has_value(), c.fileKept);
        // No failure may open the preview; the import page stays in front.
        EXPECT_EQ(currentPage(), p);
        auto* top = window->overlay()->topRoute();
        EXPECT_EQ(top != nullptr, c.repeatSheet);
        if (c.repeatSheet) {
            QStringList texts;
            for (QLabel* l : top->findChildren<QLabel*>()) texts << l->text();
            EXPECT_TRUE(texts.contains(QStringLiteral("导入失败")));
            EXPECT_TRUE(texts.contains(QStringLiteral("导入重复")));
            EXPECT_TRUE(texts.contains(QStringLiteral("如何解决？")));
            EXPECT_EQ(row(p, "importSourceRow"), nullptr) << "the file must be chosen again";
            for (QAbstractButton* b : top->findChildren<QAbstractButton*>())
                if (b->text() == QStringLiteral("好的，知道了")) b->click();
            (void)waitFor([&] { return window->overlay()->routeCount() == 0; });
            EXPECT_EQ(window->overlay()->routeCount(), 0);
        }
        window->navigator()->pop();
        // open() in the next round would accept the old import page if it were still current, so
        // the way back to home is awaited.
        ASSERT_TRUE(waitFor([&] { return currentPage() == window->home(); }));
    }
}

TEST_F(ImportPageTest, TheRunIgnoresTapsWhileItGoes) {
    // Holding back the last answer keeps the run going for as long as the test needs.
    server->holdReplies(kSubmit);
    ImportPage* p = open();
    click(row(p, "importFileRow"));
    p->setPlatform({.name = QStringLiteral("x"), .id = 7});
    auto* button = p->findChild<ProcessButton*>(QStringLiteral("importStartButton"));
    click(button);
    // The hand-in having arrived proves that the run is under way and now waits for its answer.
    ASSERT_TRUE(waitFor([&] { return !server->requestsTo(kSubmit).empty(); }));
    EXPECT_TRUE(button->isLoading());
    // Tries both ways into a second run, the direct call and the button, while the first is still
    // going.
    p->uploadFile();
    click(button);
    server->releaseHeld();
    ASSERT_TRUE(waitFor([&] { return !p->isUploading(); }));
    // One token and one hand-in in all: neither attempt was ignored only on screen, and neither
    // was queued to run afterwards.
    EXPECT_EQ(server->requestsTo(kToken).size(), 1u);
    EXPECT_EQ(server->requestsTo(kSubmit).size(), 1u);
}

TEST_F(ImportPageTest, OnlyARegularFileCanBeChosen) {
    // A pipe named like a spreadsheet, and a link to an endless device:
    // reading either would block the window for good.
    const QString pipe = dataDir() + QStringLiteral("/fifo.csv");
    // mkfifo returns 0 on success. Nobody ever writes to the pipe, so opening it for reading would
    // wait forever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString zero = dataDir() + QStringLiteral("/zero.csv");
    // The second argument is the link that gets made, pointing to the device. Its name ends in
    // .csv, so the extension alone cannot tell it from a spreadsheet.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    ImportPage* p = open();
    ASSERT_TRUE(p);
    for (const QString& chosen : {pipe, zero}) {
        SCOPED_TRACE(chosen.toStdString());
        toasts.clear();
        picker->answer = chosen;
        click(row(p, "importFileRow"));
        // The refusal is waited for, since it need not have come when the click returns.
        ASSERT_TRUE(waitUntil([&] { return !toasts.texts().isEmpty(); }));
        EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("请选择一个 Excel 或 CSV 文件")});
        EXPECT_FALSE(p->file().has_value());
    }
    // A regular file is taken.
    picker->answer = filePath;
    click(row(p, "importFileRow"));
    ASSERT_TRUE(waitUntil([&] { return p->file() == filePath; }));
    // Choosing a file, refused or taken, uploads nothing; that begins with the start button.
    EXPECT_TRUE(server->requestsTo(kStorage).empty());
}

TEST_F(ImportPageTest, TheRecordsRowOpensTheHistory) {
    // Gives the history page an empty list to load, as the set-up has no answer for this path.
    server->replyJson(QStringLiteral("/import/packs"), ok({{"list", Json::array()}}));
    ImportPage* p = open();
    click(row(p, "importRecordsRow"));
    EXPECT_TRUE(waitFor([&] { return qobject_cast<ImportList*>(currentPage()) != nullptr; }));
}

TEST_F(ImportPageTest, FileNameIsTheLastPathSegment) {
    // The last case ends in a slash, so nothing follows it and the name is empty. The third shows
    // that spaces and non-ASCII letters are kept.
    const std::pair<const char*, const char*> cases[] = {
        {"dir/in/a.csv", "a.csv"}, {"a.csv", "a.csv"}, {"/home/u/账单 2024.xlsx", "账单 2024.xlsx"}, {"dir/", ""}};
    for (const auto& [path, name] : cases)
        EXPECT_EQ(ImportPage::fileNameOf(QString::fromUtf8(path)), QString::fromUtf8(name)) << path;
}

TEST_F(ImportPageTest, ScreenReadsInBothThemesAndEverySize) {
    storeBook(5, "日常账本");
    storeAccount(8, ImportPage::kCardSubType, "招行信用卡");
    // Two looks times three sizes, with three pictures each: 18 in all, and one more of the notice
    // at the end.
    for (bool dark : {false, true}) {
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            // The new window is built before the old one is destroyed by the assignment, and each
            // round starts on a fresh home page.
            window = std::make_unique<KitWindow>(size);
            // Makes the picture names distinct, for example "dark_450x800".
            const QString tag = QStringLiteral("%1_%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height());
            ImportPage* p = open();
            look(QStringLiteral("page_empty_") + tag);
            click(row(p, "importFileRow"));
            p->setPlatform({.name = QStringLiteral("卡账"), .id = 66});
            p->setAccount(*AssetDao().findById(Json(8)));
            look(QStringLiteral("page_chosen_") + tag);
            click(row(p, "importSourceRow"));
            (void)waitFor([&] {
                auto* sheet = window->window()->findChild<ImportPlatformListSheet*>();
                return sheet && !sheet->isLoading();
            });
            look(QStringLiteral("sources_") + tag, window->overlay()->topRoute());
            window->navigator()->pop();
        }
    }
    // The already-imported notice.
    server->replyJson(kSubmit, Json{{"ec", 8888}, {"em", R"({"code":8001,"msg":"重复导入"})"}});
    // The look is still the loop's last one, dark, in the narrow window, which is why the picture
    // is named so.
    ImportPage* p = open();
    click(row(p, "importFileRow"));
    p->setPlatform({.name = QStringLiteral("x"), .id = 7});
    start(p);
    (void)waitFor([&] { return window->overlay()->topRoute() != nullptr; });
    look(QStringLiteral("repeat_dark"), window->overlay()->topRoute());
    // The theme belongs to a singleton that outlives the test, so the forced value is taken back.
    ThemeManager::instance().setValue(std::nullopt);
}

}  // namespace
