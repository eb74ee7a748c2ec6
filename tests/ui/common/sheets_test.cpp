/*
 * Drives tips sheets and the change log dialog the way a user would: it builds the widget, finds
 * its parts by object name, clicks them with QTest and checks what changed. A sheet put up through
 * showSheet yields an OverlayRoute, and isClosed on that route tells whether a click closed it.
 * Where content or a callback is all that matters, the sheet is built on the stack with no route.
 * The fixture's urlLauncher records what was launched, so a link can be checked by its address.
 */
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/common/SheetTitleWidget.h"
#include "ui/common/TipsSheets.h"
#include "ui/common/UpgradeInfoDialog.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

class TipsSheetTest : public AppTestBase {};

TEST_F(TipsSheetTest, ButtonsFollowTheirTextsAndNumberingStartsAtOne) {
    KitWindow w(QSize(1200, 700));
    int confirms = 0;
    BaseTipsListSheet* confirmedWith = nullptr;
    IndexTipsListSheet* sheet = nullptr;
    // The builder hands the sheet out through the captured pointer. It has run by the time
    // showSheet returns, which the next assertion relies on.
    OverlayRoute* route = showSheet(w.home(), [&](QWidget*) {
        return sheet = new IndexTipsListSheet(QStringLiteral("说明"), {"第一条", "第二条"},
                                              {.confirmText = QStringLiteral("知道了"),
                                               .secondaryText = QString(),
                                               .onConfirm = [&](BaseTipsListSheet* s) {
                                                   ++confirms;
                                                   confirmedWith = s;
                                               }});
    });
    ASSERT_NE(sheet, nullptr);
    QStringList numbers;
    for (auto* badge : sheet->findChildren<QWidget*>("tipsIndex")) numbers << badge->property("number").toString();
    // The badges carry their number as a property; two tips give 1 and 2 in list order, not 0 and
    // 1.
    EXPECT_EQ(numbers, (QStringList{"1", "2"}));
    EXPECT_EQ(sheet->findChild<QWidget*>("tipsSecondary"), nullptr);  // empty secondary text
    auto* confirm = sheet->findChild<QWidget*>("tipsConfirm");
    ASSERT_NE(confirm, nullptr);
    // The named widget wraps the real button, so the click goes to the QPushButton inside it.
    QTest::mouseClick(confirm->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(confirmedWith, sheet);
    EXPECT_FALSE(route->isClosed());  // the callback decides

    // The header's close button closes the sheet without any callback.
    QTest::mouseClick(sheet->findChild<QToolButton*>("sheetClose"), Qt::LeftButton);
    EXPECT_TRUE(route->isClosed());
    EXPECT_EQ(confirms, 1);
}

// A help sheet that only says "I see" must close on it, not stand dead.
TEST_F(TipsSheetTest, AConfirmButtonWithoutACallbackClosesTheSheet) {
    KitWindow w(QSize(1200, 700));
    QPointer<IndexTipsListSheet> sheet;
    OverlayRoute* route = showSheet(w.home(), [&](QWidget*) -> QWidget* {
        auto* made = new IndexTipsListSheet(QStringLiteral("说明"), {"第一条"}, {.confirmText = QStringLiteral("好的，知道了")});
        sheet = made;
        return made;
    });
    ASSERT_NE(sheet, nullptr);
    auto* confirm = sheet->findChild<QWidget*>("tipsConfirm");
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm->findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_TRUE(route->isClosed());
}

TEST_F(TipsSheetTest, NoConfirmTextMeansNoConfirmButton) {
    KitWindow w(QSize(1200, 700));
    // Leaves confirmText at its default and sets just the secondary text, the reverse of the first
    // test, so the two buttons are shown to depend on their own texts.
    TileTipsListSheet sheet(QStringLiteral("权限"), {{"管理员", "可以编辑", std::nullopt}},
                            {.secondaryText = QStringLiteral("取消")});
    EXPECT_EQ(sheet.findChild<QWidget*>("tipsConfirm"), nullptr);
    EXPECT_NE(sheet.findChild<QWidget*>("tipsSecondary"), nullptr);
    EXPECT_EQ(sheet.findChild<QLabel*>("tipsTitle")->text(), QStringLiteral("管理员"));
}

TEST_F(TipsSheetTest, SimpleTipsSheetShowsItsMessageAsPlainText) {
    KitWindow w(QSize(1200, 700));
    SimpleTipsSheet* got = nullptr;
    SimpleTipsSheet sheet(QStringLiteral("提示"), QStringLiteral("<b>不是粗体</b>"), QStringLiteral("好的"),
                          [&](SimpleTipsSheet* s) { got = s; });
    auto* message = sheet.findChild<QLabel*>("tipsMessage");
    ASSERT_NE(message, nullptr);
    // The angle brackets reach the label as entities, so rich text rendering shows the tags as
    // characters instead of making anything bold.
    EXPECT_TRUE(message->text().contains(QStringLiteral("&lt;b&gt;")));
    QTest::mouseClick(sheet.findChild<QPushButton*>("sheetButtonPush"), Qt::LeftButton);
    EXPECT_EQ(got, &sheet);
}

class ChangeLogTest : public AppTestBase {};

TEST_F(ChangeLogTest, NotesPerPlatform) {
    const auto mac = ChangeLogNotes::forPlatform(AppPlatform::MacOS);
    EXPECT_FALSE(mac.desc);
    // Stops the test here if a group is missing, since the lines below index groups 0 and 1.
    ASSERT_EQ(mac.groups.size(), 2u);
    EXPECT_EQ(mac.groups[0].first, ChangeLogGroup::newlog);
    EXPECT_EQ(mac.groups[1].first, ChangeLogGroup::fixlog);
    EXPECT_EQ(mac.groups[1].second, QStringList{"支持更早版本的 macOS"});
    const auto win = ChangeLogNotes::forPlatform(AppPlatform::Windows);
    EXPECT_TRUE(win.desc);
    ASSERT_EQ(win.groups.size(), 1u);
    EXPECT_EQ(win.groups[0].first, ChangeLogGroup::newlog);
    EXPECT_EQ(ChangeLogNotes::forPlatform(AppPlatform::Linux).groups.size(), 1u);
    EXPECT_EQ(ChangeLogNotes::heading(ChangeLogGroup::fixlog), QStringLiteral("🐞修复"));
}

TEST_F(ChangeLogTest, HistoryButtonOpensThePageAndLeavesTheSheetOpenTitleTapCloses) {
    KitWindow w(QSize(1200, 700));
    UpgradeInfoDialog* dialog = nullptr;
    OverlayRoute* route = showSheet(w.home(), [&](QWidget*) { return dialog = new UpgradeInfoDialog(AppPlatform::MacOS); });
    ASSERT_NE(dialog, nullptr);
    // Two group headings match the two macOS groups, and the description label is absent because
    // desc is false there.
    EXPECT_EQ(dialog->findChildren<QLabel*>("changeLogGroup").size(), 2);
    EXPECT_EQ(dialog->findChild<QLabel*>("changeLogDesc"), nullptr);
    QTest::mouseClick(dialog->findChild<QWidget*>("changeLogAll"), Qt::LeftButton);
    ASSERT_EQ(urlLauncher->launched.size(), 1u);
    EXPECT_TRUE(urlLauncher->launched[0].toString().contains(QStringLiteral("clientweb/versionintro")));
    EXPECT_FALSE(route->isClosed());
    // Clicks at (30, 20) inside the row; with no point given, QTest would click its centre.
    QTest::mouseClick(dialog->findChild<QWidget*>("changeLogTitleRow"), Qt::LeftButton, {}, QPoint(30, 20));
    EXPECT_TRUE(route->isClosed());
}

}  // namespace

namespace {

TEST_F(TipsSheetTest, ActionButtonsKeepTheirMinimumSizes) {
    KitWindow w(QSize(800, 600));
    ActionItem iconOnly;
    iconOnly.icon = KitIconKind::Add;
    iconOnly.semanticsLabel = QStringLiteral("添加");
    ActionItem text;
    text.text = QStringLiteral("全");
    text.noBorder = true;
    ListSheetActionButton a(iconOnly), b(text);
    // An icon alone must still measure at least 48 by 36, and the single character below at least
    // 64 by 32.
    EXPECT_GE(a.sizeHint().width(), 48);
    EXPECT_GE(a.sizeHint().height(), 36);
    EXPECT_EQ(a.accessibleName(), QStringLiteral("添加"));
    EXPECT_GE(b.sizeHint().width(), 64);
    EXPECT_GE(b.sizeHint().height(), 32);
    // noBorder on the text item removes the border; the icon item leaves it unset and keeps one.
    EXPECT_FALSE(b.look().border.has_value());
    EXPECT_TRUE(a.look().border.has_value());
}

}  // namespace
