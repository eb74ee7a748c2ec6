/*
 * Drives the picture panel through windows and mouse clicks, with the file picker, the upload
 * token and the uploader swapped for fakes where a test needs a known answer. A click on the add
 * cell asks the picker, the files that fit become items, and the upload processor carries their
 * status back to the cells. Picker, processor, image cache and account are shared by the whole
 * program, so the fixture sets them before a test and puts them back after it. Within a test,
 * logging in and installing fakes come before the click that uses them. Results that arrive
 * through the event loop are polled with waitUntil.
 */
#include "image_test_support.h"

#include "account/AccountManager.h"
#include "core/KV.h"
#include "support/KitWindow.h"
#include "support/ScreenCheck.h"
#include "support/TestPictures.h"
#include "support/TestSupport.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/image/ImageItemWidget.h"
#include "ui/image/ImagePanelWidget.h"
#include "ui/image/ImagePreviewPage.h"
#include "ui/widget/ToastOverlay.h"
#include "utils/image/ImageCache.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTreeView>
#include <QLabel>
#include <QPushButton>
#include <QCoroTimer>
#include <QTest>
#include <chrono>
#include <sys/stat.h>
#include <QVBoxLayout>

namespace {

// Finishes without suspending, so a refused token needs no network and no delay. An item whose
// token is refused ends in STATUS_FAILED.
QCoro::Task<std::optional<QString>> noToken() { co_return std::nullopt; }
QCoro::Task<std::optional<QString>> someToken() { co_return QStringLiteral("tok"); }

// Reports two steps of progress, then fails.
class ReportingUploader : public AbsFileUploader {
public:
    using AbsFileUploader::AbsFileUploader;
    // The short sleep hands control back to the event loop first, so the upload does not end
    // inside the call that starts it. Returning false is what marks the item as failed.
    QCoro::Task<bool> startUpload(QString, Progress progress) override {
        co_await QCoro::sleepFor(std::chrono::milliseconds(5));
        progress(item(), 0.3);
        progress(item(), 0.6);
        co_return false;
    }
};

// Never reached: without a token nothing starts.
class StallingUploader : public AbsFileUploader {
public:
    using AbsFileUploader::AbsFileUploader;
    // Needs no progress reports: the tests that use this class count or create uploaders but
    // refuse the token.
    QCoro::Task<bool> startUpload(QString, Progress) override { co_return false; }
};

// Keeps the fake picker's answer and its call count as members, so a test sets pickAnswer, clicks,
// and then reads picks.
class ImagePanelTest : public AppTestBase {
protected:
    // The base set-up runs first because dataDir() is used below. The cache root is moved into
    // that directory, which keeps pictures of one test out of the next one and out of the user's
    // own cache.
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();
        imageUploadProcessor().resetForTests();
        ImageCache::instance().setRootForTests(dataDir() + QStringLiteral("/imagecache"));
        // Calls done before returning, so a test may check the effects of a null or empty answer
        // right after the click. The lambda holds this, which is why TearDown has to remove it
        // before the fixture is destroyed.
        ImagePanelWidget::setFilePicker([this](QWidget*, std::function<void(std::optional<QStringList>)> done) {
            ++picks;
            done(pickAnswer);
        });
    }
    // Undoes SetUp with the base class last. Resetting the processor also drops the uploader
    // factory and token requester a test installed, along with what they captured.
    void TearDown() override {
        ImagePanelWidget::setFilePicker({});
        imageUploadProcessor().resetForTests();
        ImageCache::instance().setRootForTests(std::nullopt);
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }

    // Goes before makePanel in a test that needs a user, because the intro flag is saved for the
    // current user. The ASSERT leaves only this helper on failure, not the test that called it.
    void logIn() {
        User u;
        u.id = QStringLiteral("u1");
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("t")));
    }

    // A panel inside the window's home, intro already seen.
    ImagePanelWidget* makePanel(KitWindow& w, std::vector<FileItemPtr> items, bool introSeen = true) {
        // Written before the panel is built, so its first layout already shows the grid or the
        // intro as the test asks.
        KV::saveUserBool(ImagePanelWidget::kIntroKey, introSeen);
        // A widget takes one layout only, so call this helper once per window. The home widget
        // becomes the panel's parent and deletes it.
        auto* layout = new QVBoxLayout(w.home());
        auto* panel = new ImagePanelWidget(std::move(items), w.home());
        layout->addWidget(panel);
        EXPECT_TRUE(waitForLayout());
        return panel;
    }

    // Finds children by object name at any depth and keeps those that would show if the panel did.
    // Hidden cells are left out, so the size of the result is what a user could count.
    template <typename T = QWidget>
    static std::vector<T*> visible(QWidget* panel, const char* name) {
        std::vector<T*> out;
        for (T* w : panel->findChildren<T*>(QString::fromLatin1(name)))
            if (w->isVisibleTo(panel)) out.push_back(w);
        return out;
    }

    // A null cell counts as offering no retry, so the result of cellOf can be passed straight in,
    // even while the grid is being laid out anew.
    static bool offersRetry(QWidget* cell) {
        auto* retry = cell ? cell->findChild<QPushButton*>(QStringLiteral("imageItemRetry")) : nullptr;
        return retry && retry->isVisibleTo(cell);
    }

    int picks = 0;
    // Three answers are possible: nullopt for a picker that failed, an empty list for a user who
    // chose nothing, and a list of paths for a pick.
    std::optional<QStringList> pickAnswer = QStringList();
};

// The add cell goes away at 6 pictures, and the hint about the limit shows from 4 pictures on.
TEST_F(ImagePanelTest, DesktopGridByPictureCount) {
    struct Case {
        int pictures;
        int gallery;
        int fillers;
        bool hint;
    };
    // Where the hint shows, the cells add up to 6: 4 pictures + 1 add cell + 1 filler, 5 pictures
    // + 1 add cell, or 6 pictures alone. With 0 or 3 pictures there is no filler.
    for (const Case& c : {Case{0, 1, 0, false}, Case{3, 1, 0, false}, Case{4, 1, 1, true}, Case{5, 1, 0, true},
                          Case{6, 0, 0, true}}) {
        SCOPED_TRACE(c.pictures);
        // A new window for each case, since makePanel gives the home its only layout.
        KitWindow w(QSize(600, 520));
        auto items = storedItems(c.pictures);
        // With the cache filled beforehand, the stored pictures can be drawn without a download.
        fillCache(items);
        auto* panel = makePanel(w, items);
        const auto cells = visible(panel, "imageItem");
        EXPECT_EQ(int(cells.size()), c.pictures);
        for (auto* cell : cells) EXPECT_EQ(cell->size(), QSize(120, 120));
        EXPECT_EQ(int(visible(panel, "addGallery").size()), c.gallery);
        EXPECT_TRUE(visible(panel, "addCamera").empty());  // no camera on desktops
        EXPECT_TRUE(visible(panel, "addAny").empty());
        EXPECT_EQ(int(visible(panel, "imageFiller").size()), c.fillers);
        EXPECT_EQ(visible(panel, "imageMaxHint").size(), c.hint ? 1u : 0u);
        if (c.hint) {
            EXPECT_EQ(visible<QLabel>(panel, "imageMaxHint")[0]->text(), QStringLiteral("最多可添加6张图片"));
        }
        if (c.pictures == 6) saveShot(w.window(), QStringLiteral("panel_desktop_6"));
        if (c.pictures == 4) saveShot(w.window(), QStringLiteral("panel_desktop_4"));
    }
}

// The same panel as on the desktop, told apart here only by the narrow, tall window: cells are 72
// wide instead of 120.
TEST_F(ImagePanelTest, PhoneLayoutUsesSmallCells) {
    KitWindow w(QSize(400, 700));
    auto* panel = makePanel(w, storedItems(2));
    EXPECT_EQ(visible(panel, "imageItem")[0]->size(), QSize(72, 72));
    EXPECT_EQ(ImagePanelWidget::getImageCorner(panel), 8);
}

// The login check comes before the picker, so picks stays 0 and the user is not asked to choose
// files that could not be added.
TEST_F(ImagePanelTest, LoggedOutPickShowsTheLoginToastAndOpensNoPicker) {
    ToastRecorder toasts;
    KitWindow w(QSize(1200, 700));
    auto* panel = makePanel(w, {});
    QTest::mouseClick(visible(panel, "addGallery")[0], Qt::LeftButton);
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("请先登录")});
    EXPECT_EQ(picks, 0);
    EXPECT_EQ(panel->count(), 0);
}

TEST_F(ImagePanelTest, PickingAddsOnlyWhatFitsAndQueuesIt) {
    logIn();
    // Held by a shared pointer because the factory keeps its copy until TearDown resets the
    // processor, after this test's locals are gone.
    auto uploads = std::make_shared<int>(0);
    // Counts uploaders made, not uploads started: the factory runs once per queued item even
    // though the token is then refused.
    imageUploadProcessor().setUploaderFactory([uploads](const FileItemPtr& item) {
        ++*uploads;
        return std::make_shared<StallingUploader>(item);
    });
    imageUploadProcessor().setTokenRequester([](QString, int) { return noToken(); });
    KitWindow w(QSize(600, 520));
    auto stored = storedItems(2);
    fillCache(stored);
    auto* panel = makePanel(w, stored);
    pickAnswer = QStringList();
    // Eight files for four free places. Numbering from 2 keeps the new pictures apart from the two
    // stored ones.
    for (int i = 0; i < 8; ++i) pickAnswer->push_back(writePictureFile(dataDir(), i + 2));
    QTest::mouseClick(visible(panel, "addGallery")[0], Qt::LeftButton);
    (void)waitUntil([&] { return panel->count() == 6 && *uploads == 4; });
    EXPECT_EQ(picks, 1);
    EXPECT_EQ(panel->count(), 6);
    EXPECT_EQ(*uploads, 4);  // only the new ones, and only those that fit
    // The order of the pick is kept: items 0 and 1 are the stored ones, so item 5 is the fourth
    // file picked, index 3.
    EXPECT_EQ(panel->items()[5]->path, (*pickAnswer)[3]);
    (void)waitUntil([&] { return w.overlay()->routeCount() == 0; });
    EXPECT_EQ(w.overlay()->routeCount(), 0);  // the loading dialog closed
    // Without a token the new pictures fail, each with a retry, and the
    // panel is not ready.
    ASSERT_TRUE(waitUntil([&] {
        // Items 2 to 5 are the newly picked ones; the two stored pictures have nothing to upload.
        for (int i = 2; i < 6; ++i)
            if (panel->items()[i]->status != FileItem::STATUS_FAILED) return false;
        return true;
    }));
    EXPECT_FALSE(panel->isImagePrepared());
    // Failed pictures give no key, so only the stored ones are listed, in panel order.
    EXPECT_EQ(panel->getImageKeys(), QStringList({QStringLiteral("k0"), QStringLiteral("k1")}));
    ASSERT_TRUE(waitUntil([&] { return offersRetry(panel->cellOf(panel->items()[2])); }));
    EXPECT_FALSE(panel->cellOf(panel->items()[2])->isBusy());
    EXPECT_FALSE(offersRetry(panel->cellOf(panel->items()[0])));
    saveShot(w.window(), QStringLiteral("panel_token_refused"));

    // Removing the failed ones makes it ready again.
    while (panel->count() > 2) QTest::mouseClick(visible(panel, "imageItemRemove").back(), Qt::LeftButton);
    (void)waitUntil([&] { return panel->isImagePrepared(); });
    EXPECT_TRUE(panel->isImagePrepared());
}

// Past the limit of 6 the first files that fit are added, and the user
// hears how many.
TEST_F(ImagePanelTest, PickingPastTheLimitSaysHowManyWereTaken) {
    logIn();
    imageUploadProcessor().setUploaderFactory([](const FileItemPtr& item) {
        return std::make_shared<StallingUploader>(item);
    });
    imageUploadProcessor().setTokenRequester([](QString, int) { return noToken(); });
    struct Case {
        int present;
        int picked;
        const char* told;  // nothing: the limit left nothing out
    };
    // The number told is what was added, not what was picked: 2 present leave 6 - 2 = 4 places, so
    // 4 of the 8 are taken. With 1 + 5 = 6 the limit is met exactly and nothing is said.
    for (const Case& c : {Case{0, 9, "最多可添加6张图片，已添加所选的6张"}, Case{2, 8, "最多可添加6张图片，已添加所选的4张"},
                          Case{1, 5, nullptr}}) {
        SCOPED_TRACE(testing::Message() << c.present << " + " << c.picked);
        ToastRecorder toasts;
        KitWindow w(QSize(1200, 700));
        auto stored = storedItems(c.present);
        fillCache(stored);
        auto* panel = makePanel(w, stored);
        pickAnswer = QStringList();
        for (int i = 0; i < c.picked; ++i) pickAnswer->push_back(writePictureFile(dataDir(), i));
        QTest::mouseClick(visible(panel, "addGallery")[0], Qt::LeftButton);
        ASSERT_TRUE(waitUntil([&] { return panel->count() == std::min(6, c.present + c.picked); }));
        // The loading dialog has to close before the toasts are read.
        ASSERT_TRUE(waitUntil([&] { return w.overlay()->routeCount() == 0; }));
        // The refused token makes the uploads fail as well, and that failure may add its own
        // toast. The filter keeps only the words about the limit.
        const QStringList limit = toasts.texts().filter(QStringLiteral("最多可添加"));
        if (c.told) {
            EXPECT_EQ(limit, QStringList{QString::fromUtf8(c.told)});
        } else {
            EXPECT_TRUE(limit.isEmpty()) << limit.join(u'|').toStdString();
        }
    }
}

// Offline every picture of a pick fails at once: the words of the pick
// (how many the limit let in) are read first, then the failure takes their
// place; neither is lost.
TEST_F(ImagePanelTest, ThePicksWordsStayReadableBeforeTheUploadFailure) {
    logIn();
    imageUploadProcessor().setUploaderFactory([](const FileItemPtr& item) {
        return std::make_shared<StallingUploader>(item);
    });
    // Waits before refusing, so the failure comes shortly after the pick's own toast, while that
    // one is still to be read.
    imageUploadProcessor().setTokenRequester([](QString, int) -> QCoro::Task<std::optional<QString>> {
        co_await QCoro::sleepFor(std::chrono::milliseconds(50));  // the network says no at once
        co_return std::nullopt;
    });
    KitWindow w(QSize(1200, 700));
    // The real overlay is used in place of a recorder, because the test measures how long a text
    // stays on screen, not just that it was sent.
    ToastOverlay::install(w.window());
    auto* toast = w.window()->findChild<ToastOverlay*>(QStringLiteral("toast"));
    ASSERT_NE(toast, nullptr);
    auto* panel = makePanel(w, {});
    pickAnswer = QStringList();
    for (int i = 0; i < 9; ++i) pickAnswer->push_back(writePictureFile(dataDir(), i));
    const QString pickWords = QStringLiteral("最多可添加6张图片，已添加所选的6张");
    const QString failure = QStringLiteral("图片上传失败，请稍后重试");
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(visible(panel, "addGallery")[0], Qt::LeftButton);
    // When each text first showed and how long the pick's words stayed.
    qint64 pickShown = -1, pickGone = -1, failureShown = -1;
    // Each poll samples the toast once. The end of the pick's words is noted before the failure is
    // looked for, so when the failure replaces them directly both times are set in the same pass.
    ASSERT_TRUE(waitUntil([&] {
        const bool showing = toast->isVisible();
        if (showing && toast->text() == pickWords && pickShown < 0) pickShown = clock.elapsed();
        if (pickShown >= 0 && pickGone < 0 && (!showing || toast->text() != pickWords)) pickGone = clock.elapsed();
        if (showing && toast->text() == failure && failureShown < 0) failureShown = clock.elapsed();
        return failureShown >= 0;
    })) << "the failure is told";
    ASSERT_GE(pickShown, 0) << "the pick's words showed";
    // If the pick's words were replaced at once, as a toast that simply overwrites the last would
    // do, this difference would be close to 0.
    EXPECT_GE(pickGone - pickShown, 1500) << "the pick's words stay long enough to read";
    EXPECT_TRUE(std::all_of(panel->items().begin(), panel->items().end(),
                            [](const FileItemPtr& item) { return item->status == FileItem::STATUS_FAILED; }));
    // Unhooks the overlay before the window that holds it is destroyed at the end of the test.
    ToastSink::install({});
}

// The file dialog of a pick reads in the catalogue's language: the filter
// the program passes, and Qt's own words (the type of a folder among them,
// which the Chinese catalogue Qt ships lacks).
TEST_F(ImagePanelTest, ThePicturesFileDialogSpeaksChinese) {
    logIn();
    // Removes the fake from SetUp, so the click opens the real file dialog.
    ImagePanelWidget::setFilePicker({});
    KitWindow w(QSize(1200, 700));
    auto* panel = makePanel(w, {});
    const QString folder = dataDir() + QStringLiteral("/picked");
    // The subfolder gives the list a row whose type is a folder, the word checked at the end. With
    // the picture file it makes the two rows waited for below.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/receipts")));
    writePictureFile(folder, 0);
    QTest::mouseClick(visible(panel, "addGallery")[0], Qt::LeftButton);
    QPointer<QFileDialog> dialog;
    // The dialog is looked up again on each poll because it appears some time after the click. The
    // QPointer turns null if the dialog is deleted meanwhile.
    ASSERT_TRUE(waitUntil([&] {
        dialog = w.window()->findChild<QFileDialog*>();
        return dialog && dialog->isVisible();
    }));
    dialog->setDirectory(folder);
    auto* files = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(files, nullptr);
    // Qt's file model reads a folder in the background, so the rows arrive after setDirectory has
    // returned.
    ASSERT_TRUE(waitUntil([&] { return files->model()->rowCount(files->rootIndex()) == 2; }));
    EXPECT_TRUE(waitForLayout());
    // Every word the dialog shows, but for the names of the files.
    QStringList shown;
    for (auto* label : dialog->findChildren<QLabel*>())
        if (label->isVisibleTo(dialog)) shown << label->text();
    // Tool tips are collected too, since the dialog's tool buttons may show an icon and no text.
    for (auto* button : dialog->findChildren<QAbstractButton*>())
        if (button->isVisibleTo(dialog)) shown << button->text() << button->toolTip();
    for (auto* combo : dialog->findChildren<QComboBox*>(QStringLiteral("fileTypeCombo")))
        for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
    const QAbstractItemModel* model = files->model();
    for (int column = 0; column < model->columnCount(files->rootIndex()); ++column) {
        if (files->isColumnHidden(column)) continue;
        // Taken before the skip below, so the headings of the name and date columns are checked
        // even though their cells are not.
        shown << model->headerData(column, Qt::Horizontal).toString();
        // Names are the files' own; dates follow the system's own format.
        if (column == 0 || column == 3) continue;
        for (int row = 0; row < model->rowCount(files->rootIndex()); ++row)
            shown << model->index(row, column, files->rootIndex()).data().toString();
    }
    // A word with a small letter (an abbreviation like JPEG is no English
    // text), other than file endings and sizes.
    const QRegularExpression englishWord(
        QStringLiteral("\\b(?!jpg\\b|png\\b|KiB\\b|bytes\\b)[A-Z]*[a-z][A-Za-z]*"));
    // For example, "Folder" matches and is reported, "JPEG" does not because it has no small
    // letter, and "*.jpg" or "10 bytes" pass through the exceptions.
    QStringList english;
    for (const QString& text : std::as_const(shown))
        if (englishWord.match(text).hasMatch()) english << text;
    // The offending texts are joined into the failure message, so a missing translation can be
    // read from the test log.
    EXPECT_TRUE(english.isEmpty()) << english.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("图片 (*.jpg *.png)"))) << shown.join(u'|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("文件夹"))) << shown.join(u'|').toStdString();
    screen_check::keep(screen_check::shot(dialog), QStringLiteral("images"), QStringLiteral("file_dialog"));
    // Closes the dialog as a cancelled pick, so nothing is added.
    dialog->reject();
}

// A failed picker is told to the user, while an empty pick passes silently: no item and no loading
// dialog left open.
TEST_F(ImagePanelTest, PickerErrorOrNothingPicked) {
    logIn();
    ToastRecorder toasts;
    KitWindow w(QSize(1200, 700));
    auto* panel = makePanel(w, {});
    pickAnswer = std::nullopt;
    QTest::mouseClick(visible(panel, "addGallery")[0], Qt::LeftButton);
    EXPECT_EQ(toasts.texts(), QStringList{QStringLiteral("图片选择失败")});
    pickAnswer = QStringList();
    QTest::mouseClick(visible(panel, "addGallery")[0], Qt::LeftButton);
    EXPECT_EQ(panel->count(), 0);
    EXPECT_EQ(w.overlay()->routeCount(), 0);
}

// Unfit files are dropped one by one, so a good picture in the same pick is still added.
TEST_F(ImagePanelTest, FilesThatAreNoPicturesOrTooLargeAreRefusedWhenPicked) {
    logIn();
    ToastRecorder toasts;
    imageUploadProcessor().setTokenRequester([](QString, int) { return noToken(); });
    KitWindow w(QSize(1200, 700));
    auto* panel = makePanel(w, {});
    // Uses EXPECT because ASSERT cannot be used in a lambda that returns a value. The file is
    // closed, and so flushed, when the lambda returns, before the panel reads it.
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = dataDir() + QLatin1Char('/') + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    };
    const QString page = write(QStringLiteral("page.png"), "<!DOCTYPE html><html><body>hello</body></html>");
    // Claims 24000 x 24000, that is 576 million pixels, so the refusal depends on the stated
    // dimensions and not on the size of the file.
    const QString huge = write(QStringLiteral("huge.png"), test_pictures::pngClaiming(24000, 24000));
    const QString photo = writePictureFile(dataDir(), 1);
    // A pipe named like a picture would block a reader for good.
    const QString pipe = dataDir() + QStringLiteral("/pipe.jpg");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);

    // The good photo stands between bad files, which shows that neither the first refusal nor the
    // later ones stop the rest.
    pickAnswer = QStringList{page, photo, huge, pipe};
    QTest::mouseClick(visible(panel, "addGallery")[0], Qt::LeftButton);
    const QString notAPicture = QStringLiteral("这个文件不是图片，无法添加");
    const QString tooLarge = QStringLiteral("图片太大，无法添加");
    ASSERT_TRUE(waitUntil([&] { return panel->count() == 1 && toasts.texts().contains(notAPicture); }));
    EXPECT_EQ(panel->items()[0]->path, photo);
    EXPECT_EQ(toasts.texts().count(notAPicture), 1) << "one toast for the whole pick";
    EXPECT_FALSE(toasts.texts().contains(tooLarge)) << "a file that is no picture is the one named";

    // Cleared so that the toast waited for next can only come from the second pick, where the
    // oversized picture is alone and is named itself.
    toasts.clear();
    pickAnswer = QStringList{huge};
    QTest::mouseClick(visible(panel, "addGallery")[0], Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return toasts.texts().contains(tooLarge); }));
    EXPECT_EQ(panel->count(), 1);
}

TEST_F(ImagePanelTest, KeysReadinessAndCountText) {
    KitWindow w(QSize(1200, 700));
    auto* empty = makePanel(w, {});
    EXPECT_TRUE(empty->isImagePrepared());
    // No pictures gives nullopt, not an empty list, so a caller has to tell the two apart.
    EXPECT_FALSE(empty->getImageKeys().has_value());

    auto items = storedItems(3);
    // Put between k0 and k1 to show that a picture without a key is skipped and the order of the
    // others stays.
    items.insert(items.begin() + 1, FileItem::local(QStringLiteral("/nowhere/x.jpg")));
    items[1]->status = FileItem::STATUS_FAILED;
    // Built without a parent or a window: readiness, keys and clearing do not depend on the panel
    // being shown.
    ImagePanelWidget panel(items);
    EXPECT_FALSE(panel.isImagePrepared());  // a failed picture blocks saving
    EXPECT_EQ(panel.getImageKeys(), QStringList({"k0", "k1", "k2"}));
    panel.clearImages();
    EXPECT_EQ(panel.count(), 0);

    EXPECT_EQ(ImagePanelWidget::imageCountText(3), QStringLiteral("3张"));
    EXPECT_EQ(ImagePanelWidget::imageCountText(0), QString());
    QPointer<ImagePanelWidget> three(new ImagePanelWidget(storedItems(3)));
    // Made without a parent, so the test owns the returned widget.
    std::unique_ptr<QWidget> indicator(ImagePanelWidget::buildImageIndicator(nullptr, three, false));
    EXPECT_EQ(indicator->findChild<QLabel*>(QStringLiteral("imageIndicatorCount"))->text(), QStringLiteral("3张"));
    // A null panel is allowed and shows the same empty count as a panel without pictures.
    std::unique_ptr<QWidget> none(ImagePanelWidget::buildImageIndicator(nullptr, nullptr, false));
    EXPECT_EQ(none->findChild<QLabel*>(QStringLiteral("imageIndicatorCount"))->text(), QString());
    // In the open state the count label is not created at all, and the down mark stands in its
    // place.
    std::unique_ptr<QWidget> open(ImagePanelWidget::buildImageIndicator(nullptr, three, true));
    EXPECT_EQ(open->findChild<QLabel*>(QStringLiteral("imageIndicatorCount")), nullptr);
    EXPECT_NE(open->findChild<QWidget*>(QStringLiteral("imageIndicatorDown")), nullptr);
    // The panel has no parent, so it is deleted by hand. The indicators built for it are destroyed
    // after it, at the end of the test.
    delete three;
}

// Guards against rebuilding or redrawing cells on every progress report, which would repeat for
// each picture being uploaded.
TEST_F(ImagePanelTest, CellsRedrawOnlyWhenTheirStatusChanges) {
    logIn();
    imageUploadProcessor().setTokenRequester([](QString, int) { return someToken(); });
    imageUploadProcessor().setUploaderFactory(
        [](const FileItemPtr& item) { return std::make_shared<ReportingUploader>(item); });
    KitWindow w(QSize(1200, 700));
    auto* panel = makePanel(w, storedItems(1));
    pickAnswer = QStringList{writePictureFile(dataDir(), 1)};
    QTest::mouseClick(visible(panel, "addGallery")[0], Qt::LeftButton);
    // Adding a picture lays the grid out anew: the stored picture's cell is
    // the one made then.
    QPointer<ImageItemWidget> stored = panel->cellOf(panel->items()[0]);
    ASSERT_NE(stored, nullptr);
    // The count is taken after the new picture has been laid out, so that layout does not weigh on
    // the comparison below.
    const int storedBefore = stored->redraws();
    const FileItemPtr item = panel->items()[1];
    // A QPointer turns null if the grid is rebuilt and the cell deleted, so the later checks
    // report that instead of reading freed memory.
    QPointer<ImageItemWidget> cell = panel->cellOf(item);
    ASSERT_NE(cell, nullptr);
    const int before = cell->redraws();
    // A busy machine may take longer than a few milliseconds to fail the upload.
    ASSERT_TRUE(waitUntil([&] { return item->status == FileItem::STATUS_FAILED; }));
    // The cell hears of it through the queue.
    (void)waitUntil([&] { return cell && cell->knownStatus() == FileItem::STATUS_FAILED; });
    ASSERT_NE(cell, nullptr);
    // The cell was made while its item uploaded: the two progress reports
    // change nothing it shows, the failure does.
    EXPECT_EQ(item->status, FileItem::STATUS_FAILED);
    // Two progress reports and one failure reach the item, yet the count rises by 1, not 3.
    EXPECT_EQ(cell->redraws(), before + 1);
    EXPECT_EQ(cell->knownStatus(), FileItem::STATUS_FAILED);
    // The stored picture's cell stays the same cell, untouched.
    ASSERT_NE(stored, nullptr);
    // Compares the widgets themselves: a new cell for the same item would look alike but fail
    // here.
    EXPECT_EQ(panel->cellOf(panel->items()[0]), stored.data());
    EXPECT_EQ(stored->redraws(), storedBefore);
    EXPECT_FALSE(cell->isBusy());
    EXPECT_FALSE(panel->isImagePrepared());  // until the failed picture is removed
}

// The intro takes the place of the grid until its button is pressed, and the answer is then stored
// for the user.
TEST_F(ImagePanelTest, IntroUntilAcknowledgedThenTheGridForThatUser) {
    logIn();
    KitWindow w(QSize(600, 520));
    auto* panel = makePanel(w, {}, false);
    ASSERT_EQ(visible(panel, "imageIntro").size(), 1u);
    EXPECT_TRUE(visible(panel, "addGallery").empty());
    EXPECT_EQ(visible<QLabel>(panel, "imageIntroTitle")[0]->text(), QStringLiteral("账单图片"));
    saveShot(w.window(), QStringLiteral("panel_intro"));
    QTest::mouseClick(visible<QPushButton>(panel, "imageIntroOk")[0], Qt::LeftButton);
    (void)waitUntil([&] { return visible(panel, "imageIntro").empty(); });
    EXPECT_TRUE(visible(panel, "imageIntro").empty());
    EXPECT_EQ(visible(panel, "addGallery").size(), 1u);
    EXPECT_TRUE(KV::getUserBool(ImagePanelWidget::kIntroKey));
    // A second panel reads the stored flag on construction, so the intro is not shown again.
    ImagePanelWidget again;
    EXPECT_TRUE(again.introDone());
}

// The preview starts at the tapped picture: index 2 of five reads as "3/5", counted from 1. Opened
// from the panel, it has no save button.
TEST_F(ImagePanelTest, TappingAPictureOpensThePreviewAtItWithoutSaving) {
    KitWindow w(QSize(1200, 700));
    auto* panel = makePanel(w, storedItems(5));
    QTest::mouseClick(visible(panel, "imageItem")[2], Qt::LeftButton);
    auto* preview = qobject_cast<ImagePreviewPage*>(w.navigator()->currentPage());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->title(), QStringLiteral("3/5"));
    EXPECT_EQ(preview->findChild<QWidget*>(QStringLiteral("previewSave")), nullptr);
}

}  // namespace
