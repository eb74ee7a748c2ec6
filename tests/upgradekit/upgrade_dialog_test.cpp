/*
 * Shows the upgrade dialog for made-up offers and checks its texts, its button order and what a
 * click on each button leads to. The offer helper builds the record, show returns the overlay
 * route, and find looks up the dialog's parts in it by object name. Clicks close the route, and
 * the fake urlLauncher records the links that were opened.
 */
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/base/OverlayHost.h"
#include "upgradekit/UpgradeVersionDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

class UpgradeDialogTest : public AppTestBase {
protected:
    // Only the title and link vary between tests. An empty title makes the dialog use its own
    // heading; the version label joins name and code, giving 3.2.0-820.
    static UpgradeVersionInfo offer(QString title, QString url) {
        UpgradeVersionInfo info;
        info.title = std::move(title);
        info.versionName = QStringLiteral("3.2.0");
        info.versionCode = 820;
        info.changeLogs = QStringList{QStringLiteral("修复若干问题"), QStringLiteral("<b>新的统计</b>")};
        info.downloadUrl = std::move(url);
        return info;
    }
    template <typename T = QWidget>
    static T* find(OverlayRoute* route, const char* name) {
        // Searches the whole tree below the route and gives null when the name or the type does
        // not match, so renaming an object in the dialog breaks these tests.
        return route->findChild<T*>(QString::fromLatin1(name));
    }
};

TEST_F(UpgradeDialogTest, ShowsTheOfferAndDownloadOpensTheLinkAfterClosing) {
    KitWindow w(QSize(1200, 700));
    OverlayRoute* route = UpgradeVersionDialog::show(w.home(), offer("", "https://dl.example/velmora.dmg"));
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(find<QLabel>(route, "upgradeTitle")->text(), QStringLiteral("新版本来临！"));
    EXPECT_EQ(find<QLabel>(route, "upgradeVersion")->text(), QStringLiteral("3.2.0-820"));
    const auto logs = route->findChildren<QLabel*>(QStringLiteral("upgradeLog"));
    ASSERT_EQ(logs.size(), 2);
    EXPECT_EQ(logs[1]->text(), QStringLiteral("<b>新的统计</b>"));
    EXPECT_EQ(logs[1]->textFormat(), Qt::PlainText);  // feed texts are never rich text
    auto* ignore = find<QPushButton>(route, "upgradeIgnore");
    auto* download = find<QPushButton>(route, "upgradeDownload");
    EXPECT_EQ(ignore->text(), QStringLiteral("暂不更新"));
    EXPECT_EQ(download->text(), QStringLiteral("立即更新"));
    // Ignore stands to the left of download.
    EXPECT_LT(ignore->x(), download->x());

    QTest::mouseClick(download, Qt::LeftButton);
    EXPECT_TRUE(route->isClosed());
    ASSERT_EQ(urlLauncher->launched.size(), 1u);
    // Opened as given: no client parameters appended.
    EXPECT_EQ(urlLauncher->launched[0], QUrl("https://dl.example/velmora.dmg"));
}

TEST_F(UpgradeDialogTest, IgnoreClosesAndOnlyHttpsLinksAreOpened) {
    KitWindow w(QSize(1200, 700));
    OverlayRoute* route = UpgradeVersionDialog::show(w.home(), offer("Velmora 3.2", "https://dl.example/a"));
    EXPECT_EQ(find<QLabel>(route, "upgradeTitle")->text(), QStringLiteral("Velmora 3.2"));
    QTest::mouseClick(find<QPushButton>(route, "upgradeIgnore"), Qt::LeftButton);
    EXPECT_TRUE(route->isClosed());

    // The link check itself is tested with the kit; here: the dialog goes through it.
    route = UpgradeVersionDialog::show(w.home(), offer("", "http://dl.example/a"));
    QTest::mouseClick(find<QPushButton>(route, "upgradeDownload"), Qt::LeftButton);
    // A refused link still closes the dialog; the difference shows in the launcher, which has
    // recorded nothing from either dialog.
    EXPECT_TRUE(route->isClosed());
    EXPECT_TRUE(urlLauncher->launched.empty());
}

}  // namespace
