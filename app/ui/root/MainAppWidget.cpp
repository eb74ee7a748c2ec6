#include "ui/root/MainAppWidget.h"

#include "core/Clock.h"
#include "core/KV.h"
#include "core/auth/local_auth.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/root/AppRoutes.h"

#include <QGuiApplication>
#include <QLabel>
#include <QStackedLayout>
#include <QTimer>

AppRoutes& AppRoutes::instance() {
    static AppRoutes routes;
    return routes;
}

namespace {
// Shown until the home screen is registered.
QWidget* placeholderHome(QWidget* parent) {
    auto* label = new QLabel(QStringLiteral("Velmora"), parent);
    label->setObjectName(QStringLiteral("homePlaceholder"));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Covers the home screen completely while no lock screen is registered.
QWidget* placeholderLock(QWidget* parent) {
    auto* w = new QWidget(parent);
    w->setAutoFillBackground(true);
    return w;
}
}  // namespace

MainAppWidget::MainAppWidget(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("mainAppWidget"));
    _stack = new QStackedLayout(this);
    _stack->setStackingMode(QStackedLayout::StackAll);
    _stack->setContentsMargins(0, 0, 0, 0);
    _overlay = new OverlayHost(this);
}

MainAppWidget::~MainAppWidget() {
    disconnect(qApp, nullptr, this, nullptr);
}

BasePage::EventMap MainAppWidget::initEventBus() {
    return {{QStringLiteral("account.change"), [this](const EventPayload&) {
                 _loadBioConfigs();
                 _rebuild();
             }}};
}

void MainAppWidget::onStart() {
    _loadBioConfigs();
    if (_securityType == -1) _loadQuickOpen();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &MainAppWidget::onLifecycle);
    _rebuild();
}

bool MainAppWidget::_needAuth() const { return _lastAuthTime < 0 || Clock::nowMs() - _lastAuthTime > kLockAfterMs; }

void MainAppWidget::_loadBioConfigs() { _securityType = local_auth::getSecurityProtectType(); }

void MainAppWidget::_loadQuickOpen() {
    if (!KV::getUserBool(QStringLiteral("isQuickOpen"))) return;
    QTimer::singleShot(250, this, [this] {
        if (auto& open = AppRoutes::instance().openBillEditor) open(this);
    });
}

void MainAppWidget::_onAuthFinished(bool success) {
    _lastAuthTime = success ? Clock::nowMs() : -1;
    _rebuild();
    if (success) _loadQuickOpen();
}

void MainAppWidget::onLifecycle(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) {
        if (_needAuth()) {
            _rebuild();
        } else {
            _lastAuthTime = Clock::nowMs();
        }
        return;
    }
    // Inactive, Hidden and Suspended: the application is paused.
    _lastAuthTime = Clock::nowMs();
}

void MainAppWidget::_rebuild() {
    if (!_homePage) {
        _navigator = new Navigator(this);
        auto& factory = AppRoutes::instance().homePage;
        _homePage = factory ? factory(_navigator) : placeholderHome(_navigator);
        _navigator->setHome(_homePage);
        _stack->addWidget(_navigator);
    }
    const bool wantLock = _securityType != -1 && _needAuth();
    if (wantLock && !_lockPage) {
        auto onResult = [self = QPointer<MainAppWidget>(this)](bool ok) {
            if (self) self->_onAuthFinished(ok);
        };
        auto& factory = AppRoutes::instance().lockPage;
        _lockPage = factory ? factory(this, _securityType, onResult) : placeholderLock(this);
        _stack->addWidget(_lockPage);
        _stack->setCurrentWidget(_lockPage);
    } else if (!wantLock && _lockPage) {
        _lockPage->hide();
        _lockPage->deleteLater();
        _lockPage = nullptr;
        _stack->setCurrentWidget(_navigator);
    }
}
