/*
 * Switches the root screen between three views in one stack: the token refresh, the phone home,
 * and a row of navigation column and right pane. _arrange() is the single place that decides which
 * is shown, and it runs at start, on show, on window resize and after a refresh or logout. The row
 * is built once in the constructor and kept, while the other two views are built when needed and
 * discarded when left. Setting _arrangement to None beforehand makes _arrange() lay out anew even
 * if the answer is the same as before.
 */
#include "ui/home/HomePage.h"

#include "account/AccountManager.h"
#include "core/network/background_requests.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/home/home_buttons.h"
#include "ui/home/HomePageForMobile.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/HomeStartup.h"
#include "ui/home/MainLeftSide.h"
#include "ui/home/MainRightContentDelegate.h"
#include "ui/login/SignedOutBillsPrompt.h"
#include "ui/root/AppRoutes.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/ActivityIndicator.h"
#include "ui/widget/DecoratedBox.h"
#include "utils/crash/unawaited.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kColumnWidth = 180;
constexpr int kStartupDelayMs = 1000;
}  // namespace

HomePage::HomePage(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("homePage"));
    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);

    _row = new QWidget(this);
    _row->setObjectName(QStringLiteral("homeRow"));
    _row->setAutoFillBackground(true);
    _rowLayout = new QHBoxLayout(_row);
    _rowLayout->setContentsMargins(0, 0, 0, 0);
    _rowLayout->setSpacing(0);
    // The column only reports the chosen key; switchPage() does the switching, so the page stays
    // the sole owner of the current key.
    _leftSide = new MainLeftSide([this](const QString& key) { switchPage(key); }, _row);
    _gap = new QWidget(_row);
    _gap->setFixedWidth(1);
    _rightPane = new MainRightContentDelegate(_paneKey, _row);
    // Asks for the section at each call instead of storing it, because the pane's section changes.
    // It is set after _rightPane exists, which the lambda reads.
    _leftSide->setPaneShown([this]() -> QWidget* { return _rightPane->section(); });
    _rowLayout->addWidget(_leftSide);
    _rowLayout->addWidget(_gap);
    _rowLayout->addWidget(_rightPane);
    _stack->addWidget(_row);
    _windowWatch = new WindowResizeWatch(this, [this] {
        // Resizes before onStart() are ignored, since the token refresher does not exist yet;
        // onStart() arranges once itself.
        if (isStarted()) _arrange();
    });
}

HomePage::~HomePage() {
    // The refresher is held by a shared pointer and can outlive the page, so it is detached while
    // the page still exists.
    if (_tokenRefresher) _tokenRefresher->detach();
}

// Only windows of the phone class are split by orientation. The comparison is strict, so a square
// one counts as upright and gets the phone home.
HomePage::Arrangement HomePage::arrangementFor(const QSizeF& s) {
    switch (size_class::layoutFor(s)) {
    case size_class::Layout::Desktop:
        return Arrangement::Desktop;
    case size_class::Layout::Tablet:
        return Arrangement::Tablet;
    case size_class::Layout::Phone:
        break;
    }
    return s.width() > s.height() ? Arrangement::PhoneLandscape : Arrangement::Phone;
}

BasePage::EventMap HomePage::initEventBus() {
    return {{QStringLiteral("account.change"), [this](const EventPayload&) {
                 // The old scope has to be asked before it is replaced: the new one starts from
                 // the present sign-in and could no longer tell that the earlier one ended.
                 const bool ended = _signIn.endedSince();
                 _signIn = SignInScope();
                 if (ended) _rightPane->renew();
             }}};
}

void HomePage::onStart() {
    _leftSide->start();
    // The page is the timer's context, so nothing runs if it is destroyed within the delay.
    QTimer::singleShot(kStartupDelayMs, this, [this] { home_startup::handleUpgradeLog(this); });
    // Must exist before the request below and before _arrange(), whose refresh view reads its
    // failure state.
    _tokenRefresher = std::make_shared<LoginTokenRefresher>(this);
    // Asks after each sign-in about the bills recorded while signed out.
    _signedOutBills = new SignedOutBillsPrompt(this);
    // At start the program asks on its own; the failure view says the rest.
    if (LoginTokenRefresher::needRefresh())
        unawaited(background_requests::sendQuietly([this] { return _tokenRefresher->startRefreshToken(); }));
    _arrange();
}

// Drops the width of the inherited hint to 0 and keeps its height.
QSize HomePage::minimumSizeHint() const { return {0, BasePage::minimumSizeHint().height()}; }

void HomePage::showEvent(QShowEvent* e) {
    BasePage::showEvent(e);
    // Attached on show, and the layout is checked again because the window may have changed size
    // while the page was hidden.
    _windowWatch->attach();
    if (isStarted()) _arrange();
}

void HomePage::switchPage(const QString& key) {
    // The pane is constructed with the initial key "bills", so choosing that first is also a
    // repeat and is not counted.
    if (key == _paneKey) return;
    _paneKey = key;
    ++_paneSwitches;
    _rightPane->setKey(key);
}

void HomePage::onRefreshFinished() {
    // A refresh can answer after the page has ended; there is nothing left to arrange then.
    if (isEnded()) return;
    // A refused refresh shows the failure; a new token the normal home.
    _arrangement = Arrangement::None;
    _arrange();
}

// Picks the arrangement, discards the views it no longer needs, then shows the new one. A needed
// token refresh takes precedence over any window size and so also removes the phone home, while
// the row stays alive hidden in the stack.
void HomePage::_arrange() {
    const Arrangement next = LoginTokenRefresher::needRefresh() ? Arrangement::TokenRefresh
                                                                : arrangementFor(Responsive::windowSize(this));
    // Most resizes stay within one arrangement and stop here. The token refresh is let through, so
    // its view is rebuilt with the refresher's present state.
    if (next == _arrangement && next != Arrangement::TokenRefresh) return;
    _arrangement = next;
    // The keyboard on the view that goes (重新登录 pressed, a refresh that
    // answered) stays in the home.
    bool keyboardInView = false;
    if (next != Arrangement::TokenRefresh && _refreshView) {
        // Read before the view is given up, because hiding a focused widget moves the focus
        // elsewhere. With no focus widget the result is false.
        keyboardInView = _refreshView->isAncestorOf(QApplication::focusWidget());
        discardLater(_refreshView);
        _refreshView = nullptr;
    }
    if (next != Arrangement::Phone && _phoneHome) {
        // Built anew, with the bills page first, when the window is narrow again.
        discardLater(_phoneHome);
        _phoneHome = nullptr;
    }
    switch (next) {
    case Arrangement::TokenRefresh:
        _buildRefreshTokenView();
        break;
    case Arrangement::Phone:
        if (!_phoneHome) {
            _phoneHome = new HomePageForMobile(this);
            _stack->addWidget(_phoneHome);
            // Started only after it has joined the stack, and once per instance; later passes
            // reuse the one that exists.
            _phoneHome->start();
        }
        _stack->setCurrentWidget(_phoneHome);
        break;
    default:
        _showRow(next);
        break;
    }
    // Runs last, when the new arrangement is the current one and has controls to take the focus.
    if (keyboardInView) focusFirstControl(this);
}

// Sets the same two widgets up for either kind of row. Each branch has to undo what the other set,
// as the widgets are kept between arrangements.
void HomePage::_showRow(Arrangement a) {
    const auto& t = themeProvider().current();
    QPalette pal = _row->palette();
    // The row's background shows through the 1 pixel gap, which makes the gap look like a divider.
    pal.setColor(QPalette::Window, t.dividerColor);
    _row->setPalette(pal);
    if (a == Arrangement::PhoneLandscape) {
        // Lifts the fixed width that the other branch leaves behind; with it the stretch factors
        // would have no effect on the column.
        _leftSide->setMinimumWidth(0);
        _leftSide->setMaximumWidth(QWIDGETSIZE_MAX);
        _rowLayout->setStretchFactor(_leftSide, 3);
        _rowLayout->setStretchFactor(_rightPane, 8);
        // Ignored policies keep the size hints out of the 3 : 8 split. A row 881 wide, less the 1
        // pixel gap, gives 240 to the column and 640 to the pane.
        _leftSide->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        _rightPane->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    } else {
        _leftSide->setFixedWidth(kColumnWidth);
        _rowLayout->setStretchFactor(_leftSide, 0);
        _rowLayout->setStretchFactor(_rightPane, 1);
        _rightPane->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }
    _gap->setVisible(a != Arrangement::Desktop);
    _stack->setCurrentWidget(_row);
}

// Always builds the view from scratch, as either the waiting or the failed form, and makes it
// current. Any earlier one is discarded first so that the stack holds no second copy.
void HomePage::_buildRefreshTokenView() {
    if (_refreshView) {
        discardLater(_refreshView);
        _refreshView = nullptr;
    }
    const auto& t = themeProvider().current();
    auto* view = new DecoratedBox(BoxDecoration{.color = t.cardColor}, this);
    view->setObjectName(QStringLiteral("tokenRefreshView"));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addStretch(1);
    const TextStyle hint = buildHintTextStyle();
    // Without a refresher the waiting form is shown, so the retry button below exists only when
    // there is a refresher to call.
    if (!_tokenRefresher || !_tokenRefresher->isFailed()) {
        auto* spinner = new ActivityIndicator(view, 20);
        column->addWidget(spinner, 0, Qt::AlignHCenter);
        column->addSpacing(12);
        auto* text = new QLabel(S::of().refresh_token_ing(), view);
        text->setObjectName(QStringLiteral("tokenRefreshing"));
        hint.applyTo(text);
        column->addWidget(text, 0, Qt::AlignHCenter);
    } else {
        auto* picture = new QLabel(view);
        picture->setPixmap(homeIcon(HomeIcon::Feedback, t.hintColor, 120).pixmap(120));
        column->addWidget(picture, 0, Qt::AlignHCenter);
        column->addSpacing(24);
        auto* text = new QLabel(S::of().refresh_token_failed(), view);
        text->setObjectName(QStringLiteral("tokenRefreshFailed"));
        text->setWordWrap(true);
        text->setAlignment(Qt::AlignCenter);
        hint.applyTo(text);
        column->addWidget(text);
        column->addSpacing(24);
        auto* retry = new QPushButton(S::of().refresh_token_retry(), view);
        retry->setObjectName(QStringLiteral("tokenRetry"));
        retry->setMinimumHeight(44);
        connect(retry, &QPushButton::clicked, this, [this] {
            unawaited(_tokenRefresher->startRefreshToken());
            // Back to the indicator while the new attempt runs.
            QTimer::singleShot(0, this, [this] {
                if (_arrangement == Arrangement::TokenRefresh) _buildRefreshTokenView();
            });
        });
        column->addWidget(retry);
        column->addSpacing(24);
        auto* logout = new QPushButton(S::of().refresh_token_logout(), view);
        logout->setObjectName(QStringLiteral("tokenLogout"));
        logout->setMinimumHeight(44);
        logout->setStyleSheet(QStringLiteral("QPushButton { background: %1; }").arg(cssColor(t.errorColor)));
        connect(logout, &QPushButton::clicked, this, [this] {
            AccountManager::onLogout();
            // Deferred for the same reason as the retry: arranging may discard the view that holds
            // this button.
            QTimer::singleShot(0, this, [this] {
                _arrangement = Arrangement::None;
                _arrange();
            });
        });
        column->addWidget(logout);
    }
    column->addStretch(1);
    _refreshView = view;
    _stack->addWidget(view);
    _stack->setCurrentWidget(view);
}

void registerHomePage() {
    // A route set before (a test, a build of its own) is kept.
    auto& routes = AppRoutes::instance();
    // Each call makes a new page owned by the given parent.
    if (!routes.homePage) routes.homePage = [](QWidget* parent) -> QWidget* { return new HomePage(parent); };
    // Quick open: a new spending bill right after start.
    if (!routes.openBillEditor) {
        routes.openBillEditor = [](QWidget* from) { HomeRoutes::instance().openBillEditor(from, 0, std::nullopt); };
    }
}
