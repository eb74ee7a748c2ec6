// The program's first run as a new user meets it: a fresh data folder, no
// account and no network (the server's port refuses every connection). The
// welcome card's "try it" opens the entry screen with the starter categories;
// a spending bill with a coupon is recorded, seen on the home, edited and
// deleted, all by clicking.
#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "core/network/AbsRequest.h"
#include "database/BillDao.h"
#include "generated/l10n.h"
#include "main_app.h"
#include "utils/PackageUtils.h"
#include "support/ScreenCheck.h"
#include "support/TestSupport.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/bill/category/ChooseCategoryPage.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/bill/subpage/BillPreviewSheet.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/bill/widget/CalculatePanel.h"
#include "ui/bill/widget/InputCell.h"
#include "ui/category/category_item.h"
#include "ui/common/BillListModel.h"
#include "ui/common/BillListView.h"
#include "ui/home/HomePage.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/HomeStartup.h"
#include "ui/home/MainLeftSide.h"
#include "ui/home/MainRightContentDelegate.h"
#include "ui/home/home_buttons.h"
#include "ui/home/month/MainBillListForPC.h"
#include "ui/login/LoginTipsWidget.h"
#include "ui/root/MainAppWidget.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "support/ListClicks.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QLabel>
#include <QScrollArea>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

class FirstRunTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        HostConfig::resetForTests();
        AbsRequest::dropCachedClient();
        HostConfig::updateConfigHost(QString::fromLatin1(kRefusingHost));
    }
    void TearDown() override {
        stopProgram();
        ThemeManager::instance().resetForTests();
        HomeStartupHooks::instance() = HomeStartupHooks::defaults();
        AbsRequest::dropCachedClient();
        HostConfig::resetForTests();
        BookManager::resetForTests();
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }

    void stopProgram() {
        if (root) {
            delete root.data();
            windowManager->content = nullptr;
        }
        pumpEvents(20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Starts the program as the host starts it and shows its window; with
    // a user, as that user signed in on an earlier run.
    void startProgram(const std::optional<QString>& signedInUser = std::nullopt, QSize size = QSize(1200, 700)) {
        // The earlier run's login is in the settings file the start reads.
        if (signedInUser) {
            User user;
            user.id = *signedInUser;
            ASSERT_TRUE(AccountManager::onPreLogin(user, QStringLiteral("token")));
            ASSERT_EQ(runTask(AccountManager::afterLogin()), true);
        }
        KV::resetForTests();
        AppEngine::main();
        // The start shows toasts on its own overlay: they are recorded here.
        toasts.install();
        root = dynamic_cast<MainAppWidget*>(windowManager->content);
        ASSERT_NE(root, nullptr);
        root->resize(size);
        root->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(root));
        ASSERT_TRUE(waitUntil([&] { return root->size() == size; }));
    }
    template <typename T>
    T* top() const {
        return root && root->navigator() ? qobject_cast<T*>(root->navigator()->currentPage()) : nullptr;
    }
    OverlayRoute* overlay() const {
        QWidget* page = root && root->navigator() ? root->navigator()->currentPage() : nullptr;
        OverlayHost* host = OverlayHost::of(page ? page : root.data());
        return host ? host->topRoute() : nullptr;
    }
    static void clickCentre(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    }
    // Clicks the keypad cells of the text ("25", "<" for the back key).
    static void typeOnKeypad(SubmitBillPage* page, const QString& text) {
        static const QString cells = QStringLiteral("123<456-789+ 0.");
        for (QChar c : text) {
            const int index = cells.indexOf(c);
            ASSERT_GE(index, 0);
            QTest::mouseClick(page->calculatePanel()->cell(index), Qt::LeftButton);
        }
    }
    static void pressSave(SubmitBillPage* page) {
        QTest::mouseClick(page->calculatePanel()->cell(CalculatePanelState::kSaveCell), Qt::LeftButton);
    }
    // The spending grid's cell of the name, once the grid has cells.
    static CategoryItemCell* categoryCell(SubmitBillPage* page, const QString& name) {
        ChooseCategoryPage* grid = page->categoryPage(0);
        if (!grid) return nullptr;
        for (auto* cell : grid->findChildren<CategoryItemCell*>())
            if (cell->isVisible() && cell->displayName() == name) return cell;
        return nullptr;
    }
    BillListView* monthList() const {
        auto* list = root->findChild<MainBillListForPC*>();
        return list && list->isVisibleTo(root) ? list->list() : nullptr;
    }
    const Bill* shownBill(qint64 id) const {
        BillListView* list = monthList();
        if (!list) return nullptr;
        const int row = list->billModel()->rowOfBill(id);
        return row < 0 ? nullptr : list->billModel()->billAt(row);
    }
    // Opens the bill's detail sheet from its row and presses one of its
    // actions ("修改" or "删除").
    void pressDetailAction(qint64 id, const QString& action) {
        BillListView* list = monthList();
        ASSERT_NE(list, nullptr);
        list_clicks::clickRow(list, list->billModel()->rowOfBill(id));
        ASSERT_TRUE(waitUntil([&] { return overlay() && overlay()->frame()->findChild<BillPreviewSheet*>(); }));
        // A click reaches whatever the window shows at that point: while the
        // sheet still slides in, that may be something else. So the button
        // is pressed once the window shows it under its own centre.
        QPointer<QWidget> button;
        ASSERT_TRUE(waitUntil([&] {
            button = nullptr;
            if (!overlay()) return false;
            for (auto* b : overlay()->frame()->findChildren<QWidget*>(QStringLiteral("previewAction")))
                if (b->accessibleName() == action) button = b;
            return button && showsItself(button);
        })) << action.toStdString();
        clickCentre(button);
    }
    // Whether the window shows the widget (or a child of it) at its centre.
    static bool showsItself(QWidget* w) {
        if (!w->isVisible() || w->width() <= 0 || w->height() <= 0) return false;
        QWidget* window = w->window();
        QWidget* at = window->childAt(w->mapTo(window, QPoint(w->width() / 2, w->height() / 2)));
        return at == w || w->isAncestorOf(at);
    }
    static QList<Bill> storedBills() { return BillDao().listAll(std::nullopt, {}).value_or(QList<Bill>()); }

    // Waits until the requests sent since the mark have ended and nothing
    // else is under way; false when none was sent.
    static bool requestsEndedSince(int mark) {
        return waitUntil([mark] { return AbsRequest::ended() > mark && AbsRequest::inFlight() == 0; });
    }
    // The words the request layer tells failed requests in, as shown.
    QStringList failureNotices() const {
        const S s = S::of();
        const QStringList words{s.request_failed_network(), s.request_failed_timeout(), s.request_failed_server(),
                                s.request_failed_answer(), s.request_failed_retry()};
        QStringList shown;
        for (const QString& t : toasts.texts())
            if (words.contains(t)) shown << t;
        return shown;
    }
    QWidget* changeLog() const {
        return overlay() ? overlay()->frame()->findChild<QWidget*>(QStringLiteral("changeLogTitleRow")) : nullptr;
    }
    // Waits for the change log of a first start and closes it as a user does.
    void closeChangeLog() {
        ASSERT_TRUE(waitUntil([&] { return changeLog() != nullptr; }));
        QTest::mouseClick(changeLog(), Qt::LeftButton, {}, QPoint(8, changeLog()->height() / 2));
        ASSERT_TRUE(waitUntil([&] { return overlay() == nullptr; }));
    }

    QPointer<MainAppWidget> root;
    ToastRecorder toasts;
};

// Offline and signed out, nothing the program asks the server on its own
// raises a notice: not the client configuration asked beside the change
// log, not the category refresh of the entry screen. The ledger of a
// signed-out user is on the device; the server is no news to them.
TEST_F(FirstRunTest, OfflineAndSignedOutTheStartAndTheEntryScreenTellNoFailedRequest) {
    int mark = AbsRequest::ended();
    startProgram();
    // The client configuration is asked as the change log shows.
    closeChangeLog();
    ASSERT_TRUE(requestsEndedSince(mark)) << "nothing was asked at the start";

    mark = AbsRequest::ended();
    auto* tips = root->findChild<LoginTipsWidget*>();
    ASSERT_NE(tips, nullptr);
    clickCentre(tips->findChild<QWidget*>(QStringLiteral("loginTipsTry")));
    ASSERT_TRUE(waitUntil([&] { return top<SubmitBillPage>() != nullptr; }));
    ASSERT_TRUE(requestsEndedSince(mark)) << "the entry screen asked nothing";
    EXPECT_EQ(failureNotices().join(QLatin1Char('|')).toStdString(), "");
}

// Offline and signed in, the requests the program makes on its own (the
// month, the client configuration, the entry screen's and the sections'
// refreshes) tell the loss of the network once between them.
TEST_F(FirstRunTest, OfflineAndSignedInTheLossOfTheNetworkIsToldOnce) {
    int mark = AbsRequest::ended();
    startProgram(QStringLiteral("u7"));
    closeChangeLog();
    ASSERT_TRUE(requestsEndedSince(mark)) << "nothing was asked at the start";

    mark = AbsRequest::ended();
    HomeRoutes::instance().openBillEditor(root->homePage(), 0, std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return top<SubmitBillPage>() != nullptr; }));
    ASSERT_TRUE(requestsEndedSince(mark)) << "the entry screen asked nothing";
    QTest::keyClick(top<SubmitBillPage>(), Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return top<SubmitBillPage>() == nullptr; }));

    auto* home = qobject_cast<HomePage*>(root->homePage());
    ASSERT_NE(home, nullptr);
    for (const char* section : {"cards", "assets", "install_repeat"}) {
        SCOPED_TRACE(section);
        mark = AbsRequest::ended();
        auto* entry = home->leftSide()->findChild<QWidget*>(QStringLiteral("nav.") + QLatin1String(section));
        ASSERT_NE(entry, nullptr);
        clickCentre(entry);
        ASSERT_TRUE(waitUntil([&] { return home->selectedPaneKey() == QLatin1String(section); }));
        ASSERT_TRUE(requestsEndedSince(mark)) << "the section asked nothing";
    }
    EXPECT_EQ(failureNotices().join(QLatin1Char('|')).toStdString(), S::of().request_failed_network().toStdString());
}

TEST_F(FirstRunTest, OfflineAndSignedOutABillIsRecordedSeenEditedAndDeleted) {
    startProgram();
    const S s = S::of();
    auto welcome = [this] {
        auto* tips = root->findChild<LoginTipsWidget*>();
        return tips && tips->isVisibleTo(root) ? tips : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return welcome() != nullptr; }));
    // A second after the home shows, the first run lays the change log over
    // it; a user closes it (a tap on its title) before going on. Left open,
    // it would be the sheet that a later screen opens above.
    closeChangeLog();
    screen_check::keep(screen_check::shot(root), QStringLiteral("first_run"), QStringLiteral("first_run_welcome"));

    // "Try it" opens the entry screen; the grid holds the starter set.
    clickCentre(welcome()->findChild<QWidget*>(QStringLiteral("loginTipsTry")));
    ASSERT_TRUE(waitUntil([&] { return top<SubmitBillPage>() != nullptr; }));
    QPointer<SubmitBillPage> entry = top<SubmitBillPage>();
    ASSERT_TRUE(waitUntil([&] { return categoryCell(entry, s.starter_cate_transport()) != nullptr; }));
    screen_check::keep(screen_check::shot(root), QStringLiteral("first_run"), QStringLiteral("first_run_entry"));
    clickCentre(categoryCell(entry, s.starter_cate_transport()));
    typeOnKeypad(entry, QStringLiteral("25"));
    // A coupon of 5: the first press opens its field and explains it once.
    clickCentre(entry->findChild<QWidget*>(QStringLiteral("submitCouponChip")));
    ASSERT_TRUE(waitUntil([&] { return overlay() && overlay()->frame()->findChild<QWidget*>(QStringLiteral("sheetButtonPush")); }));
    clickCentre(overlay()->frame()->findChild<QWidget*>(QStringLiteral("sheetButtonPush")));
    ASSERT_TRUE(waitUntil([&] { return overlay() == nullptr && entry->couponCheckProvider.value(); }))
        << "overlay " << (overlay() != nullptr) << " coupon " << entry->couponCheckProvider.value();
    typeOnKeypad(entry, QStringLiteral("5"));
    EXPECT_EQ(entry->couponValueProvider.value(), QStringLiteral("5"));
    EXPECT_EQ(entry->moneyProvider.value(), QStringLiteral("25"));
    pressSave(entry);

    // Back home: the hint card over the month, the bill in it.
    ASSERT_TRUE(waitUntil([&] { return top<SubmitBillPage>() == nullptr && storedBills().size() == 1; }))
        << toasts.texts().join(QLatin1Char('|')).toStdString() << " bills " << storedBills().size();
    const Bill saved = storedBills().first();
    EXPECT_DOUBLE_EQ(saved.money, 20);
    ASSERT_TRUE(saved.extra && saved.extra->transfee);
    EXPECT_DOUBLE_EQ(*saved.extra->transfee, -5) << "the coupon";
    EXPECT_EQ(saved.userid, QStringLiteral(""));
    ASSERT_TRUE(waitUntil([&] { return shownBill(saved.id) != nullptr; }));
    EXPECT_TRUE(root->findChild<QWidget*>(QStringLiteral("loginHintCard"))->isVisibleTo(root));
    ASSERT_TRUE(shownBill(saved.id)->category);
    EXPECT_EQ(shownBill(saved.id)->category->name, s.starter_cate_transport());
    screen_check::keep(screen_check::shot(root), QStringLiteral("first_run"), QStringLiteral("first_run_home_with_bill"));

    // Edit: another category and amount.
    pressDetailAction(saved.id, s.common_edit());
    ASSERT_TRUE(waitUntil([&] { return top<SubmitBillPage>() != nullptr; }));
    entry = top<SubmitBillPage>();
    // The entry shows the bill: its whole amount and its coupon.
    ASSERT_TRUE(waitUntil([&] { return entry->moneyProvider.value() == QStringLiteral("25.00"); }));
    EXPECT_EQ(entry->couponValueProvider.value(), QStringLiteral("5.00"));
    ASSERT_TRUE(waitUntil([&] { return categoryCell(entry, s.starter_cate_shopping()) != nullptr; }));
    clickCentre(categoryCell(entry, s.starter_cate_shopping()));
    typeOnKeypad(entry, QStringLiteral("<<<<<<30"));
    pressSave(entry);
    ASSERT_TRUE(waitUntil([&] {
        const Bill* b = shownBill(saved.id);
        return top<SubmitBillPage>() == nullptr && b && b->category && b->category->name == s.starter_cate_shopping();
    })) << "entry " << (top<SubmitBillPage>() != nullptr) << " toasts " << toasts.texts().join('|').toStdString()
        << " sheets " << root->navigator()->overlayHost()->routeCount() << " depth " << root->navigator()->depth();
    EXPECT_DOUBLE_EQ(shownBill(saved.id)->money, 25) << "30 less the coupon of 5";

    // Delete, confirmed: the welcome card again.
    pressDetailAction(saved.id, s.common_delete());
    ASSERT_TRUE(waitUntil([&] { return overlay() && overlay()->frame()->findChild<QPushButton*>(QStringLiteral("dialogConfirm")); }));
    clickCentre(overlay()->frame()->findChild<QPushButton*>(QStringLiteral("dialogConfirm")));
    ASSERT_TRUE(waitUntil([&] { return welcome() != nullptr; }));
    EXPECT_EQ(shownBill(saved.id), nullptr);
}

// Closing the window (the window manager's close, Alt+F4) is a way out of
// the entry screen like any other: with an amount typed it asks and the
// window stays; the user's choice to leave closes it.
TEST_F(FirstRunTest, ClosingTheWindowWithATypedAmountAsksFirst) {
    // The change log a first start shows after a second would lie over the
    // question.
    HomeStartupHooks::instance().showChangeLog = nullptr;
    startProgram();
    QWidget* tips = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        tips = root->findChild<LoginTipsWidget*>();
        return tips && tips->isVisibleTo(root);
    }));
    clickCentre(tips->findChild<QWidget*>(QStringLiteral("loginTipsTry")));
    ASSERT_TRUE(waitUntil([&] { return top<SubmitBillPage>() != nullptr; }));
    QPointer<SubmitBillPage> entry = top<SubmitBillPage>();
    ASSERT_TRUE(waitUntil([&] { return entry->moneyProvider.value() == QStringLiteral("0.00"); }));
    typeOnKeypad(entry, QStringLiteral("45"));
    auto question = [this]() -> QWidget* {
        auto* message = overlay() ? overlay()->findChild<QLabel*>(QStringLiteral("dialogMessage")) : nullptr;
        // In the device's language, as the program starts.
        return message && message->text() == S::of().leave_form_confirm() ? overlay() : nullptr;
    };

    // The close event is refused while the question shows; Enter stays.
    EXPECT_FALSE(root->close());
    ASSERT_TRUE(waitUntil([&] { return question() != nullptr; })) << "closed without a question";
    EXPECT_TRUE(root->isVisible());
    // A second close while it asks adds no second question.
    EXPECT_FALSE(root->close());
    EXPECT_EQ(root->navigator()->overlayHost()->routeCount(), 1);
    QTest::keyClick(question(), Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return question() == nullptr; }));
    EXPECT_TRUE(root->isVisible());
    ASSERT_EQ(top<SubmitBillPage>(), entry.data());
    EXPECT_EQ(entry->moneyProvider.value(), QStringLiteral("45"));

    // Asked again, the user leaves: the window closes.
    EXPECT_FALSE(root->close());
    ASSERT_TRUE(waitUntil([&] { return question() != nullptr; }));
    clickCentre(question()->findChild<QPushButton*>(QStringLiteral("dialogConfirm")));
    EXPECT_TRUE(waitUntil([&] { return !root->isVisible(); }));
    EXPECT_TRUE(storedBills().isEmpty());
}

// The first start as the user sees it at the window sizes users meet,
// light and dark (this fixture runs a second time at scale 2).
class FirstRunLooksTest : public FirstRunTest {
protected:
    // Each look in turn, the program started afresh in it; the light look
    // comes back afterwards.
    void forEachLook(const std::function<void(const QString& name)>& check) {
        for (const QSize size : {QSize(1200, 700), QSize(960, 600)}) {
            for (const bool dark : {false, true}) {
                const QString name = QStringLiteral("%1x%2_%3_x%4")
                                         .arg(size.width())
                                         .arg(size.height())
                                         .arg(dark ? "dark" : "light")
                                         .arg(qApp->devicePixelRatio());
                SCOPED_TRACE(name.toStdString());
                ThemeManager::instance().setValue(dark ? std::optional<QString>(ThemeHelper::kDark) : std::nullopt);
                // Each time a first start: the change log has not shown yet.
                KV::removeSys(home_startup::kChangeLogShownPrefix + PackageUtils::getPackageInfoCompat().buildNumber);
                startProgram(std::nullopt, size);
                if (root) check(name);
                stopProgram();
            }
        }
        ThemeManager::instance().setValue(std::nullopt);
    }
};

// The change log of a first start lies whole inside the window, its
// button in view.
TEST_F(FirstRunLooksTest, TheChangeLogShowsWholeWithItsButton) {
    const screen_check::ChineseDesktopFont font;
    forEachLook([&](const QString& name) {
        ASSERT_TRUE(waitUntil([&] { return changeLog() != nullptr; }));
        EXPECT_TRUE(waitForLayout());
        QWidget* frame = overlay()->frame();
        QWidget* button = frame->findChild<QWidget*>(QStringLiteral("changeLogAll"));
        ASSERT_NE(button, nullptr);
        EXPECT_TRUE(root->rect().contains(screen_check::inWindow(frame)))
            << "the sheet ends at " << screen_check::inWindow(frame).bottom() << " in a window " << root->height() << " tall";
        EXPECT_TRUE(screen_check::shownWhole(root, button));
        // No blank panel below the notes that seems to go on past the
        // window's edge: the sheet is as tall as what it shows.
        auto* list = frame->findChild<QAbstractScrollArea*>(QStringLiteral("changeLogList"));
        ASSERT_NE(list, nullptr);
        QWidget* notes = qobject_cast<QScrollArea*>(list)->widget();
        const int needed = notes->heightForWidth(list->viewport()->width());
        EXPECT_LE(frame->height(), needed + 16) << "the notes need " << needed << " px";
        EXPECT_TRUE(screen_check::keep(screen_check::shot(root), QStringLiteral("first_run"),
                                       QStringLiteral("changelog_") + name));
    });
}

// The entry screen's date sheet shows its last week whole, inside the
// sheet and the window, with air under it.
TEST_F(FirstRunLooksTest, TheEntryScreensDateSheetShowsItsLastWeek) {
    const screen_check::ChineseDesktopFont font;
    forEachLook([&](const QString& name) {
        closeChangeLog();
        auto* tips = root->findChild<LoginTipsWidget*>();
        ASSERT_NE(tips, nullptr);
        clickCentre(tips->findChild<QWidget*>(QStringLiteral("loginTipsTry")));
        ASSERT_TRUE(waitUntil([&] { return top<SubmitBillPage>() != nullptr; }));
        QPointer<QWidget> chip;
        ASSERT_TRUE(waitUntil([&] {
            chip = top<SubmitBillPage>()->findChild<QWidget*>(QStringLiteral("submitTimeChip"));
            return chip && showsItself(chip);
        }));
        clickCentre(chip);
        QPointer<DatePickerWidget> picker;
        ASSERT_TRUE(waitUntil([&] {
            picker = overlay() ? overlay()->frame()->findChild<DatePickerWidget*>() : nullptr;
            return picker != nullptr;
        }));
        EXPECT_TRUE(waitForLayout());
        QWidget* frame = overlay()->frame();
        auto* days = picker->calendar()->findChild<QAbstractItemView*>();
        ASSERT_NE(days, nullptr);
        const QRect lastWeek = days->visualRect(days->model()->index(days->model()->rowCount() - 1, 0));
        const QRect lastInWindow(days->viewport()->mapTo(root, lastWeek.topLeft()), lastWeek.size());
        EXPECT_TRUE(root->rect().contains(screen_check::inWindow(frame)));
        EXPECT_LE(lastWeek.bottom(), days->viewport()->height() - 1) << "the last week inside its table";
        EXPECT_LE(lastInWindow.bottom(), screen_check::inWindow(frame).bottom() - 8)
            << "the last week ends at " << lastInWindow.bottom() << ", the sheet at "
            << screen_check::inWindow(frame).bottom();
        EXPECT_GE(lastWeek.height() * 3, days->fontMetrics().height() * 4) << "a week a line and a third tall";
        EXPECT_TRUE(screen_check::keep(screen_check::shot(root), QStringLiteral("first_run"),
                                       QStringLiteral("datesheet_") + name));
    });
}

// Signed out with a month of spending in several categories, the round add
// button stays off the doughnut card's list of categories.
TEST_F(FirstRunLooksTest, TheAddButtonStaysOffTheDoughnutsCategories) {
    const screen_check::ChineseDesktopFont font;
    forEachLook([&](const QString& name) {
        closeChangeLog();
        const S s = S::of();
        const std::pair<QString, const char*> bills[] = {
            {s.starter_cate_transport(), "25"}, {s.starter_cate_shopping(), "120"}, {s.starter_cate_dining(), "36"}};
        for (const auto& [category, amount] : bills) {
            if (auto* tips = root->findChild<LoginTipsWidget*>(); tips && tips->isVisibleTo(root)) {
                clickCentre(tips->findChild<QWidget*>(QStringLiteral("loginTipsTry")));
            } else {
                HomeRoutes::instance().openBillEditor(root->homePage(), 0, std::nullopt);
            }
            ASSERT_TRUE(waitUntil([&] { return top<SubmitBillPage>() != nullptr; }));
            QPointer<SubmitBillPage> entry = top<SubmitBillPage>();
            ASSERT_TRUE(waitUntil([&] { return categoryCell(entry, category) != nullptr; }));
            clickCentre(categoryCell(entry, category));
            typeOnKeypad(entry, QString::fromLatin1(amount));
            pressSave(entry);
            ASSERT_TRUE(waitUntil([&] { return top<SubmitBillPage>() == nullptr; }));
        }
        QPointer<QWidget> list;
        ASSERT_TRUE(waitUntil([&] {
            auto* card = root->findChild<QWidget*>(QStringLiteral("categoryPieChartDashBoard"));
            list = card ? card->findChild<QWidget*>(QStringLiteral("dashboardTopList")) : nullptr;
            return list && list->isVisible();
        }));
        EXPECT_TRUE(waitForLayout());
        QList<QWidget*> buttons;
        for (auto* slot : root->findChildren<FloatingSlot*>())
            for (auto* b : slot->findChildren<QAbstractButton*>())
                if (b->isVisible()) buttons << b;
        ASSERT_FALSE(buttons.isEmpty());
        for (QWidget* b : buttons)
            EXPECT_FALSE(screen_check::inWindow(b).intersects(screen_check::inWindow(list)))
                << b->objectName().toStdString() << " over the categories";
        EXPECT_TRUE(screen_check::keep(screen_check::shot(root), QStringLiteral("first_run"),
                                       QStringLiteral("home_doughnut_") + name));
    });
}

}  // namespace
