#include "support/KitWindow.h"

#include "ui/base/Navigator.h"
#include "ui/theme/ThemeManager.h"

#include <QTest>
#include <QVBoxLayout>

KitWindow::KitWindow(QSize size) : _window(std::make_unique<QWidget>()) {
    auto* layout = new QVBoxLayout(_window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    _navigator = new Navigator(_window.get());
    layout->addWidget(_navigator);
    _home = new QWidget();
    _home->setObjectName(QStringLiteral("kitHome"));
    _navigator->setHome(_home);
    ThemeManager::instance().attach(_window.get());
    _window->resize(size);
    _window->show();
    (void)QTest::qWaitForWindowExposed(_window.get());
}

KitWindow::~KitWindow() = default;

OverlayHost* KitWindow::overlay() const { return _navigator->overlayHost(); }

void KitWindow::resize(QSize size) {
    _window->resize(size);
    QCoreApplication::processEvents();
}
