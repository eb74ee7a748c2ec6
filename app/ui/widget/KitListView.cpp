#include "ui/widget/KitListView.h"

#include <QLayout>
#include <QMouseEvent>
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
    setFocusPolicy(Qt::NoFocus);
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
