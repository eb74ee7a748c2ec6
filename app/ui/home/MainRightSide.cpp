/*
 * Swaps the home layout inside the bills section as the window changes size. windowSizeChanged()
 * asks kindFor() for the layout and rebuilds only when the kind differs, so resizing within one
 * kind keeps the current page and its state.
 */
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

// Width must exceed height for landscape, so a square window counts as portrait.
MainRightSide::Kind MainRightSide::kindFor(const QSizeF& s) {
    const bool landscape = s.width() > s.height();
    if (size_class::isDesktop(s)) return Kind::Desktop;
    if (size_class::isTablet(s)) return landscape ? Kind::Desktop : Kind::Tablet;
    return landscape ? Kind::Tablet : Kind::None;
}

void MainRightSide::windowSizeChanged() {
    const Kind kind = kindFor(Responsive::windowSize(this));
    // _kind starts as None, so without _chosen a first result of None would return here and never
    // create the empty label.
    if (_chosen && kind == _kind) return;
    _chosen = true;
    _kind = kind;
    if (_current) {
        discardLater(_current);
        _current = nullptr;
    }
    QWidget* next = nullptr;
    if (kind == Kind::None) {
        next = new QLabel(this);
        next->setObjectName(QStringLiteral("rightSideEmpty"));
    } else {
        BasePage* page = kind == Kind::Desktop ? static_cast<BasePage*>(new HomePageForPC(this))
                                               : static_cast<BasePage*>(new HomePageForTablet(this));
        page->start();
        next = page;
    }
    layout()->addWidget(next);
    _current = next;
}
