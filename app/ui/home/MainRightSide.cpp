#include "ui/home/MainRightSide.h"

#include "ui/home/HomePageForPC.h"
#include "ui/home/HomePageForTablet.h"

#include "ui/home/home_buttons.h"

#include <QLabel>
#include <QVBoxLayout>

MainRightSide::MainRightSide(QWidget* parent) : WindowSizeFollower(parent) {
    setObjectName(QStringLiteral("mainRightSide"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

MainRightSide::Kind MainRightSide::kindFor(const QSizeF& s) {
    const bool landscape = s.width() > s.height();
    if (size_class::isDesktop(s)) return Kind::Desktop;
    if (size_class::isTablet(s)) return landscape ? Kind::Desktop : Kind::Tablet;
    return landscape ? Kind::Tablet : Kind::None;
}

void MainRightSide::windowSizeChanged() {
    const Kind kind = kindFor(Responsive::windowSize(this));
    if (_chosen && kind == _kind) return;
    _chosen = true;
    _kind = kind;
    if (_current) {
        discardLater(_current);
        _current = nullptr;
    }
    QWidget* next = nullptr;
    switch (kind) {
    case Kind::Desktop: {
        auto* pc = new HomePageForPC(this);
        next = pc;
        layout()->addWidget(next);
        pc->start();
        break;
    }
    case Kind::Tablet: {
        auto* tablet = new HomePageForTablet(this);
        next = tablet;
        layout()->addWidget(next);
        tablet->start();
        break;
    }
    case Kind::None:
        next = new QLabel(this);
        next->setObjectName(QStringLiteral("rightSideEmpty"));
        layout()->addWidget(next);
        break;
    }
    _current = next;
}
