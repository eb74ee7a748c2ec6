#include "ui/common/BillListView.h"

#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>

BillListView::BillListView(BillItemOptions options, QWidget* parent) : KitListView(parent) {
    setObjectName(QStringLiteral("billList"));
    const bool tappable = options.canClick;
    _model = new BillListModel(this);
    _model->setBillsTappable(tappable);
    _model->setStagesRows([this] { return _rowsInView(); });
    _delegate = new BillRowDelegate(std::move(options), this);
    setModel(_model);
    setItemDelegate(_delegate);
    connect(_delegate, &BillRowDelegate::repaintNeeded, viewport(), qOverload<>(&QWidget::update));
    connect(this, &KitListView::rowTapped, this, &BillListView::_onTap);
}

void BillListView::setRowDelegate(BillRowDelegate* delegate) {
    if (!delegate || delegate == _delegate) return;
    BillRowDelegate* old = _delegate;
    delegate->setParent(this);
    _delegate = delegate;
    setItemDelegate(_delegate);
    connect(_delegate, &BillRowDelegate::repaintNeeded, viewport(), qOverload<>(&QWidget::update));
    old->deleteLater();
}

void BillListView::paintEvent(QPaintEvent* e) {
    KitListView::paintEvent(e);
    // The first rows of a large arrival are on the screen: the rest come on
    // the next turn of the event loop.
    if (_model->hasRowsToCome() && !_restQueued) {
        _restQueued = true;
        QTimer::singleShot(0, this, [this] {
            _restQueued = false;
            _model->showRest();
        });
    }
}

void BillListView::keyPressEvent(QKeyEvent* e) {
    // Where bills carry tick boxes, Space ticks the current bill as it does
    // a check box; Enter still opens it, as a tap beside the box does.
    const bool space = e->key() == Qt::Key_Space && !(e->modifiers() & ~Qt::KeypadModifier);
    const QModelIndex current = currentIndex();
    const Bill* bill = space && _model->hasTicks() && current.isValid() ? _model->billAt(current.row()) : nullptr;
    if (!bill) {
        KitListView::keyPressEvent(e);
        return;
    }
    e->accept();
    if (e->isAutoRepeat()) return;
    // The slot may change the list: keep a copy of the bill.
    const Bill ticked = *bill;
    emit tickTapped(ticked);
}

int BillListView::_rowsInView() const {
    // Whether it scrolls itself or sits in a page that scrolls, the list
    // shows at most its window's height of rows, or its screen's while the
    // window may still grow to that.
    int height = window()->height();
    if (const QScreen* shown = screen()) height = std::max(height, shown->geometry().height());
    return height / std::max(1, _delegate->lowestRowHeight(font())) + 2;
}

void BillListView::_onTap(const QModelIndex& index) {
    const int row = index.row();
    if (const AbsBillGroup* g = _model->groupAt(row)) {
        emit groupTapped(row, *g);
        return;
    }
    const Bill* b = _model->billAt(row);
    if (!b) return;
    // The slot may change the list: keep a copy of the bill.
    const Bill bill = *b;
    const std::optional<QPoint> at = tapPoint();
    if (_model->hasTicks() && at && BillRowDelegate::tickRect(visualRect(index)).contains(*at)) {
        emit tickTapped(bill);
        return;
    }
    if (_delegate->options().canClick) BillItemWidget::openDetail(this, bill);
}
