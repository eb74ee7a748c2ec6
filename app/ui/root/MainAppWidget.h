#pragma once

#include "account/SignInScope.h"
#include "ui/base/BasePage.h"

#include <QCoroTask>
#include <QPointer>

class Navigator;
class OverlayHost;
class QLabel;
class QStackedLayout;

// The root screen: always the home screen, with the lock screen laid over it
// when an app lock is set and due (at cold start, and after more than 60 s in
// the background). A lock set, changed or cleared in the settings is in force
// from the moment it is stored. The home is the bottom of a navigator, so
// pages and dialogs opened from it stay under the lock screen too.
//
// A sign-in's screens end with it: when the user signs out (on any road,
// the lock's included) or another sign-in takes its place, every page,
// sheet and dialog above the home closes at once, unasked, and the keyboard
// goes to the home. A sign-in from the signed-out state closes nothing.
//
// Above everything a notice says when the ledger file could not be opened
// (why, and where the file is) or comes from a newer version, and another
// one, while the lock screen shows, that a close of the window waits for the
// unlock (a form beneath holds changes; its question follows the unlock).
class MainAppWidget : public BasePage {
    Q_OBJECT
public:
    static constexpr qint64 kLockAfterMs = 60000;
    // From the first frame to the start of the check of the ledger's pages:
    // time for the home to read and draw its month first.
    static constexpr int kPageCheckDelayMs = 500;

    explicit MainAppWidget(QWidget* parent = nullptr);
    ~MainAppWidget() override;

    int securityType() const { return _securityType; }
    bool isLocked() const { return !_lockPage.isNull(); }
    QWidget* homePage() const { return _homePage; }
    QWidget* lockPage() const { return _lockPage; }
    // The page stack under the lock screen, with the home at its bottom.
    Navigator* navigator() const { return _navigator; }
    // What the notice says about the ledger file, empty when all is well.
    static QString ledgerNoticeText();

    // Application lifecycle: Active is "resumed"; Inactive, Hidden and
    // Suspended count as "paused".
    void onLifecycle(Qt::ApplicationState state);

protected:
    EventMap initEventBus() override;
    void onStart() override;

private:
    bool _needAuth() const;
    void _loadBioConfigs();
    // The protection type was stored (set, changed or cleared): it is in
    // force from now.
    void _onProtectionStored();
    void _loadQuickOpen();
    void _onAuthFinished(bool success);
    void _rebuild();
    // The sign-in the screens were opened in has ended: they go.
    void _closeScreensOfEndedSignIn();
    // The keyboard is on nothing shown after the screens went: the home
    // takes it.
    void _focusHomeIfLost();
    void _showLedgerNotice();
    // The page check found the ledger damaged after the home was built.
    void _onLedgerDamaged();
    // Starts the page check and tells the root when it finds damage.
    static QCoro::Task<> _checkLedgerPages(QPointer<MainAppWidget> self);

    QLabel* _ledgerNotice = nullptr;
    // Shown while a close of the window waits for the unlock.
    QLabel* _closeNotice = nullptr;
    QStackedLayout* _stack = nullptr;
    Navigator* _navigator = nullptr;
    // Dialogs of the lock screen, which lies above the navigator's own layer.
    OverlayHost* _overlay = nullptr;
    QPointer<QWidget> _homePage;
    QPointer<QWidget> _lockPage;
    int _securityType = -1;
    int _lockType = -1;  // the type the lock screen shown asks for
    qint64 _lastAuthTime = -1;
    // The sign-in the screens on show belong to.
    SignInScope _signIn;
};
