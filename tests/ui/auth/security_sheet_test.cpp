// The app-lock sheet, opened from the settings screen's row as a user does.
#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "core/auth/BiometricAuth.h"
#include "core/auth/local_auth.h"
#include "support/FakeBiometrics.h"
#include "support/FullDisk.h"
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/auth/lock/SecurityProtectOptionSheet.h"
#include "ui/auth/lock/lock_parts.h"
#include "ui/base/Navigator.h"
#include "ui/base/base.h"
#include "ui/settings/SettingsPage.h"
#include "ui/settings/SettingsRoutes.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/switches.h"
#include "support/ScreenCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTest>

namespace {

// Lets the sheets open and the closed ones go: the window is quiet again.
void settleSheets() { EXPECT_TRUE(waitForLayout()); }

// Works on a real window and finds its widgets by object name, so renaming a row, switch or key in
// the sheet breaks these tests. Accounts, books, theme, biometrics and lock settings are shared by
// the whole process; that is why they are reset both before and after each test.
class SecuritySheetTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        UserApiConfigs::resetForTests();
        AccountManager::resetForTests();
        AccountManager::init();
        BookManager::resetForTests();
        ThemeManager::instance().resetForTests();
        // Set before any PIN is saved, so that saving and checking run with the same count.
        local_auth::setHashIterationsForTests(1000);
        SettingsRoutes::instance() = SettingsRoutes::defaults();
        toasts = std::make_unique<ToastRecorder>();
        // Built last, once the account, theme and routes it shows are in their starting state.
        window = std::make_unique<KitWindow>(QSize(1200, 700));
    }
    void TearDown() override {
        // The window goes first, while the managers its pages use still hold their state.
        window.reset();
        pumpEvents(20);
        // Objects given to deleteLater() are not sure to go while events are merely pumped outside
        // an event loop, so their deletion is sent here, before the shared state is reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        toasts.reset();
        // Takes away the fake a test may have installed, so the next test does not find biometrics
        // on offer.
        BiometricAuth::install(nullptr);
        local_auth::setHashIterationsForTests(0);
        ThemeManager::instance().resetForTests();
        BookManager::resetForTests();
        AccountManager::resetForTests();
        UserApiConfigs::resetForTests();
        AppTestBase::TearDown();
    }
    static void login() {
        User u;
        // The id becomes part of the settings key: the PIN of this user is stored under
        // "A_securityPinCode", which the full-disk test looks for.
        u.id = QStringLiteral("A");
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
    }
    // Opens the sheet through the settings screen's app-lock row.
    SettingsPage* openFromSettings() {
        gotoPage(window->home(), new SettingsPage());
        // Loaded: the rows, then the version line (each load builds the list anew).
        (void)waitUntil([&] {
            auto* page = qobject_cast<SettingsPage*>(window->navigator()->currentPage());
            return page && page->isLoaded() && page->versionText().has_value();
        });
        // The result of the wait is dropped on purpose: a page that never came up shows as a null
        // return. A page returned does not yet prove that the sheet opened, so tests check sheet()
        // as well.
        auto* page = qobject_cast<SettingsPage*>(window->navigator()->currentPage());
        if (!page) return nullptr;
        QWidget* row = page->findChild<QWidget*>(QStringLiteral("settingsRow.security"));
        if (!row) return nullptr;
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(40, row->height() / 2));
        (void)waitUntil([&] { return sheet() != nullptr; });
        settleSheets();
        return page;
    }
    // Searches anew at each call and gives null once the sheet is gone. Keep no pointer across a
    // tap, since a tap can close the sheet.
    SecurityProtectOptionSheet* sheet() const {
        return window->window()->findChild<SecurityProtectOptionSheet*>("securityProtectSheet");
    }
    // Taps the row and lets what follows settle, so a pop-up can be looked up, or a closed one
    // found missing, right after the call.
    void tapRow(const char* name) {
        auto* row = window->window()->findChild<QWidget*>(QStringLiteral("securityRow.") + QLatin1String(name));
        ASSERT_NE(row, nullptr) << name;
        QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(30, row->height() / 2));
        settleSheets();
    }
    // Null when the sheet has no such switch, which is how the tests tell that biometrics are not
    // offered.
    VLSwitchWidget* switchOf(const char* name) const {
        return window->window()->findChild<VLSwitchWidget*>(QStringLiteral("securitySwitch.") + QLatin1String(name));
    }
    // Presses the on-screen keys, one per character: "1234" clicks pinKey.1 to pinKey.4. It
    // settles only after the last one, as the fourth digit moves to the confirmation or closes the
    // pop-up.
    void typePin(const QString& digits) {
        for (QChar c : digits) {
            auto* key = window->window()->findChild<QAbstractButton*>(QStringLiteral("pinKey.") + c);
            ASSERT_NE(key, nullptr);
            QTest::mouseClick(key, Qt::LeftButton);
        }
        settleSheets();
    }

    std::unique_ptr<ToastRecorder> toasts;
    std::unique_ptr<KitWindow> window;
};

TEST_F(SecuritySheetTest, ThePinIsTypedOnTheKeyboardWithBackspaceToCorrect) {
    login();
    ASSERT_NE(openFromSettings(), nullptr);
    ASSERT_NE(sheet(), nullptr);
    tapRow("code");
    auto* popup = window->window()->findChild<QWidget*>("securityCodeSetPopup");
    ASSERT_NE(popup, nullptr);
    // The keys below go to whatever has the focus, so typing before the pop-up has it would send
    // them elsewhere.
    ASSERT_TRUE(waitUntil([popup] { return popup->isAncestorOf(QApplication::focusWidget()); }))
        << "the PIN takes the keys as soon as it shows";
    // Asks for the focus widget at each call, so the keys follow the focus if it moves between the
    // two entries.
    const auto type = [](const char* keys) { QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(keys)); };
    const auto backspace = [] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace); };
    // 129, less the 9, then 3 and 4, makes 1234. If backspace did nothing, the entry would be full
    // at 1293 and the confirmation would not match.
    type("129");
    backspace();
    type("3");
    type("4");  // the first entry is complete: 1234
    auto* dots = window->window()->findChild<lock_parts::PinDots*>("codeSetDots");
    ASSERT_NE(dots, nullptr);
    // The dots are empty again because the fourth digit ended the first entry.
    EXPECT_EQ(dots->typed(), 0) << "on to the confirmation";
    // Two digits and three backspaces: the third meets an empty entry and must neither close the
    // pop-up nor go back to the first entry.
    type("12");
    backspace();
    backspace();
    backspace();  // nothing left to remove: the sheet stays
    EXPECT_NE(window->window()->findChild<QWidget*>("securityCodeSetPopup"), nullptr);
    type("1234");
    settleSheets();
    EXPECT_EQ(window->window()->findChild<QWidget*>("securityCodeSetPopup"), nullptr);
    EXPECT_TRUE(local_auth::checkSecurityCode("1234"));
}

TEST_F(SecuritySheetTest, SettingsRowOpensTheSheetWithOnlyPinAndNoneOnLinux) {
    login();
    SettingsPage* page = openFromSettings();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->findChild<QLabel*>("securityProtectTitle")->text(), "密码保护");
    // No biometrics are installed in this test, so their switch is not built at all, rather than
    // shown as off.
    EXPECT_EQ(switchOf("bio"), nullptr);
    ASSERT_NE(switchOf("code"), nullptr);
    EXPECT_FALSE(switchOf("code")->value());
    EXPECT_NE(window->window()->findChild<QWidget*>("securityRow.none"), nullptr);

    // PIN on: two different entries ask again, the same one completes.
    tapRow("code");
    ASSERT_NE(window->window()->findChild<QWidget*>("securityCodeSetPopup"), nullptr);
    typePin("1234");
    // A mismatch drops only the second entry. The first 1234 is kept, so the single 1234 typed
    // further down completes the PIN.
    typePin("5678");
    EXPECT_EQ(window->window()->findChild<QLabel*>("codeSetMismatch")->text(), "请确保两次输入密码一致");
    // Nothing is saved until both entries agree. The types seen in these tests are -1 for no lock,
    // 1 for biometrics, 2 for a PIN and 3 for both.
    EXPECT_EQ(local_auth::getSecurityProtectType(), -1);
    typePin("1234");
    EXPECT_EQ(window->window()->findChild<QWidget*>("securityCodeSetPopup"), nullptr);
    EXPECT_EQ(local_auth::getSecurityProtectType(), 2);
    EXPECT_TRUE(local_auth::checkSecurityCode("1234"));
    EXPECT_TRUE(switchOf("code")->value());
    EXPECT_EQ(toasts->texts(), QStringList{"安全验证已开启"});
    // The settings row shows the PIN lock.
    EXPECT_NE(page->findChild<QWidget*>("settingsLockPin"), nullptr);

    // PIN off again: none, with the PIN removed; the sheet stays.
    toasts->clear();
    // The same row switches off when the PIN is on, without asking for it. With no other lock left
    // the stored PIN is removed too, and unlike "none" this shows no toast.
    tapRow("code");
    EXPECT_EQ(local_auth::getSecurityProtectType(), -1);
    EXPECT_FALSE(local_auth::hasSecurityCode());
    EXPECT_TRUE(toasts->texts().isEmpty());
    ASSERT_NE(sheet(), nullptr);

    // "None" while nothing is set only closes.
    tapRow("none");
    EXPECT_EQ(sheet(), nullptr);
    EXPECT_TRUE(toasts->texts().isEmpty());
}

TEST_F(SecuritySheetTest, TransitionsWithBiometricsWhereTheyAreOffered) {
    // The test keeps its own handle to the fake, so it can change the answer between taps and
    // count the prompts.
    auto bio = std::make_shared<FakeBiometrics>();
    bio->answer.passed = true;
    // Has to come before the sheet is shown, for the sheet to offer the biometrics row.
    BiometricAuth::install(bio);
    login();
    std::vector<int> reported;
    // Opened directly, not through the settings row, so that the test gets the reported types
    // itself.
    SecurityProtectOptionSheet::show(window->home(), [&](int type) { reported.push_back(type); });
    settleSheets();
    ASSERT_NE(switchOf("bio"), nullptr);

    // Biometrics on (prompt passed), then a PIN: 3.
    tapRow("bio");
    EXPECT_EQ(local_auth::getSecurityProtectType(), 1);
    tapRow("code");
    typePin("4444");
    typePin("4444");
    EXPECT_EQ(local_auth::getSecurityProtectType(), 3);
    // 3 without the PIN: 1, the PIN kept.
    tapRow("code");
    EXPECT_EQ(local_auth::getSecurityProtectType(), 1);
    // Switching the PIN off while biometrics stay on keeps the stored PIN, whereas going from 2 to
    // -1 removes it.
    EXPECT_TRUE(local_auth::checkSecurityCode("4444"));
    // A cancelled PIN pop-up changes nothing.
    tapRow("code");
    // The PIN pop-up opens although a PIN is still stored: switching on asks for a new one each
    // time.
    auto* cancel = window->window()->findChild<QAbstractButton*>("securityCodeSetCancel");
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    settleSheets();
    EXPECT_EQ(local_auth::getSecurityProtectType(), 1);
    EXPECT_FALSE(switchOf("code")->value());
    // A refused prompt changes nothing either.
    tapRow("bio");  // off: -1, no prompt
    EXPECT_EQ(local_auth::getSecurityProtectType(), -1);
    bio->answer.passed = false;
    tapRow("bio");
    EXPECT_EQ(local_auth::getSecurityProtectType(), -1);
    // One prompt when biometrics were first switched on and one for the refused try; switching off
    // asked for none.
    EXPECT_EQ(bio->prompts(), 2);
    // Only real changes are reported: biometrics on 1, PIN added 3, PIN off 1, biometrics off -1.
    // The cancelled pop-up and the refused prompt add nothing.
    EXPECT_EQ(reported, (std::vector<int>{1, 3, 1, -1}));

    // "None" with a lock set: -1, toast, closed.
    bio->answer.passed = true;
    tapRow("bio");
    // Cleared after switching on, so that only the toast of "none" is compared.
    toasts->clear();
    tapRow("none");
    EXPECT_EQ(local_auth::getSecurityProtectType(), -1);
    EXPECT_EQ(toasts->texts(), QStringList{"安全验证已关闭"});
    EXPECT_EQ(sheet(), nullptr);
    // The tap before reported 1, so this -1 is a new one from "none" and not the one seen above.
    EXPECT_EQ(reported.back(), -1);
}

// A disk that refuses the settings: the sheet says the lock was not saved
// and goes on showing the one in force, which stays in force and on the
// disk; the sheet stays open for another try.
TEST_F(SecuritySheetTest, ALockTheDiskRefusesIsSaidNotSavedAndTheOneInForceStays) {
    login();
    std::vector<int> reported;
    SecurityProtectOptionSheet::show(window->home(), [&](int type) { reported.push_back(type); });
    settleSheets();
    const QString folder = QFileInfo(settingsPath()).absolutePath();
    const QString notSaved = QStringLiteral("密码保护保存失败，已保留原来的设置，请确认磁盘空间充足后重试");
    // Reads the settings file itself, so it tells what a restart would find and not what is held
    // in memory. A file that cannot be opened counts as no PIN.
    const auto pinOnDisk = [this] {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) && file.readAll().contains("A_securityPinCode");
    };
    {
        // The disk is full only until the closing brace, so the checks after the block and the
        // next try have room again.
        FullDisk full(folder);
        tapRow("code");
        typePin("1234");
        typePin("1234");
    }
    // Exactly one toast: the success text must not appear beside the failure.
    EXPECT_EQ(toasts->texts(), QStringList{notSaved});
    EXPECT_EQ(window->window()->findChild<QWidget*>("securityCodeSetPopup"), nullptr);
    EXPECT_FALSE(switchOf("code")->value());
    EXPECT_EQ(local_auth::getSecurityProtectType(), -1);
    EXPECT_FALSE(local_auth::hasSecurityCode());
    EXPECT_FALSE(pinOnDisk());
    // The callback hears only of a lock that was saved.
    EXPECT_TRUE(reported.empty());

    // With room the PIN is set; a full disk then refuses switching it off
    // and "不设置".
    tapRow("code");
    typePin("1234");
    typePin("1234");
    ASSERT_TRUE(switchOf("code")->value());
    toasts->clear();
    {
        FullDisk full(folder);
        tapRow("code");
        // The switch shows the lock in force, so a refused change leaves it on.
        EXPECT_TRUE(switchOf("code")->value());
        tapRow("none");
        EXPECT_NE(sheet(), nullptr);
    }
    // One toast for each of the two refused taps.
    EXPECT_EQ(toasts->texts(), (QStringList{notSaved, notSaved}));
    EXPECT_EQ(local_auth::getSecurityProtectType(), 2);
    EXPECT_TRUE(local_auth::checkSecurityCode("1234"));
    EXPECT_EQ(reported, std::vector<int>{2});
    // Loads the settings again, so the type read next comes from the disk and shows that the
    // refused changes left no trace there.
    reopenSettings();  // a restart
    EXPECT_EQ(local_auth::getSecurityProtectType(), 2);
    EXPECT_TRUE(pinOnDisk());
}

// For the eye: the sheet and the PIN pop-up in both looks and three sizes,
// each opened in its look as the user meets it.
TEST_F(SecuritySheetTest, Screenshots) {
    login();
    // Saved without the pop-up, so the sheet is drawn with the PIN switched on.
    local_auth::saveSecurityType(2, QStringLiteral("1111"));
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().setValue(QString::fromLatin1(look));
        for (const QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            // The new window is built, in the look just set, before the assignment destroys the
            // previous one.
            window = std::make_unique<KitWindow>(size);
            SecurityProtectOptionSheet::show(window->home(), {});
            settleSheets();
            EXPECT_TRUE(screen_check::keep(screen_check::shot(window->window()), QStringLiteral("applock"),
                                           QStringLiteral("sheet_%1_%2x%3")
                                               .arg(QLatin1String(look))
                                               .arg(size.width())
                                               .arg(size.height())));
        }
    }
    // With the PIN still on, a tap on its row would switch it off instead of opening the pop-up to
    // be drawn.
    local_auth::saveSecurityType(-1);
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().setValue(QString::fromLatin1(look));
        window = std::make_unique<KitWindow>(QSize(450, 800));
        SecurityProtectOptionSheet::show(window->home(), {});
        settleSheets();
        tapRow("code");
        // Two of four digits, so the picture shows filled and empty dots; a full entry would
        // already have moved on to the confirmation.
        typePin("12");
        EXPECT_TRUE(screen_check::keep(screen_check::shot(window->window()), QStringLiteral("applock"),
                                       QStringLiteral("pinset_%1").arg(QLatin1String(look))));
    }
}

}  // namespace
