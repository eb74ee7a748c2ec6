// The book form as a user fills it in: what book/submit receives for new
// and edited books, the checks on the name, what a save stores and
// announces, the type and cover sheets, and an own cover picture from the
// file dialog through the crop page and the upload into the preview.
#include "book_fixture.h"
#include "build_settings.h"
#include "core/ApiConfigs.h"
#include "core/platform/PlatformServices.h"
#include "database/KVDao.h"
#include "generated/l10n.h"
#include "support/ScreenCheck.h"
#include "ui/asset/run_deferred.h"
#include "ui/asset/submit/ChooseDateSheet.h"
#include "ui/base/Navigator.h"
#include "ui/book/list/BookListPresenterImpl.h"
#include "ui/book/submit/BookSubmitPage.h"
#include "ui/book/type/ChooseBookCoverSheet.h"
#include "ui/book/type/ChooseBookTypeSheet.h"
#include "ui/home/month/MainHeaderWidget.h"
#include "ui/imagecrop/ImageCropPage.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/buttons.h"
#include "utils/image/ImageCache.h"
#include "utils/upload/ObjectStorageClient.h"
#include "ui/book/widget/BookGridWidget.h"

#include <QBuffer>
#include <QDir>
#include <QLineEdit>
#include <QRegularExpression>

namespace {

using book_fixture::ServerBook;

const QString kSubmit = QStringLiteral("/book/submit");

// Hands the dialog's answer back at once.
class PickedFile : public IFileSelection {
public:
    // Calls done before it returns, so whatever the caller does with the file runs inside this
    // call. An answer that was never set is passed on as nullopt. The filters are kept so that a
    // test can tell that the picker was opened.
    void pickFile(QWidget*, const QString&, const QStringList& filters,
                  std::function<void(std::optional<QString>)> done) override {
        asked = filters;
        done(answer);
    }
    std::optional<QString> answer;
    QStringList asked;
};

class BookSubmitPageTest : public BookServerTest {
protected:
    // The base comes first because the window and the data folder build on it. The image cache is
    // moved below that folder to keep the test's pictures out of the usual place.
    void SetUp() override {
        BookServerTest::SetUp();
        makeWindow(QSize(800, 900));
        ImageCache::instance().setRootForTests(dataDir() + QStringLiteral("/imagecache"));
    }
    // Both singletons outlive the test, so their overrides are taken back here. Left in place, the
    // upload host would still name this test's server for the next one.
    void TearDown() override {
        ImageCache::instance().setRootForTests(std::nullopt);
        ObjectStorageClient::instance().setUploadHostForTests(std::nullopt);
        BookServerTest::TearDown();
    }
    // Without a book the form makes a new one; with a book it edits that one. Deferred work has to
    // run before form() can be relied on to find the page.
    BookSubmitPage* open(std::shared_ptr<Book> book = nullptr) {
        BookSubmitPage::open(window->home(), std::move(book));
        runDeferred();
        return form();
    }
    // Looked up afresh on each call, since a successful save closes the page. It gives null as
    // soon as another page is on top, which tests use as the sign that the form has closed.
    BookSubmitPage* form() const { return qobject_cast<BookSubmitPage*>(window->navigator()->currentPage()); }
    // Replaces the whole name, because an edited book opens with its old one filled in. It also
    // leaves the focus in the field.
    void typeName(const QString& name) {
        QLineEdit* field = form()->nameField();
        field->clear();
        field->setFocus();
        // As an input method commits text (key clicks take only ASCII).
        field->insert(name);
    }
    // Sets the answer for later submits, with the book under data.v; call it before save().
    void replySaved(const ServerBook& b) {
        server->replyJson(kSubmit, Json{{"ec", 200}, {"data", Json{{"v", book_fixture::toServer(b)}}}});
    }
    // Presses save and waits until the server's answer was handled (the form
    // closes on success); a refused name ends at once.
    void save() {
        // The pointer turns null when the page is destroyed, so the wait below can end in two
        // ways: the form is gone, or it is still there and no longer saving. A plain pointer would
        // dangle in the first case. A failed ASSERT in here leaves only this helper, not the
        // calling test.
        QPointer<BookSubmitPage> shown = form();
        ASSERT_NE(shown, nullptr);
        auto* button = shown->findChild<ProcessButton*>(QStringLiteral("bookSaveButton"));
        ASSERT_NE(button, nullptr);
        button->click();
        EXPECT_TRUE(waitUntil([&] { return !shown || !shown->isSaving(); })) << "no answer to the save";
        runDeferred();
    }
    // Goes the user's way, through the row and the cell in the overlay. The form has to be on top,
    // and the cell name carries the plain day number: day 5 is dayCell5, without a leading zero.
    void pickDay(int day) {
        clickCentre(form()->findChild<QWidget*>(QStringLiteral("bookStartDayRow")));
        runDeferred();
        auto* cell = inOverlay<QWidget>(QStringLiteral("dayCell%1").arg(day));
        ASSERT_NE(cell, nullptr);
        clickCentre(cell);
        runDeferred();
    }
    // Waits until the sheet on top has what it asked the server for.
    template <typename Sheet>
    Sheet* loadedSheet() {
        // The sheet is looked up again on each try, as it may not be there yet on the first. After
        // a timeout the result can be null or a sheet that is still loading, so callers check it
        // before use.
        EXPECT_TRUE(waitUntil([this] { return inOverlay<Sheet>() && !inOverlay<Sheet>()->isLoading(); }));
        runDeferred();
        return inOverlay<Sheet>();
    }
    // The book travels as JSON text in the form field "v". Only the last submit counts, and with
    // none the result is a null Json. Tests with several rounds clear the requests first where an
    // old body could pass for a new one.
    Json sentBody() const {
        const auto reqs = server->requestsTo(kSubmit);
        if (reqs.empty()) return Json();
        return jsonutil::parseOrDiscard(reqs.back().field(QStringLiteral("v")));
    }
    // Keeps the order in which the Json yields its keys. The edit test compares the list as a
    // whole, so the order counts there as well as the set.
    static std::vector<std::string> keysOf(const Json& j) {
        std::vector<std::string> keys;
        for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
        return keys;
    }
    QString dayText() const { return form()->findChild<QLabel*>(QStringLiteral("bookStartDayText"))->text(); }
};

TEST_F(BookSubmitPageTest, ANewBookSendsItsFieldsAndTheMonthStart) {
    struct Case {
        const char* name;
        int day;  // 0: left as it is
        bool chooseType;
        Json range;
    };
    // The first case leaves day 1 alone and expects a null range; the second picks day 28 and
    // expects "m28". So only a start day other than the first gives a range here.
    const std::vector<Case> cases = {
        {"start day 1, no type", 0, false, Json()},
        {"start day 28, with a type", 28, true, Json("m28")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the previous round's submit; if this round sent nothing, sentBody() would
        // otherwise return the old book.
        server->clearRequests();
        open();
        ASSERT_NE(form(), nullptr);
        EXPECT_EQ(dayText(), "01号");
        if (c.day) {
            pickDay(c.day);
            EXPECT_EQ(dayText(), QStringLiteral("%1号").arg(c.day));
            EXPECT_EQ(window->overlay()->routeCount(), 0);
        }
        if (c.chooseType) {
            // The second type has neither name nor description. It must still get a row, with an
            // empty description text, and the first, which names no icon, must get no icon widget.
            server->replyJson(QStringLiteral("/book/typeList"),
                              Json{{"ec", 200},
                                   {"data", {{"list", Json::array({{{"type", 3}, {"name", "旅行"}, {"desc", "出行"}},
                                                                  {{"type", 4}}})}}}});
            clickCentre(form()->findChild<QWidget*>(QStringLiteral("bookTypeRow")));
            auto* typeSheet = loadedSheet<ChooseBookTypeSheet>();
            ASSERT_NE(typeSheet, nullptr);
            // The form's own row has the same object name, so the search starts at the sheet;
            // searching from the window could count that row too.
            auto rows = typeSheet->findChildren<QWidget*>(QStringLiteral("bookTypeRow"));
            ASSERT_EQ(rows.size(), 2);
            EXPECT_EQ(rows[0]->findChildren<QWidget*>(QStringLiteral("bookTypeIcon")).size(), 0);
            EXPECT_EQ(rows[1]->findChild<QLabel*>(QStringLiteral("bookTypeDesc"))->text(), "");
            clickCentre(rows[0]);
            runDeferred();
            EXPECT_EQ(form()->findChild<QLabel*>(QStringLiteral("bookTypeText"))->text(), "旅行");
        }
        // The blanks at both ends must not reach the server: the body is expected to hold the four
        // characters alone.
        typeName(QStringLiteral("  旅行账本  "));
        replySaved({.id = 40, .name = QStringLiteral("旅行账本")});
        // Cleared right before the save, so that the list compared below holds just what the save
        // announced.
        events.clear();
        save();
        const Json body = sentBody();
        EXPECT_EQ(body["name"], "旅行账本");
        EXPECT_EQ(body["cover"], std::string(build_settings::kDefaultHeaderImage));
        EXPECT_EQ(body["range"], c.range);
        // Without a choice the key is left out altogether, rather than sent with an empty value.
        EXPECT_EQ(body.contains("type"), c.chooseType);
        if (c.chooseType) {
            EXPECT_EQ(body["type"], 3);
        }
        // A new book has no id of its own yet; the id 40 comes from the answer, and the saved row
        // is looked up under it.
        EXPECT_FALSE(body.contains("bookid"));
        EXPECT_EQ(events, QStringList{"book_refresh_local"});
        EXPECT_TRUE(BookDao().findById(Json(40)).has_value());
        EXPECT_EQ(form(), nullptr);
    }
}

TEST_F(BookSubmitPageTest, EditingSendsTheIdNeverATypeAndAnnouncesWhatChanged) {
    // The two differ in their range on purpose: "m5" makes the form open on day 05, while the
    // other book has none and opens on day 01.
    const ServerBook current{.id = 7, .name = QStringLiteral("家庭"), .cover = QStringLiteral("https://c/1.png"),
                             .range = QStringLiteral("m5")};
    const ServerBook other{.id = 8, .name = QStringLiteral("生意")};
    store({other});
    struct Case {
        const char* name;
        ServerBook book;
        QString newName;
        int day;
        QStringList events;
    };
    // Each save announces book_refresh_local. The current book adds book.submit, and
    // book.rangechanged only if its start day moved, here from 5 to 1. The last case changes name
    // and day, but as that book is not current the first event is all there is.
    const std::vector<Case> cases = {
        {"renaming the current book", current, QStringLiteral("家"), 0, {"book_refresh_local", "book.submit"}},
        {"only the start day of the current book", current, QString(), 1,
         {"book_refresh_local", "book.submit", "book.rangechanged"}},
        {"a book that is not current", other, QStringLiteral("小店"), 3, {"book_refresh_local"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Done anew in each round, because a round that saves the current book leaves its new name
        // and range behind as the current ones.
        makeCurrent(current);
        // Shared with the form: the test keeps its own handle, so it can look at the same object
        // after the form has closed.
        auto book = std::make_shared<Book>(book_fixture::toBook(c.book));
        open(book);
        EXPECT_EQ(form()->nameField()->text(), c.book.name);
        // With no type row there is nothing to choose a type with, which fits the list of sent
        // keys below.
        EXPECT_EQ(form()->findChild<QWidget*>(QStringLiteral("bookTypeRow")), nullptr);
        EXPECT_EQ(dayText(), c.book.range ? "05号" : "01号");
        if (!c.newName.isEmpty()) typeName(c.newName);
        if (c.day) pickDay(c.day);
        ServerBook saved = c.book;
        if (!c.newName.isEmpty()) saved.name = c.newName;
        // A picked day wins; otherwise the day the form opened with is kept. Renaming the "m5"
        // book gives day 5, the second case gives 1 and the last one 3.
        saved.range = BookConfig::buildRangeValue(c.day ? c.day : (c.book.range ? 5 : 1));
        replySaved(saved);
        events.clear();
        refreshPayloads.clear();
        save();
        const Json body = sentBody();
        // Compared as a whole, so an extra "type" or a dropped "range" fails. The range key is
        // there even when the start day goes back to the first.
        EXPECT_EQ(keysOf(body), (std::vector<std::string>{"name", "cover", "bookid", "range"}));
        EXPECT_EQ(body["bookid"], c.book.id);
        EXPECT_EQ(events, c.events);
        // One save leads to exactly one refresh, with 1 as its only argument, whether or not the
        // book is the current one.
        ASSERT_EQ(refreshPayloads.size(), 1);
        EXPECT_EQ(refreshPayloads[0], QVariantList{qint64(1)});
        // The caller's book took the saved name and month rule.
        EXPECT_EQ(book->name, saved.name);
        // A book without a config counts as having no range, which is what a saved book without a
        // range should match.
        EXPECT_EQ(book->config ? book->config->rangeValue : std::nullopt, saved.range);
        if (c.book.id == current.id) {
            EXPECT_EQ(BookManager::bookManager().currentBook().name, saved.name);
        }
    }
}

TEST_F(BookSubmitPageTest, TheNameIsCheckedBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        QString text;
        QString toast;
    };
    // Each of these characters is one UTF-16 code unit. With the blank at either end the input has
    // 22 units, but 20 after trimming, which is just allowed.
    const QString twenty = QString(20, QChar(u'账'));
    // Takes two UTF-16 code units. Two of them and 18 letters look like 20 characters but make 2 *
    // 2 + 18 = 22 units, so the name is refused.
    const QString emoji = QString::fromUtf8("😀");
    const std::vector<Case> cases = {
        {"empty after trimming", QStringLiteral("   "), QStringLiteral("请输入账本名称")},
        {"twenty characters", QStringLiteral(" ") + twenty + QStringLiteral(" "), QString()},
        {"twenty visible characters with emoji: over 20 code units", emoji.repeated(2) + QString(18, QChar(u'a')),
         QStringLiteral("名称不能超过20个字符")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server->clearRequests();
        toasts.clear();
        open();
        // Unlike typeName() this does not focus the field, so the focus check below cannot be met
        // by the test's own doing.
        form()->nameField()->setText(c.text);
        // Set for the refused names too: if one slipped through, the save would be answered and
        // the checks below would find its request.
        replySaved({.id = 41, .name = c.text.trimmed()});
        save();
        if (c.toast.isEmpty()) {
            EXPECT_EQ(server->requestsTo(kSubmit).size(), 1u);
            EXPECT_EQ(sentBody()["name"], twenty.toStdString());
        } else {
            EXPECT_EQ(toasts.texts(), QStringList{c.toast});
            EXPECT_TRUE(server->requestsTo(kSubmit).empty());
            ASSERT_NE(form(), nullptr);
            EXPECT_TRUE(form()->nameField()->hasFocus());
            // A refused form stays open. It is popped and its destruction awaited, so that the
            // next round starts without the old page behind its own.
            QPointer<BookSubmitPage> refused = form();
            window->navigator()->pop();
            EXPECT_TRUE(waitUntil([&] { return refused.isNull(); }));
        }
    }
}

TEST_F(BookSubmitPageTest, AFailedSaveKeepsTheFormAndItsInput) {
    open();
    typeName(QStringLiteral("新账本"));
    server->replyJson(kSubmit, Json{{"ec", 500}, {"em", "busy"}});
    // The helper comes back because the form stops saving, not because it closes, so the same page
    // can be pressed again with its input intact.
    save();
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(form()->nameField()->text(), "新账本");
    EXPECT_FALSE(form()->isSaving());
    EXPECT_TRUE(events.isEmpty());
}

// The server made the book but named none in its answer: the form closes
// still locked (a second press sends no second book) and the next book list
// refresh asks the server.
TEST_F(BookSubmitPageTest, AnAcceptedAnswerWithoutTheBookClosesTheFormLocked) {
    // Both lists are stamped as just refreshed. Without this they might count as stale anyway, and
    // the last check would prove nothing about the save.
    ASSERT_TRUE(functions::recordExpire(BookListPresenterImpl::refreshKey(1)));
    ASSERT_TRUE(functions::recordExpire(BookListPresenterImpl::refreshKey(0)));
    QPointer<BookSubmitPage> f(open());
    ASSERT_NE(f, nullptr);
    typeName(QStringLiteral("新账本"));
    server->replyJson(kSubmit, Json{{"ec", 200}, {"data", Json::object()}});
    auto* button = f->findChild<ProcessButton*>(QStringLiteral("bookSaveButton"));
    ASSERT_NE(button, nullptr);
    // Pressed by hand, since save() returns only after the form has closed or unlocked, too late
    // for the second press.
    button->click();
    ASSERT_TRUE(waitUntil([&] { return events.contains(QStringLiteral("book_refresh_local")); }));
    // The event is seen before the page is necessarily gone, so a press may still land here. The
    // form's lock has to swallow it; if the page is already destroyed there is nothing to press.
    if (f) f->findChild<ProcessButton*>(QStringLiteral("bookSaveButton"))->click();
    ASSERT_TRUE(waitUntil([&] { return !f; }));
    // Lets outstanding requests finish before they are counted; a second submit still on its way
    // would be missed otherwise.
    EXPECT_TRUE(waitForRequests());
    EXPECT_EQ(server->requestsTo(kSubmit).size(), 1u);
    EXPECT_EQ(toasts.texts(), QStringList{S::of().common_saved_refresh_later()});
    EXPECT_EQ(events, QStringList{"book_refresh_local"});
    EXPECT_TRUE(BookListPresenterImpl::isStale(-1, BookListPresenterImpl::kRefreshIntervalMs))
        << "the book lists ask the server next";
}

TEST_F(BookSubmitPageTest, CoverSheetOffersUploadPlainAndTheServersCovers) {
    // A full address, a bare file name and an entry with another scheme. The first is taken as it
    // is, the second gets the cover host in front, and the third gets no cell.
    server->replyJson(QStringLiteral("/settings/headimages"),
                      Json{{"ec", 200}, {"data", {{"list", {"https://img.example/a.png", "b.png", "javascript:x"}}}}});
    open();
    clickCentre(form()->findChild<QWidget*>(QStringLiteral("bookCoverRow")));
    auto* sheet = loadedSheet<ChooseBookCoverSheet>();
    ASSERT_NE(sheet, nullptr);
    const auto& cells = sheet->coverGrid()->tiles();
    ASSERT_EQ(cells.size(), 4);  // upload, plain, two usable covers
    EXPECT_EQ(cells[0]->objectName(), "coverUploadCell");
    EXPECT_EQ(cells[1]->objectName(), "coverPlainCell");
    EXPECT_EQ(cells[2]->accessibleName(), "https://img.example/a.png");
    EXPECT_EQ(cells[3]->accessibleName(), ApiConfigs::getCoverImageHost() + "b.png");
    // Stored for the next opening.
    const auto row = KVDao().findById(Json("book_covers"));
    ASSERT_TRUE(row && row->value);
    EXPECT_TRUE(row->value->contains("b.png"));
    // The plain cell gives the form "-" as its cover, a value of its own rather than an unset one,
    // and the sheet closes by itself.
    clickCentre(cells[1]);
    runDeferred();
    EXPECT_EQ(form()->cover(), "-");
    EXPECT_EQ(window->overlay()->routeCount(), 0);
}

TEST_F(BookSubmitPageTest, AnOwnCoverIsCroppedUploadedAndPreviewed) {
    // Held here as well as by the platform, so the test can set the answer first and read the
    // filters afterwards.
    auto picker = std::make_shared<PickedFile>();
    Platform::registerFileSelection(picker);
    QImage picture(1600, 1000, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    picker->answer = dataDir() + QStringLiteral("/own.png");
    // The file has to exist before the picker hands out its path, as the crop page works on a real
    // picture.
    ASSERT_TRUE(picture.save(*picker->answer));
    server->replyJson(QStringLiteral("/common/uploadtoken"), Json{{"ec", 200}, {"data", {{"v", "tok-2"}}}});
    // With the fake server's base address as upload host, the upload arrives at the path "/",
    // which is why that path is answered and searched below.
    ObjectStorageClient::instance().setUploadHostForTests(server->baseUrl());
    // Sends the uploaded key back. The key comes with the request, so a fixed answer could not
    // match it.
    server->replyWith(QStringLiteral("/"), [](const FakeServer::Request& r) {
        FakeServer::Reply reply;
        reply.body = QByteArray::fromStdString(jsonutil::dump(Json{{"key", r.field(QStringLiteral("key")).toStdString()}}));
        return reply;
    });
    server->replyJson(QStringLiteral("/settings/headimages"), Json{{"ec", 200}, {"data", {{"list", {"b.png"}}}}});

    open();
    // A tap on the preview leads to the same cover sheet as the cover row does.
    clickCentre(form()->findChild<QWidget*>(QStringLiteral("bookCoverPreview")));
    ASSERT_NE(loadedSheet<ChooseBookCoverSheet>(), nullptr);
    clickCentre(inOverlay<QWidget>(QStringLiteral("coverUploadCell")));
    runDeferred();
    // The upload rules first; "I see" closes both sheets and opens the picker.
    ASSERT_NE(topRoute(), nullptr);
    // Found by its text among the buttons of the top route only, so that a button of the sheet
    // below cannot be taken for it.
    QAbstractButton* ok = nullptr;
    for (auto* b : topRoute()->findChildren<QAbstractButton*>())
        if (b->text() == S::of().common_i_see()) ok = b;
    ASSERT_NE(ok, nullptr);
    ok->click();
    waitUntil([this] { return qobject_cast<ImageCropPage*>(window->navigator()->currentPage()) != nullptr; });
    EXPECT_FALSE(picker->asked.isEmpty());
    QPointer<ImageCropPage> crop = qobject_cast<ImageCropPage*>(window->navigator()->currentPage());
    ASSERT_NE(crop, nullptr);
    EXPECT_EQ(window->overlay()->routeCount(), 0);
    // Calls the save step directly instead of looking for its button. From here on the page may
    // close at any time, hence the guarded pointer.
    crop->_onSaveImage();
    // The picture goes up, then the form shows it as its cover.
    ASSERT_TRUE(waitUntil([this] { return !server->requestsTo(QStringLiteral("/")).empty(); }));
    // Relies on the check above, since sent[0] needs at least one request. The form is null while
    // another page is on top, so it is tested before its cover is read. Only the start of the
    // address is compared, because a suffix follows the key.
    waitUntil([this] {
        const auto sent = server->requestsTo(QStringLiteral("/"));
        return window->overlay()->routeCount() == 0 && form() &&
               form()->cover().value_or(QString()).startsWith(ApiConfigs::getCoverImageHost() +
                                                              sent[0].field(QStringLiteral("key")));
    });

    const auto tokens = server->requestsTo(QStringLiteral("/common/uploadtoken"));
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(tokens[0].field("dt"), "2");
    const auto uploads = server->requestsTo(QStringLiteral("/"));
    ASSERT_EQ(uploads.size(), 1u);
    const QString key = uploads[0].field(QStringLiteral("key"));
    // Pins the form of the key, 32 lower-case hex digits, before it is used to build the expected
    // address.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(key).hasMatch()) << key.toStdString();
    EXPECT_EQ(uploads[0].field(QStringLiteral("token")), "tok-2");
    const auto* file = uploads[0].part(QStringLiteral("file"));
    ASSERT_NE(file, nullptr);
    // The source was 1600 x 1000, so the size of the uploaded picture shows that it was cropped
    // and scaled before it was sent.
    EXPECT_EQ(QImage::fromData(file->data).size(), QSize(1080, 435));

    ASSERT_NE(form(), nullptr);
    // The form, the preview and the cache all have to agree on this one address, suffix included;
    // the key alone would not match.
    const QString address = ApiConfigs::getCoverImageHost() + key + QStringLiteral("!headimages");
    EXPECT_EQ(form()->cover(), address);
    EXPECT_EQ(form()->preview()->chosenCover(), address);
    EXPECT_TRUE(ImageCache::instance().contains(address));
    // The cropped picture is gone from the private cache folder.
    EXPECT_TRUE(QDir(privateCacheDir()).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png")}, QDir::Files).isEmpty());
    EXPECT_EQ(window->overlay()->routeCount(), 0);
}

TEST_F(BookSubmitPageTest, LooksRightInBothThemesAndEverySize) {
    ImageCache::instance().setLoopbackOnlyForTests(true);
    QImage picture(540, 218, QImage::Format_RGB32);
    picture.fill(QColor(0x3C, 0x8E, 0x70));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    server->reply(QStringLiteral("/cover.png"), {.body = png, .contentType = "image/png"});
    // Points the image host at the fake server, so that the bare name "cover.png" in the list
    // leads to the picture set up above. It has to be saved before the form asks for covers.
    ASSERT_TRUE(ApiConfigs::save(QStringLiteral("pub_image_host"), server->baseUrl().toStdString()));
    server->replyJson(QStringLiteral("/settings/headimages"),
                      Json{{"ec", 200}, {"data", {{"list", {"cover.png", "cover.png", "cover.png"}}}}});
    for (bool dark : {false, true}) {
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        // With both themes this makes ten rounds, from a narrow 450 x 800 to a wide 1800 x 1200,
        // each in a window of its own.
        for (QSize size : {QSize(1000, 700), QSize(1200, 700), QSize(1800, 1200), QSize(800, 900), QSize(450, 800)}) {
            SCOPED_TRACE(std::to_string(size.width()) + (dark ? " dark" : " light"));
            makeWindow(size);
            open();
            typeName(QStringLiteral("旅行"));
            // The cover preview leaves the fields and the save button in view.
            EXPECT_EQ(screen_check::formFaults(window->window(), {form()->findChild<QWidget*>(QStringLiteral("bookNameRow")),
                                                                  form()->findChild<QWidget*>(QStringLiteral("bookStartDayRow")),
                                                                  form()->findChild<QWidget*>(QStringLiteral("bookSaveButton"))}).toStdString(),
                      "");
            // The whole form, also the part scrolled out of sight.
            QWidget* body = form()->findChild<QWidget*>(QStringLiteral("bookSubmitBody"));
            const QImage whole = screen_check::shot(body);
            EXPECT_TRUE(screen_check::lowContrastTexts(body, whole).isEmpty())
                << screen_check::lowContrastTexts(body, whole).join(", ").toStdString();
            // Kept under a name such as dark_1000x700, so no round overwrites another's picture.
            const QImage shot = screen_check::shot(window->window());
            screen_check::keep(shot, QStringLiteral("book_form"),
                               QStringLiteral("%1_%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height()));
            clickCentre(form()->findChild<QWidget*>(QStringLiteral("bookCoverRow")));
            // Called for its waiting alone: the picture below should show the loaded sheet.
            loadedSheet<ChooseBookCoverSheet>();
            // The covers' pictures come from the server.
            waitUntil([] { return ImageCache::instance().contains(ApiConfigs::getCoverImageHost() + "cover.png"); });
            runDeferred();
            screen_check::keep(screen_check::shot(window->window()), QStringLiteral("book_form"),
                               QStringLiteral("covers_%1_%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height()));
            ASSERT_NE(topRoute(), nullptr);
            topRoute()->close();
            runDeferred();
            // Goes through the day sheet once with day 1, then opens it again, so the picture
            // shows the sheet after a choice was made.
            pickDay(1);
            clickCentre(form()->findChild<QWidget*>(QStringLiteral("bookStartDayRow")));
            runDeferred();
            screen_check::keep(screen_check::shot(window->window()), QStringLiteral("book_form"),
                               QStringLiteral("day_%1_%2x%3").arg(dark ? "dark" : "light").arg(size.width()).arg(size.height()));
            // The window goes at the end of each round, and the next one starts without this
            // round's pages and sheets.
            window.reset();
        }
    }
    // The theme manager outlives the test, so the forced theme is taken back to unset.
    ThemeManager::instance().setValue(std::nullopt);
}

}  // namespace
