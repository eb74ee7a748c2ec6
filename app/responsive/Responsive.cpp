/*
 * Keeps several ready-built views in a stack and shows the one that fits the window. A resize,
 * show or parent change arrives in event(), where _choose() measures the enclosing window and sets
 * the current page before the base class handles the event. Hidden views stay alive, so they keep
 * their state across a switch. ResponsiveSimple also reports its choice through viewChosen(), from
 * which the list footer takes its height.
 */
#include "responsive/Responsive.h"

#include <QEvent>
#include <QStackedLayout>
#include <QWindow>

namespace {

QStackedLayout* stackOf(QWidget* owner, std::initializer_list<QWidget*> views) {
    auto* stack = new QStackedLayout(owner);
    stack->setContentsMargins(0, 0, 0, 0);
    for (QWidget* v : views) stack->addWidget(v);
    return stack;
}

// Size changes of the window reach this widget as its own resize (it fills
// its part of the window) or as a show; both call for a new choice.
bool needsChoice(const QEvent* e) {
    return e->type() == QEvent::Resize || e->type() == QEvent::Show || e->type() == QEvent::ParentChange;
}

QWidget* blankBox(int height) {
    auto* box = new QWidget();
    // A fixed height is also the maximum height, which viewChosen() reads back.
    box->setFixedHeight(height);
    return box;
}

}  // namespace

Responsive::Responsive(QWidget* phone, QWidget* tablet, QWidget* desktop, QWidget* parent)
    : QWidget(parent), _phone(phone), _tablet(tablet), _desktop(desktop) {
    Q_ASSERT(phone && tablet && desktop);
    _stack = stackOf(this, {phone, tablet, desktop});
    _choose();
}

QSizeF Responsive::windowSize(const QWidget* context) {
    if (!context) return {};
    return QSizeF(context->window()->size());
}

double Responsive::devicePixelRatio(const QWidget* context) {
    // Once a positive ratio is kept, context is not looked at. Before that, a null context yields
    // 0, which is returned but not kept, so a later call can still find the real ratio.
    if (_pixelRatio > 0) return _pixelRatio;
    const double ratio = context ? context->devicePixelRatioF() : 0.0;
    if (ratio > 0) _pixelRatio = ratio;
    return ratio;
}

QWidget* Responsive::currentView() const { return _stack->currentWidget(); }

bool Responsive::event(QEvent* e) {
    if (needsChoice(e)) _choose();
    return QWidget::event(e);
}

void Responsive::_choose() {
    switch (size_class::layoutFor(windowSize(this))) {
    case size_class::Layout::Desktop:
        _stack->setCurrentWidget(_desktop);
        break;
    case size_class::Layout::Tablet:
        _stack->setCurrentWidget(_tablet);
        break;
    case size_class::Layout::Phone:
        _stack->setCurrentWidget(_phone);
        break;
    }
}

ResponsiveSimple::ResponsiveSimple(QWidget* small, QWidget* large, QWidget* parent)
    : QWidget(parent), _small(small), _large(large) {
    _stack = stackOf(this, {small, large});
    _choose();
}

QWidget* ResponsiveSimple::currentView() const { return _stack->currentWidget(); }

bool ResponsiveSimple::event(QEvent* e) {
    if (needsChoice(e)) _choose();
    return QWidget::event(e);
}

void ResponsiveSimple::_choose() {
    const QSizeF size = Responsive::windowSize(this);
    const bool large = size_class::isDesktop(size) || size_class::isTablet(size);
    QWidget* view = large ? _large : _small;
    _stack->setCurrentWidget(view);
    viewChosen(view);
}

ResponsiveListFooter::ResponsiveListFooter(bool tallOnLargeScreens, QWidget* parent)
    : ResponsiveSimple(blankBox(64), blankBox(tallOnLargeScreens ? 150 : 64), parent) {
    // During the base constructor a virtual call does not reach this class, so its _choose() ran
    // the empty viewChosen(). Without this call the height would stay unset until the next choice.
    viewChosen(currentView());
}

// A stack is as tall as its tallest page; the footer is as tall as the box
// it shows.
void ResponsiveListFooter::viewChosen(QWidget* view) { setFixedHeight(view->maximumHeight()); }
