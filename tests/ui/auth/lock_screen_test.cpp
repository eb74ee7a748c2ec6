// The app lock as the user meets it: the root screen with the real lock
// screen over a home screen, driven by clicks and typed keys.
#include "account/AccountManager.h"
#include "core/KV.h"
#include "core/auth/BiometricAuth.h"
#include "core/auth/local_auth.h"
#include "core/database/DBProvider.h"
#include "core/database/SqlExec.h"
#include "support/FakeBiometrics.h"
#include "support/FullDisk.h"
#include "support/KeyboardWalk.h"
#include "support/TestSupport.h"
#include "ui/auth/lock/LocalAuthCodeSetWidget.h"
#include "ui/auth/lock/LocalAuthPage.h"
#include "ui/auth/lock/lock_parts.h"
#include "generated/l10n.h"
#include "ui/base/BasePage.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/root/AppRoutes.h"
#include "ui/root/MainAppWidget.h"
#include "ui/theme/ThemeManager.h"
#include "support/ScreenCheck.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Runs the event loop a while and lets closed routes and pages go, as the
// running program's own loop does. A short look: what a click or key sets
// off at once has happened (and what must not happen has had its chance).
void settle(int ms = 10) {
    pumpEvents(ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A home screen full of ledger: a loud colour, a field, a button and a shortcut.
class LedgerHome : public QWidget {
public:
    explicit LedgerHome(QWidget* parent) : QWidget(parent) {
        setObjectName("ledgerHome");
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(255, 0, 255));
        setPalette(p);
        auto* column = new QVBoxLayout(this);
        field = new QLineEdit(this);
        field->setObjectName("ledgerField");
        column->addWidget(field);
        button = new QPushButton("余额 12,345.67", this);
        column->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
        auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_N), this);
        connect(shortcut, &QShortcut::activated, this, [this] { ++shortcuts; });
    }
    QLineEdit* field;
    QPushButton* button;
    int clicks = 0;
    int shortcuts = 0;
};

// A page with one field, as small as a form gets.
class NoteForm : public BasePage {
public:
    NoteForm() {
        auto* column = new QVBoxLayout(this);
        field = new QLineEdit(this);
        column->addWidget(field);
    }
    QLineEdit* field;
};

class LockScreenTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();
        local_auth::setHashIterationsForTests(1000);
        AppRoutes::instance() = AppRoutes{};
        AppRoutes::instance().homePage = [this](QWidget* parent) -> QWidget* {
            home = new LedgerHome(parent);
            return home;
        };
        toasts = std::make_unique<ToastRecorder>();
        clock = std::make_unique<FakeClock>(1'700'000'000'000);
    }
    void TearDown() override {
        root.reset();
        pumpEvents(10);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppRoutes::instance() = AppRoutes{};
        BiometricAuth::install(nullptr);
        local_auth::setHashIterationsForTests(0);
        ThemeManager::instance().resetForTests();
        AccountManager::resetForTests();
        toasts.reset();
        clock.reset();
        AppTestBase::TearDown();
    }
    static void login(const QString& id) {
        User u;
        u.id = id;
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
    }
    MainAppWidget* startRoot(QSize size = QSize(1200, 700)) {
        root = std::make_unique<MainAppWidget>();
        ThemeManager::instance().attach(root.get());
        root->resize(size);
        root->show();
        QApplication::setActiveWindow(root.get());
        root->start();
        return root.get();
    }
    template <typename T = QWidget>
    T* find(const QString& name) const {
        return root->findChild<T*>(name);
    }
    // Clicks the button once it shows (a sheet may still be opening).
    void click(const QString& name) {
        (void)waitUntil([&] {
            auto* b = find<QAbstractButton>(name);
            return b && b->isVisible();
        });
        auto* w = find<QAbstractButton>(name);
        ASSERT_NE(w, nullptr) << name.toStdString();
        ASSERT_TRUE(w->isVisible()) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton);
        settle();
    }
    void typeOnKeypad(const QString& digits) {
        for (QChar c : digits) click(QStringLiteral("authKey.") + c);
    }
    // A key as the keyboard delivers it: to whatever has the focus.
    static void press(Qt::Key key, const QString& text = {}) {
        QTest::sendKeyEvent(QTest::Press, static_cast<QWidget*>(nullptr), key, text, Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, static_cast<QWidget*>(nullptr), key, text, Qt::NoModifier);
        settle(5);
    }
    AuthPanelCode* panel() const { return find<AuthPanelCode>("authPanelCode"); }
    QString title() const { return find<QLabel>("authCodeTitle")->text(); }
    lock_parts::PinDots* dots() const { return find<lock_parts::PinDots>("authCodeDots"); }

    std::unique_ptr<MainAppWidget> root;
    LedgerHome* home = nullptr;
    std::unique_ptr<ToastRecorder> toasts;
    std::unique_ptr<FakeClock> clock;
};

TEST_F(LockScreenTest, ColdStartWithAPinShowsTheKeypadAndOnlyTheRightPinUnlocks) {
    local_auth::saveSecurityType(2, QStringLiteral("2468"));
    startRoot();
    ASSERT_TRUE(root->isLocked());
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(find("authPanelBio"), nullptr);
    EXPECT_EQ(title(), "请输入安全密码来解锁");
    EXPECT_EQ(dots()->typed(), 0);
    EXPECT_EQ(dots()->positions(), 4);
    settle(300);
    EXPECT_TRUE(toasts->texts().isEmpty());  // no biometric prompt for a PIN-only lock
    // The stored value is a hash, never the digits.
    EXPECT_FALSE(KV::getUserString("securityPinCode")->contains("2468"));

    typeOnKeypad("246");
    EXPECT_EQ(dots()->typed(), 3);
    click("authKeyDelete");
    EXPECT_EQ(dots()->typed(), 2);
    typeOnKeypad("79");  // a wrong fourth digit
    EXPECT_TRUE(root->isLocked());
    EXPECT_EQ(title(), "密码错误，请重新输入");
    EXPECT_EQ(dots()->typed(), 0);
    typeOnKeypad("2");  // a new entry starts
    EXPECT_EQ(dots()->typed(), 1);
    EXPECT_EQ(title(), "密码错误，请重新输入");
    typeOnKeypad("468");
    EXPECT_TRUE(waitUntil([&] { return !root->isLocked(); }));
    EXPECT_TRUE(root->navigator()->isEnabled());
}

TEST_F(LockScreenTest, HardwareDigitsBackspaceAndDeleteWorkOtherKeysAreIgnored) {
    local_auth::saveSecurityType(2, QStringLiteral("1357"));
    startRoot();
    // The window takes the focus when the window system gets to it.
    (void)waitUntil([&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && root->lockPage() && root->lockPage()->isAncestorOf(focus);
    });
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    EXPECT_TRUE(root->lockPage()->isAncestorOf(QApplication::focusWidget()));
    press(Qt::Key_1, "1");
    press(Qt::Key_A, "a");
    press(Qt::Key_Percent, "%");
    press(Qt::Key_Space, " ");
    EXPECT_EQ(dots()->typed(), 1);
    press(Qt::Key_9, "9");
    press(Qt::Key_Backspace);
    press(Qt::Key_4, "4");
    press(Qt::Key_Delete);
    EXPECT_EQ(dots()->typed(), 1);
    press(Qt::Key_3, "3");
    press(Qt::Key_5, "5");
    // Keypad digits count too.
    QTest::sendKeyEvent(QTest::Press, static_cast<QWidget*>(nullptr), Qt::Key_7, QStringLiteral("7"),
                        Qt::KeypadModifier);
    EXPECT_TRUE(waitUntil([&] { return !root->isLocked(); }));
}

// Without a mouse the PIN lock still leads to "无法验证?": Tab reaches the
// help key, framed in either look, Enter or Space opens the sheet, its 关闭
// closes it with the keyboard back on the key, and digits typed afterwards
// still count for the PIN.
TEST_F(LockScreenTest, TheKeyboardReachesTheHelpKey) {
    local_auth::saveSecurityType(2, QStringLiteral("1357"));
    startRoot();
    ASSERT_TRUE(waitUntil([&] {
        QWidget* focus = QApplication::focusWidget();
        return focus && root->lockPage() && root->lockPage()->isAncestorOf(focus);
    }));
    const std::pair<Qt::Key, const char*> keysAndLooks[] = {{Qt::Key_Return, "white"}, {Qt::Key_Space, "dblack"}};
    for (const auto& [key, look] : keysAndLooks) {
        SCOPED_TRACE(look);
        ThemeManager::instance().choose(QString::fromLatin1(look));
        QWidget* help = find("authKeyLeft");
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(keyboard_walk::tabUntil(root.get(), [help](QWidget* f) { return f == help; }, 10))
            << "Tab does not reach the help key";
        EXPECT_TRUE(screen_check::showsFocusFrame(help));
        EXPECT_TRUE(waitForLayout());
        screen_check::keep(screen_check::shot(root.get()), QStringLiteral("keyboard"),
                           QStringLiteral("lock_help_%1").arg(QString::fromLatin1(look)));
        press(key);
        ASSERT_TRUE(waitUntil([&] { return find("localAuthErrorSheet") != nullptr; })) << "no help opened";
        QWidget* close = find("authErrorClose");
        ASSERT_TRUE(keyboard_walk::tabUntil(root.get(), [close](QWidget* f) { return f == close; }, 10));
        press(Qt::Key_Return);
        ASSERT_TRUE(waitUntil([&] { return find("localAuthErrorSheet") == nullptr; }));
        EXPECT_EQ(QApplication::focusWidget(), help) << "the keyboard is not back on the help key";
    }
    press(Qt::Key_1, "1");
    EXPECT_EQ(dots()->typed(), 1);
}

TEST_F(LockScreenTest, FiveWrongPinsMakeDigitsWaitThirtySecondsEvenAfterARestart) {
    local_auth::saveSecurityType(2, QStringLiteral("1111"));
    startRoot();
    for (int i = 0; i < 5; ++i) typeOnKeypad("2222");
    EXPECT_EQ(title(), "密码错误，请重新输入");
    typeOnKeypad("11");
    EXPECT_EQ(dots()->typed(), 0);  // ignored
    // "无法验证?" stays open meanwhile (here: the help key).
    click("authKeyLeft");
    EXPECT_TRUE(waitUntil([&] { return find("localAuthErrorSheet") != nullptr; }));
    click("authErrorClose");
    EXPECT_TRUE(waitUntil([&] { return find("localAuthErrorSheet") == nullptr; }));

    // A restart does not reset the wait.
    root.reset();
    reopenSettings();
    clock->advance(29'000);
    startRoot();
    typeOnKeypad("1111");
    EXPECT_TRUE(root->isLocked());
    clock->advance(1'000);
    typeOnKeypad("1111");
    EXPECT_FALSE(root->isLocked());
}

TEST_F(LockScreenTest, BackgroundLongerThanAMinuteLocksAgain) {
    local_auth::saveSecurityType(2, QStringLiteral("1111"));
    startRoot();
    typeOnKeypad("1111");
    ASSERT_FALSE(root->isLocked());
    home->field->setFocus();
    root->onLifecycle(Qt::ApplicationHidden);
    clock->advance(59'000);
    root->onLifecycle(Qt::ApplicationActive);
    EXPECT_FALSE(root->isLocked());

    root->onLifecycle(Qt::ApplicationInactive);
    clock->advance(61'000);
    root->onLifecycle(Qt::ApplicationActive);
    (void)waitUntil([&] { return root->isLocked() && panel() != nullptr; });
    ASSERT_TRUE(root->isLocked());
    EXPECT_NE(panel(), nullptr);
    // The field the user was typing into takes nothing now.
    EXPECT_FALSE(home->field->isEnabled());
    press(Qt::Key_5, "5");
    EXPECT_EQ(home->field->text(), "");
    EXPECT_EQ(dots()->typed(), 1);
}

// The window's close while the lock covers a form with typed text: it
// waits for the unlock, and the lock screen says so; then the form asks
// before its text goes. With nothing typed the window closes at once.
TEST_F(LockScreenTest, ACloseUnderTheLockWaitsForTheUnlockAndThenAsks) {
    local_auth::saveSecurityType(2, QStringLiteral("1111"));
    startRoot();
    typeOnKeypad("1111");
    ASSERT_TRUE(waitUntil([&] { return !root->isLocked(); }));
    QPointer<NoteForm> form = new NoteForm;
    root->navigator()->push(form);
    QTest::mouseClick(form->field, Qt::LeftButton);
    QTest::keyClicks(form->field, "Lunch");
    auto lockAgain = [&] {
        root->onLifecycle(Qt::ApplicationInactive);
        clock->advance(61'000);
        root->onLifecycle(Qt::ApplicationActive);
        ASSERT_TRUE(waitUntil([&] { return root->isLocked() && panel() != nullptr; }));
    };
    auto question = [&]() -> QWidget* {
        OverlayRoute* top = root->navigator()->overlayHost()->topRoute();
        auto* message = top ? top->findChild<QLabel*>("dialogMessage") : nullptr;
        return message && message->text() == S::of().leave_form_confirm() ? top : nullptr;
    };
    lockAgain();

    EXPECT_FALSE(root->close());
    settle();
    ASSERT_TRUE(root->isVisible()) << "the window closed under the lock";
    auto* notice = find<QLabel>("lockCloseNotice");
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), S::of().auth_close_after_unlock());
    EXPECT_EQ(question(), nullptr);
    EXPECT_FALSE(root->close());  // again: still waiting
    ASSERT_TRUE(root->isVisible());

    typeOnKeypad("1111");
    ASSERT_TRUE(waitUntil([&] { return question() != nullptr; })) << "the unlock did not ask";
    EXPECT_FALSE(notice->isVisible());
    QTest::mouseClick(question()->findChild<QPushButton*>("dialogCancel"), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return question() == nullptr; }));
    EXPECT_TRUE(root->isVisible());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->field->text(), "Lunch");

    // Nothing typed under the lock: nothing to wait for.
    form->field->clear();
    lockAgain();
    EXPECT_TRUE(root->close());
    EXPECT_FALSE(root->isVisible());
}

TEST_F(LockScreenTest, NothingBeneathTheLockShowsOrReacts) {
    local_auth::saveSecurityType(2, QStringLiteral("1111"));
    startRoot();
    ASSERT_TRUE(root->isLocked());
    ASSERT_TRUE(waitForLayout());
    // Wherever the user clicks, the lock is there.
    for (const QPoint p : {QPoint(5, 5), QPoint(600, 20), QPoint(600, 350), QPoint(1190, 690)}) {
        QWidget* hit = root->childAt(p);
        ASSERT_NE(hit, nullptr);
        EXPECT_TRUE(hit == root->lockPage() || root->lockPage()->isAncestorOf(hit)) << p.x() << "," << p.y();
    }
    EXPECT_FALSE(home->button->isEnabled());
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_N, Qt::ControlModifier);
    pumpEvents(10);  // a short look for the shortcut
    EXPECT_EQ(home->shortcuts, 0);
    // Not one pixel of the ledger's colour in the picture.
    const QImage shot = root->grab().toImage();
    int ledgerPixels = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            if (shot.pixelColor(x, y) == QColor(255, 0, 255)) ++ledgerPixels;
    EXPECT_EQ(ledgerPixels, 0);

    typeOnKeypad("1111");
    ASSERT_TRUE(waitUntil([&] { return !root->isLocked(); }));
    EXPECT_TRUE(home->button->isEnabled());
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_N, Qt::ControlModifier);
    (void)waitUntil([&] { return home->shortcuts == 1; });
    EXPECT_EQ(home->shortcuts, 1);
}

TEST_F(LockScreenTest, CannotVerifyLogsOutClearsTheLockAndRemovesIt) {
    login("u5");
    local_auth::saveSecurityType(2, QStringLiteral("1111"));
    startRoot();
    ASSERT_TRUE(root->isLocked());
    click("authKeyLeft");  // the help key of a PIN-only lock
    (void)waitUntil([&] { return find<QLabel>("authErrorGuide") != nullptr; });
    auto* guide = find<QLabel>("authErrorGuide");
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->text().startsWith("如果无法进行安全验证"));
    click("authErrorLogout");
    (void)waitUntil([&] { return !root->isLocked() && find("localAuthErrorSheet") == nullptr; });
    EXPECT_FALSE(AccountManager::isLogin());
    EXPECT_EQ(KV::getSysInt("u5_securityProtect"), -1);
    EXPECT_FALSE(KV::containsKey("u5_securityPinCode"));
    EXPECT_FALSE(root->isLocked());
    EXPECT_EQ(find("localAuthErrorSheet"), nullptr);
}

// Signed out there is no password behind the lock: the way out clears what
// this device recorded signed out, behind a typed code, and only then the
// lock. Another user's rows stay.
TEST_F(LockScreenTest, SignedOutTheWayOutClearsTheDevicesOwnDataBehindATypedCode) {
    QSqlDatabase* db = DBProvider::db().database();
    ASSERT_NE(db, nullptr);
    for (const auto& [id, user] : {std::pair{1, ""}, std::pair{2, "u8"}}) {
        ASSERT_TRUE(sqlexec::exec(*db, "INSERT INTO user_bill (id, userid, money, status, time) VALUES (?, ?, 9, 2, 1)",
                                  {id, QString::fromLatin1(user)}));
    }
    ASSERT_TRUE(sqlexec::exec(*db, "INSERT INTO user_card (id, userid, cardno) VALUES (5, '', '6222020200001234')"));
    local_auth::saveSecurityType(2, QStringLiteral("2222"));
    startRoot();
    ASSERT_TRUE(root->isLocked());
    click("authKeyLeft");
    (void)waitUntil([&] { return find<QLabel>("authErrorGuide") != nullptr; });
    auto* guide = find<QLabel>("authErrorGuide");
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->text().startsWith("如果无法进行安全验证，可以清除本机数据")) << guide->text().toStdString();
    EXPECT_EQ(find("authErrorLogout"), nullptr);
    auto billCount = [db] { return sqlexec::scalar(*db, "SELECT count(*) FROM user_bill")->toInt(); };

    click("authErrorClearData");
    (void)waitUntil([&] { return find<QLineEdit>("dialogField") && find<QLabel>("dialogMessage"); });
    QPointer<QLineEdit> field = find<QLineEdit>("dialogField");
    auto* message = find<QLabel>("dialogMessage");
    ASSERT_NE(field, nullptr);
    ASSERT_NE(message, nullptr);
    EXPECT_TRUE(message->text().startsWith("未登录时在本机记录的全部数据将被删除")) << message->text().toStdString();
    const QString code = message->text().right(4);
    // A wrong code changes nothing.
    QTest::keyClicks(field, code == "1000" ? "1001" : "1000");
    click("dialogConfirm");
    EXPECT_TRUE(root->isLocked());
    EXPECT_EQ(billCount(), 2);
    EXPECT_EQ(local_auth::getSecurityProtectType(), 2);

    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, code);
    click("dialogConfirm");
    (void)waitUntil([&] { return !root->isLocked(); });
    EXPECT_FALSE(root->isLocked());
    EXPECT_EQ(local_auth::getSecurityProtectType(), -1);
    EXPECT_FALSE(local_auth::hasSecurityCode());
    EXPECT_EQ(sqlexec::scalar(*db, "SELECT group_concat(userid) FROM user_bill")->toString(), "u8");
    EXPECT_EQ(sqlexec::scalar(*db, "SELECT count(*) FROM user_card")->toInt(), 0);
    EXPECT_EQ(find("localAuthErrorSheet"), nullptr);
}

// Whoever cannot pass the lock and clears the device's own data sees none
// of the screens the lock covered: they showed the data that went.
TEST_F(LockScreenTest, SignedOutClearingTheDataClosesTheScreensTheLockCovered) {
    local_auth::saveSecurityType(2, QStringLiteral("2222"));
    startRoot();
    typeOnKeypad("2222");
    ASSERT_FALSE(root->isLocked());
    QPointer<NoteForm> form = new NoteForm();
    root->navigator()->push(form);
    QTest::keyClicks(form->field, "lunch");
    root->onLifecycle(Qt::ApplicationHidden);
    clock->advance(61'000);
    root->onLifecycle(Qt::ApplicationActive);
    ASSERT_TRUE(waitUntil([&] { return root->isLocked() && panel() != nullptr; }));

    click("authKeyLeft");
    click("authErrorClearData");
    ASSERT_TRUE(waitUntil([&] { return find<QLineEdit>("dialogField") && find<QLabel>("dialogMessage"); }));
    QTest::keyClicks(find<QLineEdit>("dialogField"), find<QLabel>("dialogMessage")->text().right(4));
    click("dialogConfirm");
    ASSERT_TRUE(waitUntil([&] { return !root->isLocked(); }));
    EXPECT_TRUE(waitUntil([&] { return form.isNull(); })) << "the form the lock covered went";
    EXPECT_EQ(root->navigator()->depth(), 1);
    EXPECT_EQ(root->navigator()->overlayHost()->routeCount(), 0);
}

// The data goes as asked; a lock whose removal the disk refused stays in
// force (it would be back at the next start), and the user reads why.
TEST_F(LockScreenTest, SignedOutALockTheDiskKeepsStaysInForceAndIsSaidNotSaved) {
    local_auth::saveSecurityType(2, QStringLiteral("2222"));
    startRoot();
    ASSERT_TRUE(root->isLocked());
    click("authKeyLeft");
    (void)waitUntil([&] { return find("authErrorClearData") != nullptr; });
    click("authErrorClearData");
    (void)waitUntil([&] { return find<QLineEdit>("dialogField") && find<QLabel>("dialogMessage"); });
    auto* message = find<QLabel>("dialogMessage");
    ASSERT_NE(message, nullptr);
    {
        FullDisk full(QFileInfo(settingsPath()).absolutePath());
        QTest::keyClicks(find<QLineEdit>("dialogField"), message->text().right(4));
        click("dialogConfirm");
        (void)waitUntil([&] { return !toasts->texts().isEmpty(); });
    }
    EXPECT_EQ(toasts->texts(), QStringList{S::of().security_protect_save_failed()});
    EXPECT_TRUE(root->isLocked());
    EXPECT_EQ(local_auth::getSecurityProtectType(), 2);
    EXPECT_TRUE(local_auth::checkSecurityCode("2222"));
}

TEST_F(LockScreenTest, ALogoutWhileLockedShowsTheLockOfTheDevice) {
    local_auth::saveSecurityType(3, QStringLiteral("0000"));  // the logged-out device's own lock
    login("u8");
    local_auth::saveSecurityType(2, QStringLiteral("1111"));
    startRoot();
    ASSERT_TRUE(root->isLocked());
    click("authKeyLeft");  // the help sheet is open when the login expires
    AccountManager::onLogout();
    (void)waitUntil([&] {
        auto* lock = qobject_cast<LocalAuthPage*>(root->lockPage());
        return lock && lock->type() == 3 && find("localAuthErrorSheet") == nullptr;
    });
    ASSERT_TRUE(root->isLocked());
    auto* lock = qobject_cast<LocalAuthPage*>(root->lockPage());
    ASSERT_NE(lock, nullptr);
    EXPECT_EQ(lock->type(), 3);
    EXPECT_EQ(find("localAuthErrorSheet"), nullptr);
    typeOnKeypad("0000");
    (void)waitUntil([&] { return !root->isLocked(); });
    EXPECT_FALSE(root->isLocked());
}

TEST_F(LockScreenTest, PinAndBiometricsPromptsAfterAMomentAndTheFaceKeyPromptsAgain) {
    auto bio = std::make_shared<FakeBiometrics>();
    BiometricAuth::install(bio);
    local_auth::saveSecurityType(3, QStringLiteral("1111"));
    startRoot();
    ASSERT_NE(panel(), nullptr);
    EXPECT_EQ(bio->prompts(), 0);
    (void)waitUntil([&] { return bio->prompts() == 1 && !toasts->texts().isEmpty(); });
    EXPECT_EQ(bio->prompts(), 1);
    // Cancelled: the PIN entry stays ready.
    EXPECT_TRUE(root->isLocked());
    EXPECT_EQ(toasts->texts(), QStringList{"指纹/面部识别验证不成功"});
    typeOnKeypad("1");
    EXPECT_EQ(dots()->typed(), 1);
    EXPECT_NE(find("authFailedLink"), nullptr);
    bio->answer.passed = true;
    click("authKeyLeft");  // the face key
    (void)waitUntil([&] { return bio->prompts() == 2 && !root->isLocked(); });
    EXPECT_EQ(bio->prompts(), 2);
    EXPECT_FALSE(root->isLocked());
}

TEST_F(LockScreenTest, BiometricsOnlyLockFailsOnLinuxAndLeavesThroughCannotVerify) {
    KV::saveUserBool("isBioAuthOpen", true);  // an older biometrics switch
    startRoot();
    ASSERT_NE(find("authPanelBio"), nullptr);
    (void)waitUntil([&] { return !toasts->texts().isEmpty(); });
    EXPECT_TRUE(root->isLocked());
    EXPECT_EQ(toasts->texts(), QStringList{"此设备不支持指纹/面部识别"});
    click("authBioRetry");
    (void)waitUntil([&] { return toasts->texts().size() >= 2; });
    EXPECT_EQ(toasts->texts().size(), 2);
    click("authFailedLink");
    (void)waitUntil([&] { return find("authErrorClearData") != nullptr; });
    // Signed out: no way past the lock that leaves the ledger behind it.
    EXPECT_EQ(find("authErrorLogout"), nullptr);
    click("authErrorClearData");
    (void)waitUntil([&] { return find<QLabel>("dialogMessage") != nullptr; });
    auto* message = find<QLabel>("dialogMessage");
    ASSERT_NE(message, nullptr);
    QTest::keyClicks(find<QLineEdit>("dialogField"), message->text().right(4));
    click("dialogConfirm");
    (void)waitUntil([&] { return !root->isLocked(); });
    EXPECT_FALSE(root->isLocked());
    EXPECT_FALSE(KV::containsKey("isBioAuthOpen"));
}

TEST_F(LockScreenTest, SettingAPinNeedsTheSameFourDigitsTwice) {
    std::vector<QString> pins;
    LocalAuthCodeSetWidget w([&](const QString& pin) { pins.push_back(pin); });
    w.show();
    auto tap = [&](const QString& digits) {
        for (QChar c : digits) QTest::mouseClick(w.findChild<QAbstractButton*>(QStringLiteral("pinKey.") + c), Qt::LeftButton);
    };
    auto* dots = w.findChild<lock_parts::PinDots*>("codeSetDots");
    auto* title = w.findChild<QLabel*>("codeSetStepTitle");
    auto* mismatch = w.findChild<QLabel*>("codeSetMismatch");
    EXPECT_EQ(title->text(), "1.请输入密码");
    tap("123");
    EXPECT_EQ(dots->typed(), 3);
    tap("4");
    EXPECT_EQ(title->text(), "2.验证新密码");
    EXPECT_EQ(dots->typed(), 0);
    tap("5678");
    EXPECT_EQ(mismatch->text(), "请确保两次输入密码一致");
    EXPECT_EQ(w.step(), 2);
    EXPECT_TRUE(pins.empty());
    // Digits never show in clear.
    for (auto* label : w.findChildren<QLabel*>()) EXPECT_FALSE(label->text().contains("1234")) << label->objectName().toStdString();
    tap("1234");
    EXPECT_EQ(pins, std::vector<QString>{"1234"});
}

// For the eye: the lock in both looks and three sizes (no ledger beneath).
TEST_F(LockScreenTest, Screenshots) {
    local_auth::saveSecurityType(2, QStringLiteral("1111"));
    startRoot();
    typeOnKeypad("12");
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().setValue(QString::fromLatin1(look));
        for (const QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            root->resize(size);
            EXPECT_TRUE(waitForLayout());
            EXPECT_TRUE(screen_check::keep(screen_check::shot(root.get()), QStringLiteral("applock"),
                                           QStringLiteral("lock_%1_%2x%3")
                                               .arg(QLatin1String(look))
                                               .arg(size.width())
                                               .arg(size.height())));
        }
    }
    // PIN and biometrics, and biometrics alone, on a phone-sized window.
    for (int type : {3, 1}) {
        root.reset();
        local_auth::saveSecurityType(-1);
        if (type == 3) local_auth::saveSecurityType(3, QStringLiteral("1111"));
        else KV::saveUserBool("isBioAuthOpen", true);
        for (const char* look : {"white", "dblack"}) {
            ThemeManager::instance().setValue(QString::fromLatin1(look));
            toasts->clear();
            startRoot(QSize(450, 800));
            // The first prompt comes after a moment; the picture shows its answer.
            (void)waitUntil([&] { return !toasts->texts().isEmpty(); });
            EXPECT_TRUE(screen_check::keep(screen_check::shot(root.get()), QStringLiteral("applock"),
                                           QStringLiteral("lock_type%1_%2").arg(type).arg(QLatin1String(look))));
        }
    }
    click("authFailedLink");
    (void)waitUntil([&] { return find<QLabel>("authErrorGuide") != nullptr; });
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().setValue(QString::fromLatin1(look));
        root->resize(QSize(450, 800));
        EXPECT_TRUE(waitForLayout());
        EXPECT_TRUE(screen_check::keep(screen_check::shot(root.get()), QStringLiteral("applock"),
                                       QStringLiteral("lock_error_%1").arg(QLatin1String(look))));
    }
}

}  // namespace
