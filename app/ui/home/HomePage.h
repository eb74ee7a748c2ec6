#pragma once

#include "account/SignInScope.h"
#include "responsive/size_class.h"
#include "ui/base/BasePage.h"
#include "ui/home/HomePageForMobile.h"
#include "ui/home/LoginTokenRefresher.h"

#include <QPointer>
#include <memory>

class HomePageForMobile;
class SignedOutBillsPrompt;
class MainLeftSide;
class MainRightContentDelegate;
class QHBoxLayout;
class QStackedLayout;
class WindowResizeWatch;

// The application's root screen. While a logged-in user has no login token
// it shows only the token refresh; otherwise it arranges itself by the
// window width: the navigation column beside the right pane (180 wide on
// desktop and tablet widths, 3 : 8 on a phone-wide window in landscape) or
// the phone home. The one navigation column and the right pane outlive
// changes of arrangement, so the open section keeps its state while the
// window is resized. When a sign-in ends (not at a sign-in from the
// signed-out state) the open section is built afresh, for the state now.
// One second after it opens it starts the start-up jobs.
class HomePage : public BasePage, public ITokenRefreshView {
    Q_OBJECT
public:
    enum class Arrangement { None, TokenRefresh, Desktop, Tablet, PhoneLandscape, Phone };

    explicit HomePage(QWidget* parent = nullptr);
    ~HomePage() override;

    static Arrangement arrangementFor(const QSizeF& windowSize);
    Arrangement arrangement() const { return _arrangement; }
    const QString& selectedPaneKey() const { return _paneKey; }
    // Shows the pane key's section; the shown key again does nothing.
    void switchPage(const QString& key);

    MainLeftSide* leftSide() const { return _leftSide; }
    MainRightContentDelegate* rightPane() const { return _rightPane; }
    HomePageForMobile* phoneHome() const { return _phoneHome; }
    QWidget* refreshView() const { return _refreshView; }
    LoginTokenRefresher* tokenRefresher() const { return _tokenRefresher.get(); }
    SignedOutBillsPrompt* signedOutBillsPrompt() const { return _signedOutBills; }
    // How often the right pane was given a key (tests of switchPage).
    int paneSwitchCount() const { return _paneSwitches; }

    void onRefreshFinished() override;

    // The home takes whatever width the window gets and rearranges itself
    // for it: the wide arrangement's own minimum must not keep a window from
    // narrowing to the phone arrangement.
    QSize minimumSizeHint() const override;

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void showEvent(QShowEvent* e) override;

private:
    void _arrange();
    void _showRow(Arrangement a);
    void _buildRefreshTokenView();

    QStackedLayout* _stack;
    QWidget* _row;
    QHBoxLayout* _rowLayout;
    MainLeftSide* _leftSide;
    QWidget* _gap;
    MainRightContentDelegate* _rightPane;
    QPointer<HomePageForMobile> _phoneHome;
    QPointer<QWidget> _refreshView;
    QString _paneKey = QStringLiteral("bills");
    Arrangement _arrangement = Arrangement::None;
    std::shared_ptr<LoginTokenRefresher> _tokenRefresher;
    SignedOutBillsPrompt* _signedOutBills = nullptr;
    WindowResizeWatch* _windowWatch;
    int _paneSwitches = 0;
    // The sign-in the open section was read for.
    SignInScope _signIn;
};

// Makes the home screen the root screen's home (start-up), unless a home
// was registered before.
void registerHomePage();
