#include "support/KitWindow.h"

#include "support/TestSupport.h"

#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/theme/ThemeManager.h"

#include <QDebug>
#include <QLabel>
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
    _waitForSize(size);
}

KitWindow::~KitWindow() = default;

OverlayHost* KitWindow::overlay() const { return _navigator->overlayHost(); }

QString KitWindow::busyWords() const {
    OverlayRoute* top = overlay()->topRoute();
    auto* label = top ? top->findChild<QLabel*>(QStringLiteral("loadingWords")) : nullptr;
    return label && label->isVisible() ? label->text() : QString();
}

void KitWindow::resize(QSize size) {
    _window->resize(size);
    _waitForSize(size);
}

void KitWindow::_waitForSize(QSize size) const {
    // The window system reports the new size when it gets to it; the pages
    // arrange themselves when the navigator is laid out at that size. A
    // window that refuses the size (a part asks for more) is left to the test.
    if (!waitUntil([&] { return _window->size() == size && _navigator->size() == size; }))
        qWarning() << "the window is" << _window->size() << "instead of" << size;
    QCoreApplication::processEvents();
}
