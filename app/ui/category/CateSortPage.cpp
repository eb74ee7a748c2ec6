/*
 * Lets the user put categories in order by dragging rows and saves that order. The page shows a
 * waiting page first and loads the list shortly after it starts. A finished drag reaches
 * onSortChanged, which moves the entry in _list, refills the model from it and shows the save bar;
 * _saveOrders sends _list and closes the page on success. Drop places are gaps between rows, from
 * 0 to the row count, counted while the dragged row is still in its old place.
 */
#include "ui/category/CateSortPage.h"

#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/category/category_rows.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/EmptyListHintWidget.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

// Shared by the hit tests and the painting, so the grip is drawn in the middle of the area that
// reacts.
constexpr int kCateSortHandleWidth = 48;

// The ordering list: a row moves only when dragged by the handle at its
// right end, so a press elsewhere never moves anything by accident.
class CateSortListView : public KitListView {
public:
    using OnMoved = std::function<void(int from, int to)>;

    CateSortListView(OnMoved onMoved, QWidget* parent) : KitListView(parent), _onMoved(std::move(onMoved)) {}

protected:
    // A left press on the handle starts the drag and is kept from the base class; other presses go
    // there unchanged. _dragRow at 0 or above marks a running drag for the other handlers.
    void mousePressEvent(QMouseEvent* e) override {
        const QPoint at = e->position().toPoint();
        const QModelIndex index = indexAt(at);
        if (e->button() == Qt::LeftButton && index.isValid() &&
            at.x() >= visualRect(index).right() - kCateSortHandleWidth) {
            _dragRow = index.row();
            _dropRow = _dragRow;
            viewport()->setCursor(Qt::ClosedHandCursor);
            e->accept();
            return;
        }
        KitListView::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        // With no drag running only the cursor changes, to show where the handle can be gripped.
        if (_dragRow < 0) {
            const QModelIndex index = indexAt(e->position().toPoint());
            const bool onHandle = index.isValid() && e->position().x() >= visualRect(index).right() - kCateSortHandleWidth;
            viewport()->setCursor(onHandle ? Qt::OpenHandCursor : Qt::ArrowCursor);
            e->accept();
            return;
        }
        _dropRow = dropRowAt(e->position().toPoint());
        // The drop line may leave one row and appear at another, so the whole viewport is
        // repainted.
        viewport()->update();
        e->accept();
    }
    // Ends the drag and reports it only if the row really changes place. Dragging row 1, the gaps
    // 1 and 2 both touch it and are dropped; gap 0 or 3 is reported.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (_dragRow < 0) return KitListView::mouseReleaseEvent(e);
        const int from = _dragRow;
        const int to = dropRowAt(e->position().toPoint());
        // Reset before the callback, which refills the model, so no drop line is painted for a
        // drag that is over.
        _dragRow = _dropRow = -1;
        viewport()->setCursor(Qt::ArrowCursor);
        viewport()->update();
        e->accept();
        // Dropping a row just above or below itself leaves it where it was.
        if (to != from && to != from + 1 && _onMoved) _onMoved(from, to);
    }
    // Draws the grips and the drop line on top of the rows the base class has painted.
    void paintEvent(QPaintEvent* e) override {
        KitListView::paintEvent(e);
        QPainter p(viewport());
        p.setRenderHint(QPainter::Antialiasing);
        const QColor hint = theme().hintColor;
        const int rows = model() ? model()->rowCount() : 0;
        for (int r = 0; r < rows; ++r) {
            const QRect row = visualRect(model()->index(r, 0));
            // Rows outside the area being repainted need no grip.
            if (!row.intersects(e->rect())) continue;
            const QPointF c(row.right() - kCateSortHandleWidth / 2.0, row.center().y());
            p.setPen(QPen(hint, 2, Qt::SolidLine, Qt::RoundCap));
            // Three strokes, 18 wide and 6 apart, around the middle of the row.
            for (int i = -1; i <= 1; ++i) p.drawLine(QPointF(c.x() - 9, c.y() + i * 6), QPointF(c.x() + 9, c.y() + i * 6));
        }
        if (_dragRow >= 0) {
            // The gap behind the last row has no row below it, so its line goes under the last
            // row's bottom edge.
            const int y = _dropRow < rows ? visualRect(model()->index(_dropRow, 0)).top()
                                          : visualRect(model()->index(rows - 1, 0)).bottom() + 1;
            p.setPen(QPen(theme().scheme.secondary, 2));
            p.drawLine(QPointF(0, y), QPointF(viewport()->width(), y));
        }
    }

private:
    // The place the dragged row would go: before the row under the point,
    // or after it when the point is in its lower half.
    int dropRowAt(const QPoint& at) const {
        const int rows = model() ? model()->rowCount() : 0;
        const QModelIndex index = indexAt(at);
        // A point over no row means the first place when it is above the viewport, otherwise the
        // end.
        if (!index.isValid()) return at.y() < 0 ? 0 : rows;
        const QRect r = visualRect(index);
        // Over row 2 the upper half gives gap 2 and the lower half gap 3.
        return at.y() > r.center().y() ? index.row() + 1 : index.row();
    }

    OnMoved _onMoved;
    int _dragRow = -1;
    int _dropRow = -1;
};

// The save bar on the card colour.
class CateSortBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), theme().cardColor); }
};

}  // namespace

CateSortPage::CateSortPage(qint64 bookId, qint64 type, std::optional<Category> parent, QWidget* parent_)
    : BasePage(parent_), _bookId(bookId), _type(type), _parent(std::move(parent)) {
    setObjectName(QStringLiteral("categorySortPage"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Page 0 is the waiting page, page 1 the content; _loadCategoryList switches by that index, so
    // the order of the two addWidget calls matters.
    _stack = new QStackedWidget(this);
    outer->addWidget(_stack);
    auto* waiting = new LazyLoadEmptyPage(_getTitle(), false, std::nullopt, _stack);
    waiting->setObjectName(QStringLiteral("categorySortWaiting"));
    _stack->addWidget(waiting);

    auto* content = new QWidget(_stack);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(AppTheme::buildAppBar(content, _getTitle()));
    auto* hint = new QLabel(DeviceUtils::isPCDevice() ? S::of().category_sort_by_desktop()
                                                      : S::of().category_sort_by_drag(),
                            content);
    hint->setObjectName(QStringLiteral("categorySortHint"));
    hint->setAlignment(Qt::AlignCenter);
    buildHintTextStyle().applyTo(hint);
    col->addSpacing(12);
    col->addWidget(hint);
    col->addSpacing(8);
    _view = new CateSortListView([this](int from, int to) { onSortChanged(from, to); }, content);
    _view->setObjectName(QStringLiteral("categorySortList"));
    _model = new CategoryRowModel(_view);
    auto* delegate = new CategoryRowDelegate(CategoryRowDelegate::Kind::Sort, _view);
    _view->setModel(_model);
    _view->setItemDelegate(delegate);
    // A delegate is no widget and cannot repaint itself, so its request is passed to the viewport.
    connect(delegate, &CategoryRowDelegate::repaintNeeded, _view->viewport(), qOverload<>(&QWidget::update));
    col->addWidget(_view, 1);

    _bar = new CateSortBar(content);
    _bar->setObjectName(QStringLiteral("categorySortBar"));
    auto* barRow = new QVBoxLayout(_bar);
    barRow->setContentsMargins(16, 12, 16, 12);
    _save = new ProcessButton(S::of().common_save_orders(), [this] { unawaited(_saveOrders()); }, {}, _bar);
    _save->setObjectName(QStringLiteral("categorySortSave"));
    barRow->addWidget(_save);
    col->addWidget(_bar);
    // Stays hidden until a drag has changed the order.
    _bar->hide();
    _stack->addWidget(content);
}

QString CateSortPage::_getTitle() const {
    // Below this check _parent is read without a test, so it must hold whenever no parent was
    // given.
    if (_isSortParent()) return S::of().category_sort_level_1();
    return QStringLiteral("[") + _parent->name.value_or(QString()) + QStringLiteral("] ") +
           S::of().category_sort_level_2();
}

void CateSortPage::onStart() {
    // The timer is bound to the page and lapses with it. A page that is not visible when it fires
    // loads nothing.
    QTimer::singleShot(250, this, [this] {
        if (isVisible()) _loadCategoryList();
    });
}

void CateSortPage::_loadCategoryList() {
    // Loads either the top categories of the book and type or the children of _parent; a parent
    // without an id is looked up as -1.
    _list = _isSortParent() ? _presenter.loadList(_bookId, _type) : _presenter.loadSubList(_parent->id.value_or(-1));
    _model->setCategories(_list, false);
    _loaded = true;
    _stack->setCurrentIndex(1);
}

// Turns the gap into a final index. Among four rows, row 1 dropped at gap 3 ends at index 2,
// because taking it out shifts the later rows up by one; row 3 dropped at gap 1 ends at 1.
void CateSortPage::onSortChanged(int oldIndex, int newIndex) {
    if (oldIndex < 0 || oldIndex >= _list.size()) return;
    if (oldIndex < newIndex) --newIndex;
    newIndex = std::clamp(newIndex, 0, int(_list.size()) - 1);
    _list.move(oldIndex, newIndex);
    // The model is refilled from _list, which stays the one source of the order.
    _model->setCategories(_list, false);
    _changed = true;
    _updateBar();
}

// Brings the bar in line with _changed and _saving, so it has to be called after either of them
// changes.
void CateSortPage::_updateBar() {
    _bar->setVisible(_changed);
    _save->setLoading(_saving);
}

QCoro::Task<> CateSortPage::_saveOrders() {
    // A press during a running save is ignored.
    if (_saving) co_return;
    QPointer<CateSortPage> self(this);
    _saving = true;
    _updateBar();
    // The page may close while the request runs; the presenter must not.
    const ManagePresenter presenter;
    const bool ok = co_await presenter.reOrder(_list, _type);
    // The page may have been destroyed during the wait; its members must not be touched then.
    if (!self) co_return;
    _saving = false;
    _updateBar();
    // After a failure _changed stays set, so the bar remains and the save can be tried again.
    if (!ok) co_return;
    _changed = false;
    _updateBar();
    closeRoute(this);
}
