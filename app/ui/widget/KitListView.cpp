#include "ui/widget/KitListView.h"

#include "ui/theme/FocusFrame.h"

#include <QKeyEvent>
#include <QLayout>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

KitListView::KitListView(QWidget* parent) : QListView(parent) {
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAutoScroll(false);
    setMouseTracking(true);
    // A tab stop once its taps are heard (connectNotify); the delegate
    // frames the current row, not the application's frame the whole list.
    setFocusPolicy(Qt::NoFocus);
    setProperty(FocusFrame::kNoFrameProperty, true);
    // The page colour shows between and around the cards the rows paint.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("KitListView { background: transparent; border: none; }"));
    verticalScrollBar()->setSingleStep(24);
}

void KitListView::setFitToContent(bool fit) {
    _fit = fit;
    setVerticalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    setSizePolicy(QSizePolicy::Expanding, fit ? QSizePolicy::Fixed : QSizePolicy::Expanding);
    updateGeometry();
}

int KitListView::rowTop(int row) const {
    if (!model() || row < 0 || row >= model()->rowCount(rootIndex())) return -1;
    return rectForIndex(model()->index(row, 0, rootIndex())).top();
}

QSize KitListView::sizeHint() const {
    if (!_fit) return QListView::sizeHint();
    return {QListView::sizeHint().width(), _fitHeight + 2 * frameWidth()};
}

QSize KitListView::minimumSizeHint() const {
    if (!_fit) return QListView::minimumSizeHint();
    return {0, _fitHeight + 2 * frameWidth()};
}

void KitListView::updateGeometries() {
    QListView::updateGeometries();
    if (!_fit) return;
    // Row heights do not depend on the width, so following the content
    // cannot feed back into the next layout pass.
    const int h = contentsSize().height();
    if (h == _fitHeight) return;
    _fitHeight = h;
    updateGeometry();
}

void KitListView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles) {
    QListView::dataChanged(topLeft, bottomRight, roles);
    // A changed row may change its height: the positions are laid out again
    // (cheap: heights come from the delegate without building anything).
    scheduleDelayedItemsLayout();
}

void KitListView::wheelEvent(QWheelEvent* e) {
    if (_fit) {
        e->ignore();
        return;
    }
    QListView::wheelEvent(e);
}

void KitListView::mousePressEvent(QMouseEvent* e) {
    _pressed = e->button() == Qt::LeftButton ? QPersistentModelIndex(indexAt(e->position().toPoint()))
                                             : QPersistentModelIndex();
    e->accept();
}

void KitListView::mouseReleaseEvent(QMouseEvent* e) {
    const QModelIndex at = indexAt(e->position().toPoint());
    const bool tap = e->button() == Qt::LeftButton && _pressed.isValid() && at == _pressed;
    _pressed = QPersistentModelIndex();
    e->accept();
    if (!tap || !(at.flags() & Qt::ItemIsEnabled)) return;
    _tapPoint = e->position().toPoint();
    emit rowTapped(at);
}

void KitListView::mouseMoveEvent(QMouseEvent* e) {
    const QModelIndex at = indexAt(e->position().toPoint());
    const bool tappable = at.isValid() && (at.flags() & Qt::ItemIsEnabled);
    viewport()->setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    e->accept();
}

void KitListView::mouseDoubleClickEvent(QMouseEvent* e) { e->accept(); }

void KitListView::connectNotify(const QMetaMethod& signal) {
    QListView::connectNotify(signal);
    if (signal == QMetaMethod::fromSignal(&KitListView::rowTapped)) setFocusPolicy(Qt::TabFocus);
}

void KitListView::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    const bool taps = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
    if (!taps || (e->modifiers() & ~Qt::KeypadModifier)) {
        QListView::keyPressEvent(e);
        return;
    }
    const QModelIndex current = currentIndex();
    if (!current.isValid() || !(current.flags() & Qt::ItemIsEnabled)) {
        e->ignore();
        return;
    }
    e->accept();
    // A held key taps once, as a held mouse button does.
    if (e->isAutoRepeat()) return;
    _tapPoint.reset();
    emit rowTapped(current);
}

QModelIndex KitListView::_tappableFrom(int row, int step) const {
    if (!model()) return {};
    const int count = model()->rowCount(rootIndex());
    for (int r = row; r >= 0 && r < count; r += step) {
        const QModelIndex index = model()->index(r, 0, rootIndex());
        if (!isRowHidden(r) && (index.flags() & Qt::ItemIsEnabled)) return index;
    }
    return {};
}

QModelIndex KitListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // Rows a tap does not reach (a header that opens nothing) are passed
    // over: the current row is always one that Enter opens.
    const QModelIndex current = currentIndex();
    const int count = model() ? model()->rowCount(rootIndex()) : 0;
    const bool back = action == MoveUp || action == MovePrevious || action == MovePageUp || action == MoveHome;
    const int step = back ? -1 : 1;
    QModelIndex to;
    switch (action) {
    case MoveUp:
    case MovePrevious:
    case MoveDown:
    case MoveNext:
        to = current.isValid() ? _tappableFrom(current.row() + step, step) : _tappableFrom(back ? count - 1 : 0, step);
        return to.isValid() ? to : current;
    case MoveHome: return _tappableFrom(0, 1);
    case MoveEnd: return _tappableFrom(count - 1, -1);
    case MovePageUp:
    case MovePageDown: {
        const QModelIndex landed = QListView::moveCursor(action, modifiers);
        if (!landed.isValid()) return current;
        to = _tappableFrom(landed.row(), step);
        if (!to.isValid()) to = _tappableFrom(landed.row(), -step);
        return to.isValid() ? to : current;
    }
    default:
        // Left and Right have nowhere to go in a column of rows.
        return current;
    }
}

void KitListView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QListView::currentChanged(current, previous);
    // The list scrolls itself only for the keyboard (taps land on what is
    // shown already), and autoScroll is off for drags.
    if (current.isValid() && hasFocus()) _reveal(current);
}

void KitListView::_reveal(const QModelIndex& index) {
    if (!_fit) {
        scrollTo(index);
        return;
    }
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(w);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(this)) continue;
        const QRect row = visualRect(index);
        const QPoint centre = viewport()->mapTo(area->widget(), row.center());
        area->ensureVisible(centre.x(), centre.y(), 0, row.height() / 2 + 8);
        return;
    }
}

void discardLayoutWidgets(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->setParent(nullptr);
            w->deleteLater();
        }
        delete item;
    }
}
