#include "ui/root/MainAppWidget.h"

#include "core/Clock.h"
#include "core/KV.h"
#include "core/auth/local_auth.h"
#include "core/database/DBProvider.h"
#include "generated/l10n.h"
#include "ui/auth/lock/LocalAuthPage.h"
#include "ui/base/FirstPaint.h"
#include "ui/base/Navigator.h"
#include "ui/base/base.h"
#include "ui/base/OverlayHost.h"
#include "ui/root/AppRoutes.h"
#include "utils/crash/unawaited.h"

#include <QDir>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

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

// Why the ledger could not be opened, in the user's words.
QString ledgerTroubleText(DBProvider::Trouble trouble) {
    switch (trouble) {
    case DBProvider::Trouble::Damaged: return QStringLiteral("文件已损坏");
    case DBProvider::Trouble::ReadOnly: return QStringLiteral("文件或它所在的文件夹是只读的");
    case DBProvider::Trouble::DiskFull: return QStringLiteral("磁盘已满");
    case DBProvider::Trouble::ReadWriteError: return QStringLiteral("读写文件出错，磁盘可能已满或出了故障");
    case DBProvider::Trouble::UpgradeFailed: return QStringLiteral("无法把它升级到当前版本的格式");
    case DBProvider::Trouble::CannotOpen:
    case DBProvider::Trouble::None: break;
    }
    return QStringLiteral("无法打开或创建文件");
}
}  // namespace

MainAppWidget::MainAppWidget(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("mainAppWidget"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _ledgerNotice = new QLabel(this);
    _ledgerNotice->setObjectName(QStringLiteral("ledgerNotice"));
    _ledgerNotice->setTextFormat(Qt::PlainText);
    _ledgerNotice->setWordWrap(true);
    _ledgerNotice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    _ledgerNotice->setContentsMargins(16, 10, 16, 10);
    _ledgerNotice->setBackgroundRole(QPalette::AlternateBase);
    _ledgerNotice->setAutoFillBackground(true);
    _ledgerNotice->hide();
    column->addWidget(_ledgerNotice);
    // Over the lock screen: a close of the window waits for the unlock.
    _closeNotice = new QLabel(this);
    _closeNotice->setObjectName(QStringLiteral("lockCloseNotice"));
    _closeNotice->setTextFormat(Qt::PlainText);
    _closeNotice->setAlignment(Qt::AlignCenter);
    _closeNotice->setWordWrap(true);
    _closeNotice->setContentsMargins(16, 10, 16, 10);
    _closeNotice->setBackgroundRole(QPalette::AlternateBase);
    _closeNotice->setAutoFillBackground(true);
    _closeNotice->hide();
    column->addWidget(_closeNotice);
    auto* stackHost = new QWidget(this);
    column->addWidget(stackHost, 1);
    _stack = new QStackedLayout(stackHost);
    _stack->setStackingMode(QStackedLayout::StackAll);
    _stack->setContentsMargins(0, 0, 0, 0);
    _overlay = new OverlayHost(this);
}

MainAppWidget::~MainAppWidget() {
    disconnect(qApp, nullptr, this, nullptr);
}

BasePage::EventMap MainAppWidget::initEventBus() {
    return {{QStringLiteral("account.change"),
             [this](const EventPayload&) {
                 // Before any screen above the home hears of the change:
                 // the root's handler is the first one a screen can have.
                 const bool ended = _signIn.endedSince();
                 _signIn = SignInScope();
                 if (ended) _closeScreensOfEndedSignIn();
                 _loadBioConfigs();
                 _rebuild();
             }},
            {QString::fromLatin1(local_auth::kProtectionStoredEvent),
             [this](const EventPayload&) { _onProtectionStored(); }}};
}

QString MainAppWidget::ledgerNoticeText() {
    const DBProvider& ledger = DBProvider::db();
    const QString path = QDir::toNativeSeparators(DBProvider::databasePath());
    if (ledger.isUnavailable()) {
        return QStringLiteral("账本无法打开：%1。\n文件位置：%2\n文件保持原样，没有任何改动；在账本能打开之前，新的记录不会被保存。")
            .arg(ledgerTroubleText(ledger.trouble()), path);
    }
    if (ledger.newerVersion() > 0) {
        return QStringLiteral("账本文件来自更新版本的应用（格式版本 %1），已按原样打开，只能查看：文件不会有任何改动，新的记录不会被保存。\n文件位置：%2")
            .arg(ledger.newerVersion())
            .arg(path);
    }
    return {};
}

void MainAppWidget::onStart() {
    _showLedgerNotice();
    // Checking every page of the ledger reads the whole file (one to two
    // seconds for a million bills) on a worker thread; it starts once the
    // home has read and drawn its first month, so the two reads do not
    // compete. Reads go on meanwhile; writes and whatever sends local changes
    // wait for the verdict (DBProvider), so a damaged file is never changed.
    // Once the check finds damage the notice tells, and the home is built
    // again: built while the ledger still looked usable, it would go on
    // showing its month.
    first_paint::afterFirstPaint(this, [self = QPointer<MainAppWidget>(this)] {
        QTimer::singleShot(kPageCheckDelayMs, self, [self] { unawaited(_checkLedgerPages(self)); });
    });
    _loadBioConfigs();
    if (_securityType == -1) _loadQuickOpen();
    connect(qApp, &QGuiApplication::applicationStateChanged, this, &MainAppWidget::onLifecycle);
    _rebuild();
}

QCoro::Task<> MainAppWidget::_checkLedgerPages(QPointer<MainAppWidget> self) {
    const bool intact = co_await DBProvider::db().pagesIntact();
    if (self && !intact) self->_onLedgerDamaged();
}

void MainAppWidget::_onLedgerDamaged() {
    _showLedgerNotice();
    if (auto& factory = AppRoutes::instance().homePage; factory && _navigator) {
        _homePage = factory(_navigator);
        _navigator->setHome(_homePage);
    }
}

bool MainAppWidget::_needAuth() const { return _lastAuthTime < 0 || Clock::nowMs() - _lastAuthTime > kLockAfterMs; }

void MainAppWidget::_loadBioConfigs() { _securityType = local_auth::getSecurityProtectType(); }

void MainAppWidget::_onProtectionStored() {
    const bool wasOpen = _securityType == -1;
    _loadBioConfigs();
    // A lock set just now counts from now: whoever set it is at the screen.
    // Without this a lock set before the first pause would show at once.
    if (wasOpen && _securityType != -1 && !_lockPage) _lastAuthTime = Clock::nowMs();
    _rebuild();
}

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

void MainAppWidget::_showLedgerNotice() {
    const QString notice = ledgerNoticeText();
    _ledgerNotice->setText(notice);
    _ledgerNotice->setVisible(!notice.isEmpty());
}

void MainAppWidget::_closeScreensOfEndedSignIn() {
    // The lock's own sheets (the cannot-verify help) go too: the lock that
    // follows, if any, is the next sign-in's.
    _overlay->closeAll();
    if (_navigator) _navigator->closeAll();
    // The home rebuilds its parts on the same change, after this; the
    // keyboard is checked once they are in place.
    QTimer::singleShot(0, this, [self = QPointer<MainAppWidget>(this)] {
        if (self) self->_focusHomeIfLost();
    });
}

void MainAppWidget::_focusHomeIfLost() {
    if (_lockPage || !_navigator || !_navigator->isEnabled() || !_navigator->isVisible()) return;
    const QWidget* focus = QApplication::focusWidget();
    if (focus && focus->isVisible() && _navigator->isAncestorOf(focus)) return;
    focusFirstControl(_navigator->home());
}

void MainAppWidget::_rebuild() {
    if (!_homePage) {
        _navigator = new Navigator(this);
        connect(_navigator, &Navigator::closeHeldChanged, this, [this](bool held) {
            _closeNotice->setText(S::of().auth_close_after_unlock());
            _closeNotice->setVisible(held);
        });
        auto& factory = AppRoutes::instance().homePage;
        _homePage = factory ? factory(_navigator) : placeholderHome(_navigator);
        _navigator->setHome(_homePage);
        _stack->addWidget(_navigator);
    }
    const bool wantLock = _securityType != -1 && _needAuth();
    // Another user's lock (after a login or logout) asks for that user's check.
    if (_lockPage && (!wantLock || _lockType != _securityType)) {
        // Its sheets (the cannot-verify help) go with it.
        _overlay->closeAll();
        _lockPage->hide();
        _lockPage->deleteLater();
        _lockPage = nullptr;
        _stack->setCurrentWidget(_navigator);
    }
    if (wantLock && !_lockPage) {
        auto onResult = [self = QPointer<MainAppWidget>(this)](bool ok) {
            if (self) self->_onAuthFinished(ok);
        };
        _lockType = _securityType;
        auto& factory = AppRoutes::instance().lockPage;
        _lockPage = factory ? factory(this, _securityType, onResult) : new LocalAuthPage(_securityType, onResult, this);
        _stack->addWidget(_lockPage);
        _stack->setCurrentWidget(_lockPage);
    }
    // Nothing beneath the lock takes a key, a click or a shortcut.
    _navigator->setEnabled(!_lockPage);
    if (_lockPage && !_lockPage->isAncestorOf(QApplication::focusWidget())) _lockPage->setFocus(Qt::OtherFocusReason);
}
