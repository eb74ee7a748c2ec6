/*
 * Builds sample pages and sheets from the kit's widgets and saves each as a PNG, once in the light
 * look and once in the dark one. The test sets the theme, opens a fresh KitWindow for a scene,
 * fills it through controlsPage or a sheet function, and hands the window to save. Seven scenes in
 * two looks give 14 files, such as controls_light.png and controls_dark.png. It compares no
 * pixels; the pictures are judged by eye. The theme is shared state, so the fixture resets it
 * afterwards.
 */
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/common/MonthPickers.h"
#include "ui/common/TipsSheets.h"
#include "ui/common/UpgradeInfoDialog.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/EmptyListHintWidget.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/badges.h"
#include "ui/widget/buttons.h"
#include "ui/widget/switches.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// Renders the kit's controls in both looks into PNG files, for looking at
// them. Runs only when VELMORA_SHOTS_DIR names the folder.
class ShotsTest : public AppTestBase {
protected:
    // ThemeManager is a singleton, so a look left set here would carry over into later tests of
    // the same process. It is reset before the base class tears down the rest.
    void TearDown() override {
        ThemeManager::instance().setValue(std::nullopt);
        AppTestBase::TearDown();
    }
    static QString dir() { return qEnvironmentVariable("VELMORA_SHOTS_DIR"); }
    // Pending events run first, so that queued layout and style work is done before the widget is
    // grabbed. The name comes without its extension.
    static void save(QWidget* w, const QString& name) {
        QCoreApplication::processEvents();
        w->grab().save(QDir(dir()).filePath(name + QStringLiteral(".png")));
    }
};

// Builds one page with a sample of the controls in a column. The callbacks are empty, because the
// page is drawn and never clicked. Widgets made without a parent get one when their layout takes
// them in. The caller sizes and shows the page.
QWidget* controlsPage(QWidget* parent) {
    auto* page = new QWidget(parent);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 12);
    column->setSpacing(12);
    AppBarOptions o;
    o.actions = {new VLRefreshAppBarButton(std::function<void()>()),
                 VLAppBar::buildSimpleBarAction(nullptr, {}, {.icon = int(KitIconKind::Add)}),
                 VLAppBar::buildSimpleBarAction(nullptr, {}, {.title = QStringLiteral("保存")})};
    o.leadingIcon = new KitIconWidget(KitIconKind::Close, 24);
    // The options are moved into the bar together with the action and icon pointers they hold, so
    // o must not be read after this call.
    column->addWidget(AppTheme::buildAppBar(page, QStringLiteral("账单详情"), std::move(o)));
    auto* busyBar = AppTheme::buildAppBar(page, QStringLiteral("居中标题"), {.centerTitle = true});
    column->addWidget(busyBar);

    auto* buttons = new QWidget(page);
    auto* grid = new QVBoxLayout(buttons);
    grid->setContentsMargins(16, 0, 16, 0);
    grid->addWidget(new ProcessButton(QStringLiteral("保存"), {}, {}));
    // Same label as the button above, but in the loading state, so the two can be compared in one
    // picture.
    grid->addWidget(new ProcessButton(QStringLiteral("保存"), {}, {.loading = true, .roundCorner = 8}));
    auto* row = new QHBoxLayout();
    row->addWidget(new VLSecondaryButton(QStringLiteral("详细介绍"), {}));
    row->addWidget(new VLSecondaryButton(QStringLiteral("圆角带边"), {}, {.withBorder = true, .isRounded = true}));
    row->addWidget(VLAlertButton::small(QStringLiteral("删除"), {}, true, true));
    row->addWidget(new VLButtonCommon(QStringLiteral("添加"), new KitIconWidget(KitIconKind::Add, 18, Qt::white), {}));
    auto* fab = new VLRefreshFloatingActionButton(std::function<void()>());
    row->addWidget(fab);
    auto* busyFab = new VLRefreshFloatingActionButton(std::function<void()>());
    // Puts this button in its busy state before the page is shown, so the picture has an idle and
    // a busy one side by side.
    busyFab->startRefresh();
    row->addWidget(busyFab);
    // The stretch takes the spare width; without it the row's widgets could be spread across the
    // page.
    row->addStretch(1);
    grid->addLayout(row);
    auto* badges = new QHBoxLayout();
    badges->addWidget(new StatusBadgeWidget(QStringLiteral("已报销"), QColor::fromRgba(0xFF3792FA)));
    badges->addWidget(new OutlineBadgeWidget(QStringLiteral("不计入收支")));
    badges->addWidget(new VLLabelWidget(QStringLiteral("信用卡")));
    badges->addWidget(new VLLabelWidget(QStringLiteral("大标签"), 0, true));
    badges->addWidget(new SwitchButton({QStringLiteral("月"), QStringLiteral("年")}, 1, {}));
    badges->addWidget(new VLSwitchWidget(true, {}));
    badges->addWidget(new VLSwitchWidget(false, {}));
    // A negative amount with a fraction, so the picture shows how both the sign and the decimals
    // are drawn.
    badges->addWidget(new HeaderMoneyItemWidget(-1234.5, QStringLiteral("支出")));
    badges->addStretch(1);
    grid->addLayout(badges);
    column->addWidget(buttons);

    column->addWidget(new OptionGroup(QStringLiteral("基本信息")));
    column->addWidget(new OptionItem(QStringLiteral("账户"), new QLabel(QStringLiteral("现金")), QStringLiteral("默认账户")));
    auto* money = new QLineEdit(QStringLiteral("12.34"));
    column->addWidget(new OptionEditItem(QStringLiteral("金额"), money, {.isMoney = true, .withClearButton = true}));
    column->addWidget(new VLListTile(QStringLiteral("提醒"), {.subtitle = QStringLiteral("每天 20:00"),
                                                              .trailing = new ExcludeSemanticsSwitch(true, {})}));
    column->addWidget(new ListTileWithLongTrailing(
        QStringLiteral("备注"), {.trailingText = QStringLiteral("一段很长很长很长很长的备注文字会被截断显示"), .bottomDivider = true}));
    column->addWidget(new EmptyListHintWidget(QStringLiteral("暂无账单"), QStringLiteral("点击右下角添加一笔")));
    // Takes up the height left over in the 900 px page, so the rows stay packed at the top.
    column->addStretch(1);
    return page;
}

TEST_F(ShotsTest, RenderKitInBothLooks) {
    // An unset variable and an empty one both read as an empty string, and GTEST_SKIP returns from
    // the test here, before any folder is made or theme changed.
    if (dir().isEmpty()) GTEST_SKIP() << "VELMORA_SHOTS_DIR not set";
    // Creates missing parent folders as well, and is content with a folder that already exists.
    QDir().mkpath(dir());
    // Fixes the time at 14 March 2026, 15:40 local time, so that widgets reading this clock look
    // the same from run to run. The month sheet and the year picker below are given the same
    // month.
    FakeClock clock(QDateTime(QDate(2026, 3, 14), QTime(15, 40)).toMSecsSinceEpoch());
    for (const bool dark : {false, true}) {
        // The look is set before the windows of this round are built, so their widgets are created
        // under it.
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        const QString look = dark ? QStringLiteral("dark") : QStringLiteral("light");
        {
            // Each scene has its own block: the window is destroyed at the closing brace, and no
            // sheet is left over in the next picture.
            KitWindow w(QSize(760, 900));
            auto* page = controlsPage(w.home());
            page->resize(760, 900);
            page->show();
            save(w.window(), QStringLiteral("controls_") + look);
        }
        {
            KitWindow w(QSize(900, 700));
            // showSheet takes a function that builds the sheet. The QWidget argument it passes is
            // not used by the builders here.
            showSheet(w.home(), [](QWidget*) {
                return new IndexTipsListSheet(QStringLiteral("共享账本说明"),
                                              {QStringLiteral("邀请成员后，成员可以在账本中记账"),
                                               QStringLiteral("管理员可以修改和删除所有成员的账单"),
                                               QStringLiteral("退出账本后，你记的账单仍保留在账本中")},
                                              {.confirmText = QStringLiteral("好的，知道了"),
                                               .secondaryText = QStringLiteral("取消")});
            });
            save(w.window(), QStringLiteral("tips_sheet_") + look);
        }
        {
            KitWindow w(QSize(900, 700));
            showSheet(w.home(), [](QWidget*) {
                return new SimpleTipsSheet(QStringLiteral("本位币"),
                                           QStringLiteral("本位币是统计时使用的货币。\n其他货币的账单会按汇率换算成本位币。"),
                                           QStringLiteral("我知道了"), {});
            });
            save(w.window(), QStringLiteral("simple_tips_") + look);
        }
        {
            KitWindow w(QSize(900, 700));
            showSheet(w.home(), [](QWidget*) {
                return buildChooseMonthSheet(2026, 3, {}, QStringLiteral("全年"), true);
            });
            save(w.window(), QStringLiteral("month_sheet_") + look);
        }
        {
            // This window is 100 px taller than those of the other sheets, as the picker is shown
            // at full height with both the time part and the quick items.
            KitWindow w(QSize(900, 800));
            showSheet(w.home(), [](QWidget*) {
                return new DatePickerWidget({.enableTime = true, .showQuickItems = true});
            }, {.isFullHeight = true});
            save(w.window(), QStringLiteral("date_sheet_") + look);
        }
        {
            KitWindow w(QSize(900, 700));
            // The platform is named outright, so the picture does not depend on the system the
            // test runs on.
            showSheet(w.home(), [](QWidget*) { return new UpgradeInfoDialog(AppPlatform::Windows); });
            save(w.window(), QStringLiteral("change_log_") + look);
        }
        {
            KitWindow w(QSize(900, 700));
            // Called directly on the home widget, without showSheet around it.
            showYearPicker(w.home(), {}, QDate(2026, 3, 1));
            save(w.window(), QStringLiteral("year_sheet_") + look);
        }
    }
}

}  // namespace
