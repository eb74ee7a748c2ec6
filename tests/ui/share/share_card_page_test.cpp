// The year card as a user reaches and uses it: when the entry is offered,
// the themes and totals, saving into a chosen folder and sharing.
#include "../statistics/stat_page_fixture.h"

#include "support/KitWindow.h"
#include "ui/base/Navigator.h"
#include "ui/share/ShareCardPage.h"
#include "ui/statistics/BillStatPage.h"
#include "ui/theme/ThemeManager.h"
#include "utils/AppChannel.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

namespace {

using namespace stat_fixture;

// Sharing as this desktop offers it: never, after seeing the file.
class RecordingSharing : public ISharing {
public:
    // Returns false so that the page takes its failure path. What the tests want to know about the
    // file is noted during the call, because the file and its folder are gone once the share has
    // ended.
    bool shareFile(const QString& path, const QString& text) override {
        shared << path;
        subject = text;
        const QFileInfo file(path);
        fileExisted = file.exists() && file.size() > 0;
        filePermissions = file.permissions();
        dirPermissions = QFileInfo(file.absolutePath()).permissions();
        return false;
    }
    QStringList shared;
    QString subject;
    bool fileExisted = false;
    QFileDevice::Permissions filePermissions;
    QFileDevice::Permissions dirPermissions;
};

class ShareCardTest : public StatPageTestBase {
protected:
    void SetUp() override {
        StatPageTestBase::SetUp();
        clock.set(QDateTime(QDate(2027, 1, 15), QTime(10, 0)).toMSecsSinceEpoch());
        // Keeps the year card's own events as type and theme, such as "save darkblue". Other calls
        // get the same answer and leave no trace.
        AppChannel::setHandler([this](const QString& method, const Json& args) {
            if (method == QStringLiteral("appcenterLogEvent") && args["event"] == "ShareYearCard") {
                events << QString::fromStdString(args["params"]["type"].get<std::string>() + " " +
                                                 args["params"]["theme"].get<std::string>());
            }
            return ChannelResult{true, nullptr, {}};
        });
        sharing = std::make_shared<RecordingSharing>();
        Platform::registerSharing(sharing);
        ShareCardServices::instance() = ShareCardServices::defaults();
    }
    // The channel handler and the chooser hold this fixture's address, so both are replaced before
    // it is destroyed.
    void TearDown() override {
        ShareCardServices::instance() = ShareCardServices::defaults();
        AppChannel::setHandler({});
        StatPageTestBase::TearDown();
    }

    // Pushes a card for 2026 and waits until it is current and laid out, since clicks need real
    // geometry. The totals are given outright: 20000 spent beside a single spending bill of 5000,
    // so they need not agree with the bill list.
    ShareCardPage* openCard(KitWindow& w) {
        TimeRangeStatistics s;
        s.totalspend = 20000;
        s.totalincome = 30000;
        s.billlist = {bill(1, 0, 5000, at(2026, 5, 1), kFood), bill(2, 1, 30000, at(2026, 6, 1), kSalary)};
        auto* page = new ShareCardPage(ShareCardParams{2026, s, BookFilter(book(5))});
        w.navigator()->push(page);
        (void)waitUntil([&] { return w.navigator()->currentPage() == page; });
        EXPECT_TRUE(waitForLayout());
        return page;
    }
    static QStringList itemLabels(ShareCardPage* page) {
        QStringList out;
        for (auto* l : page->card()->findChildren<QLabel*>(QStringLiteral("yearCardItemLabel"))) out << l->text();
        return out;
    }
    // Clicks a button found by object name. Deferred deletes are carried out afterwards, so the
    // next search by name cannot meet a widget that the click has discarded. A missing button ends
    // this helper, not the calling test.
    static void click(QWidget* root, const char* name) {
        auto* w = root->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The chooser answers at once with the folder, or cancels.
    void chooseFolder(std::optional<QString> folder) {
        // done runs before the chooser returns, so the tests can check the folder right after the
        // click without waiting.
        ShareCardServices::instance().chooseDirectory = [this, folder](QWidget*, ShareCardServices::OnDirectory done) {
            ++chooserOpened;
            done(folder);
        };
    }

    QStringList events;
    int chooserOpened = 0;
    std::shared_ptr<RecordingSharing> sharing;
};

TEST_F(ShareCardTest, TheEntryIsOfferedAroundTheTurnOfTheYearForAPastOrCurrentYear) {
    const struct {
        QDate today;
        DateFilter filter;
        bool offered;
    } cases[] = {
        {QDate(2027, 1, 15), year(2026), true},   {QDate(2027, 1, 15), month(2026, 12), false},
        {QDate(2026, 12, 27), year(2026), false}, {QDate(2026, 12, 28), year(2026), true},
        {QDate(2026, 12, 31), year(2026), true},  {QDate(2027, 1, 31), year(2027), true},
        {QDate(2027, 1, 15), year(2028), false},  {QDate(2027, 2, 1), year(2026), false},
        {QDate(2027, 1, 15), DateFilter(), false},
    };
    // The edges are 28 December, the first day of the offer, and 31 January, the last. Within that
    // time the filter must be a whole year no later than today's: on 15 January 2027 the year 2026
    // passes, while 2028, December 2026 and the filter without a date do not.
    for (const auto& c : cases) {
        EXPECT_EQ(ShareCardEntryWidget::isOffered(c.filter, QDateTime(c.today, QTime(12, 0))), c.offered)
            << c.today.toString(Qt::ISODate).toStdString() << " " << c.filter.getValue().toStdString();
    }
}

TEST_F(ShareCardTest, TheStatisticsScreensEntryOpensTheCard) {
    AccountManager::resetForTests();
    store({bill(1, 0, 25, at(2026, 3, 2), kFood, 5, QString())});
    KitWindow w;
    auto* stat = new BillStatPage(2027, 1);
    w.navigator()->push(stat);
    settleStatPage(stat);
    EXPECT_EQ(stat->findChild<QAbstractButton*>(QStringLiteral("shareCardEntryButton")), nullptr)
        << "a month filter has no entry";
    const DateFilter lastYear = year(2026);
    stat->onGetFilter(&lastYear, nullptr, nullptr);
    settleStatPage(stat);
    click(stat, "shareCardEntryButton");
    (void)waitUntil([&] {
        // figures() is optional, so the wait asks for the figures as well as for the page being
        // current.
        auto* shown = qobject_cast<ShareCardPage*>(w.navigator()->currentPage());
        return shown && shown->figures().has_value();
    });
    auto* card = qobject_cast<ShareCardPage*>(w.navigator()->currentPage());
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->figures().has_value());
    EXPECT_EQ(card->figures()->year, 2026);
}

TEST_F(ShareCardTest, ThemesCycleAndTheDataButtonHidesAndRestoresTheTotals) {
    KitWindow w;
    ShareCardPage* page = openCard(w);
    ASSERT_NE(page->card(), nullptr);
    EXPECT_EQ(itemLabels(page).mid(0, 2), (QStringList{"总支出", "总收入"}));
    click(page, "shareCardData");
    EXPECT_FALSE(itemLabels(page).contains(QStringLiteral("总支出")));
    click(page, "shareCardData");
    EXPECT_EQ(itemLabels(page).mid(0, 2), (QStringList{"总支出", "总收入"}));

    QStringList names;
    for (int i = 0; i < 5; ++i) {
        click(page, "shareCardTheme");
        names << page->theme().name;
        // The second click has reached ping, so the share is logged under that name. The cycle
        // then goes on with wine: sharing leaves the theme where it was.
        if (i == 1) {
            chooseFolder(std::nullopt);
            click(page, "shareCardShare");
        }
    }
    EXPECT_EQ(names, (QStringList{"green", "ping", "wine", "red", "darkblue"}));
    EXPECT_EQ(events, QStringList{"share ping"});
    // The themes' colours.
    EXPECT_EQ(YearCardTheme::getTheme(0).bgColor, QColor(0x2B, 0x71, 0xC2, 48));
    EXPECT_EQ(YearCardTheme::getTheme(1).secondaryTextColor, QColor(0x55, 0x55, 0x55, 150));
    EXPECT_EQ(YearCardTheme::getTheme(4).footerBgColor, QColor::fromRgba(0xFF333333));
    // An index past the five themes wraps round: 7 mod 5 is 2, and ping is two steps after
    // darkblue.
    EXPECT_EQ(YearCardTheme::getTheme(7).name, QStringLiteral("ping"));
}

TEST_F(ShareCardTest, SavingWritesANewFileIntoTheChosenFolderAndCancellingDoesNothing) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    KitWindow w;
    ShareCardPage* page = openCard(w);

    chooseFolder(std::nullopt);
    click(page, "shareCardSave");
    EXPECT_EQ(chooserOpened, 1);
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_TRUE(toasts.texts().isEmpty());

    chooseFolder(folder.path());
    click(page, "shareCardSave");
    click(page, "shareCardSave");
    // The clock stands still, so both saves want the same name and the second gets " (2)". The
    // 2027 is the clock's year; the card itself is for 2026.
    const QString stem = QStringLiteral("Velmora_2027_%1").arg(clock.now() / 1000);
    // Sorted by name the numbered file comes first, as a space sorts before a dot.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files, QDir::Name),
              (QStringList{stem + QStringLiteral(" (2).png"), stem + QStringLiteral(".png")}));
    QImage saved(QDir(folder.path()).filePath(stem + QStringLiteral(".png")));
    EXPECT_FALSE(saved.isNull());
    // The picture is in device pixels: a card 400 wide at ratio 2 gives 800.
    EXPECT_EQ(saved.width(), page->card()->width() * int(page->card()->devicePixelRatioF()));
    EXPECT_EQ(toasts.texts(), (QStringList{"报告已保存到电脑中", "报告已保存到电脑中"}));
    EXPECT_EQ(events, (QStringList{"save darkblue", "save darkblue"}));
    EXPECT_FALSE(page->isBusy());

    // A folder that cannot be written: the failure toast, no success.
    toasts.clear();
    chooseFolder(folder.path() + QStringLiteral("/missing"));
    click(page, "shareCardSave");
    EXPECT_EQ(toasts.texts(), QStringList{"生成报告失败！"});
    // A failed save is logged as well, unlike a cancelled one: two successes and this attempt make
    // 3.
    EXPECT_EQ(events.size(), 3);
}

TEST_F(ShareCardTest, SharingReportsFailureAndLeavesNoFileBehind) {
    KitWindow w;
    ShareCardPage* page = openCard(w);
    click(page, "shareCardShare");
    ASSERT_EQ(sharing->shared.size(), 1);
    EXPECT_TRUE(sharing->fileExisted);
    EXPECT_EQ(sharing->subject, QStringLiteral("分享"));
    // Owner, group and others as the file system has them: the owner's alone.
    const int modeBits = 0x7077;
    // Qt reports the current user's rights as a digit of their own, 0x0700, which the mask leaves
    // out. The file then has to read 0x6000 and its folder 0x7000, with nothing for group or
    // others.
    EXPECT_EQ(int(sharing->filePermissions) & modeBits, int(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    EXPECT_EQ(int(sharing->dirPermissions) & modeBits,
              int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    EXPECT_EQ(QFileInfo(sharing->shared[0]).fileName(), QStringLiteral("Velmora_2027_%1.png").arg(clock.now() / 1000));
    EXPECT_FALSE(QFileInfo::exists(sharing->shared[0]));
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(sharing->shared[0]).absolutePath()));
    EXPECT_EQ(toasts.texts(), QStringList{"分享失败！"});
    EXPECT_EQ(events, QStringList{"share darkblue"});
    EXPECT_FALSE(page->isBusy());
}

TEST_F(ShareCardTest, Screenshots) {
    const QString dir = qEnvironmentVariable("VELMORA_SHOTS");
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().choose(QString::fromLatin1(look));
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            KitWindow w(size);
            ShareCardPage* page = openCard(w);
            ASSERT_NE(page->card(), nullptr);
            EXPECT_TRUE(page->card()->isVisible());
            for (int theme = 0; theme < 5; ++theme) {
                const QImage shot = w.window()->grab().toImage();
                EXPECT_EQ(shot.size(), size);
                // Pictures are written when VELMORA_SHOTS names a folder: the first theme at each
                // size and the other four at width 450, so 7 for each look.
                if (!dir.isEmpty() && (theme == 0 || size.width() == 450)) {
                    QDir().mkpath(dir);
                    shot.save(QStringLiteral("%1/sharecard_%2_%3_%4x%5.png")
                                  .arg(dir, QLatin1String(look), page->theme().name)
                                  .arg(size.width())
                                  .arg(size.height()));
                }
                click(page, "shareCardTheme");
            }
        }
    }
    // The chosen look outlives the test in the shared ThemeManager, so it is taken back here.
    ThemeManager::instance().choose(std::nullopt);
}

}  // namespace
