/*
 * Shows one book's categories of one type as a grid of tappable cells and keeps the choice in a
 * shared notifier. On start the stored list is drawn first, then a server refresh may replace it;
 * update, reorder and delete events reload the stored list. Taps change the opened node and the
 * notifier, whose listener calls _redraw(), which rebuilds the widget tree from _list, _node and
 * the current choice. Cell widgets do not survive a redraw, so the keyboard position is kept as a
 * category id and marked again on the new cells.
 */
#include "ui/bill/category/ChooseCategoryPage.h"

#include "core/UserApiConfigs.h"
#include "core/network/background_requests.h"
#include "responsive/Responsive.h"
#include "ui/base/base.h"
#include "ui/category/CategoryRoutes.h"
#include "ui/category/category_item.h"
#include "ui/theme/FocusFrame.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/ActivityIndicator.h"
#include "ui/widget/CompatScrollController.h"
#include "utils/crash/unawaited.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The children panel's parts in the panel colour: the rounded panel itself,
// or the small triangle that points it at its parent.
class SubListShape : public QWidget {
public:
    enum Kind { Panel, Pointer };
    SubListShape(Kind kind, const QColor& color, QWidget* parent) : QWidget(parent), _kind(kind), _color(color) {
        if (kind == Pointer) setFixedHeight(12);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(_color);
        if (_kind == Panel) {
            p.drawRoundedRect(QRectF(rect()), 8, 8);
            return;
        }
        // The tip touches the top edge: at width 80 and height 12 the corners are (31, 12), (40,
        // 0) and (49, 12).
        const double cx = width() / 2.0;
        p.drawPolygon(QPolygonF{{QPointF(cx - 9, height()), QPointF(cx, 0), QPointF(cx + 9, height())}});
    }

private:
    Kind _kind;
    QColor _color;
};

QColor subListColor() {
    const auto& theme = ThemeManager::instance().current();
    QColor c = theme.hintColor;
    c.setAlphaF(theme.isDark() ? 0.25 : 0.10);
    return c;
}

// std::any_cast matches the exact stored type and converts nothing, so each integer type needs its
// own try; qint64 and long are distinct types even where both have 64 bits.
std::optional<qint64> intOf(const EventPayload& payload) {
    if (const auto* v = std::any_cast<int>(&payload)) return *v;
    if (const auto* v = std::any_cast<qint64>(&payload)) return *v;
    if (const auto* v = std::any_cast<long>(&payload)) return *v;
    return std::nullopt;
}

// The type of a deletion payload [category id, category type].
std::optional<qint64> deletedType(const EventPayload& payload) {
    // A payload [42, 1] yields type 1; one with fewer than two entries yields no value, and the
    // caller then skips the reload.
    if (const auto* v = std::any_cast<QList<qint64>>(&payload)) {
        if (v->size() >= 2) return v->at(1);
    } else if (const auto* v = std::any_cast<std::vector<qint64>>(&payload)) {
        if (v->size() >= 2) return v->at(1);
    } else if (const auto* v = std::any_cast<QList<int>>(&payload)) {
        if (v->size() >= 2) return v->at(1);
    } else if (const auto* v = std::any_cast<QVariantList>(&payload)) {
        if (v->size() >= 2) return v->at(1).toLongLong();
    }
    return std::nullopt;
}

bool isChild(const Category& c) { return c.level == 2 && c.parentid.value_or(0) > 0; }

}  // namespace

// Both arguments end up as divisors, so columns below 1 become 1 and a ratio that is not positive
// becomes 1.0.
CategoryCellGrid::CategoryCellGrid(int columns, double ratio, QWidget* parent)
    : QWidget(parent), _columns(qMax(1, columns)), _ratio(ratio > 0 ? ratio : 1.0) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

// The grid becomes the Qt parent and so owns the cell. The order of adding decides its place,
// which is assigned in resizeEvent(), not here.
void CategoryCellGrid::addCell(QWidget* cell) {
    cell->setParent(this);
    _cells.append(cell);
    updateGeometry();
}

// At width 400 with 5 columns a cell is 80 wide: ratio 1.0 gives height 80, while ratio 2.0 gives
// 40, which is raised to 64.
int CategoryCellGrid::_cellHeight(int width) const {
    const double cellWidth = double(width) / _columns;
    return qMax(kMinCellHeight, int(std::lround(cellWidth / _ratio)));
}

int CategoryCellGrid::heightForWidth(int width) const {
    // Rounds up to whole rows: 7 cells in 5 columns give (7 + 4) / 5 = 2 rows, and an empty grid
    // gives height 0.
    const int rows = (int(_cells.size()) + _columns - 1) / _columns;
    return rows * _cellHeight(width);
}

QSize CategoryCellGrid::sizeHint() const {
    const int w = width() > 0 ? width() : 400;
    return {w, heightForWidth(w)};
}

void CategoryCellGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    const int w = e->size().width();
    const int h = _cellHeight(w);
    for (int i = 0; i < _cells.size(); ++i) {
        const int col = i % _columns, row = i / _columns;
        // Both edges come from the full width, so rounding leaves no gap or overlap: width 403 in
        // 5 columns gives edges 0, 80, 161, 241, 322 and 403.
        const int x0 = w * col / _columns, x1 = w * (col + 1) / _columns;
        _cells[i]->setGeometry(x0, row * h, x1 - x0, h);
    }
}

CategoryGridGeometry CategoryGridGeometry::forWindow(const QSizeF& window) {
    const bool landscape = window.width() > window.height();
    if (size_class::isSmallPhone(window)) return {5, 0.9};
    if (size_class::isDesktop(window)) {
        // A desktop window of 1200 by 800 has aspect 1.5 and gets ratio 2.0; one of 1000 by 800
        // has 1.25 and gets 1.0. Zero height skips the division and ends at 1.0.
        const double aspect = window.height() > 0 ? window.width() / window.height() : 0;
        return {8, aspect >= 1.3 ? 2.0 : 1.0};
    }
    if (size_class::isTablet(window)) return {6, landscape ? 2.2 : 1.2};
    return {5, landscape ? 2.0 : 1.0};
}

ChooseCategoryPage::ChooseCategoryPage(int cateType, qint64 initCateId, OnCategorySelected onCategorySelected,
                                       std::shared_ptr<ChooseCategoryNotifier> notifier, qint64 bookId,
                                       QWidget* parent)
    : BasePage(parent),
      _cateType(cateType),
      _initCateId(initCateId),
      _onCategorySelected(std::move(onCategorySelected)),
      _notifier(notifier ? std::move(notifier) : std::make_shared<ChooseCategoryNotifier>()),
      _bookId(bookId),
      _scroll(new QScrollArea(this)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid is one tab stop: the area holds the focus (no click gives it,
    // so a click on a cell leaves Enter to the screen) and the cell the
    // keyboard is on wears the frame.
    _scroll->setFocusPolicy(Qt::NoFocus);
    _scroll->setProperty(FocusFrame::kNoFrameProperty, true);
    // The filter gets key presses before the scroll area does, so the arrows move between cells
    // instead of scrolling.
    _scroll->installEventFilter(this);
    layout->addWidget(_scroll);
    _scrollController = CompatScrollController::adaptive();
    if (_scrollController) _scrollController->attach(_scroll);

    // Until the first load: a small busy indicator in the middle.
    auto* loading = new QWidget;
    auto* ll = new QHBoxLayout(loading);
    ll->addWidget(new ActivityIndicator(loading, 32), 0, Qt::AlignCenter);
    _scroll->setWidget(loading);
}

ChooseCategoryPage::~ChooseCategoryPage() {
    // The notifier is shared and can outlive the page, while the listener captures this. After
    // onEnd() the listener is already cleared, so it is not removed twice.
    if (_choiceListener) _notifier->removeListener(_choiceListener);
}

CategoryGridGeometry ChooseCategoryPage::geometry() const {
    return CategoryGridGeometry::forWindow(Responsive::windowSize(this));
}

std::optional<Category> ChooseCategoryPage::chosen() const { return _notifier->get(_bookId, _cateType); }

BasePage::EventMap ChooseCategoryPage::initEventBus() {
    return {
        {QStringLiteral("category.update"), _reloadFor(false)},
        {QStringLiteral("category.reorder"), _reloadFor(false)},
        {QStringLiteral("category.delete"), _reloadFor(true)},
    };
}

EventCallback ChooseCategoryPage::_reloadFor(bool deletePayload) {
    return [this, deletePayload](const EventPayload& payload) {
        const auto type = deletePayload ? deletedType(payload) : intOf(payload);
        if (type && *type == _cateType) _loadListFromDB();
    };
}

void ChooseCategoryPage::onStart() {
    _expandByDefault = UserApiConfigs::isExpandSubList();
    _choiceListener = ChangeNotifier::makeListener([this] { _redraw(); });
    _notifier->addListener(_choiceListener);
    _initCategoryList();
}

void ChooseCategoryPage::onEnd() {
    if (_choiceListener) _notifier->removeListener(_choiceListener);
    _choiceListener.reset();
}

void ChooseCategoryPage::onBookChanged(qint64 bookId) {
    if (bookId == _bookId) return;
    _bookId = bookId;
    // Clearing the flag lets the new book get an initial choice. The closed marker, unlike an
    // empty _node, keeps the new book's first parent from opening by default.
    _userChose = false;
    _node = OpenedCategoryNode::closed();
    _initCategoryList();
}

void ChooseCategoryPage::_initCategoryList() {
    const QList<Category> local = _presenter.loadList(_bookId, _cateType);
    // The choice comes before the list, so a panel opened by default is already in _node when
    // _refreshList() builds the grid.
    _setSelectedCategory(local);
    _refreshList(local, true);
    // The refresh of the stored grid is the program's own request.
    unawaited(background_requests::sendQuietly([&] { return _updateCategoryList(_bookId, local.isEmpty()); }));
}

QCoro::Task<> ChooseCategoryPage::_updateCategoryList(qint64 bookId, bool localEmpty) {
    QPointer<ChooseCategoryPage> self(this);
    // An empty stored list asks the server even when no refresh is due. Ending here emits no
    // refreshFinished, as no refresh ran.
    if (!_presenter.needRefresh(bookId, _cateType) && !localEmpty) co_return;
    // This presenter lives in the coroutine frame, so it stays valid across the co_await even if
    // the page and its _presenter are destroyed meanwhile.
    const ManagePresenter presenter;
    const auto lists = co_await presenter.refresh(bookId, _cateType);
    // The page may have ended, or moved to another book, while the server
    // answered; a list of another book must not replace the shown one.
    if (!self || isEnded()) co_return;
    if (bookId == _bookId) {
        const QList<Category>& fresh = _cateType == 1 ? lists.second : lists.first;
        if (!fresh.isEmpty()) {
            // A choice the user made while the answer was on its way stands;
            // the initial choice only fills in for no choice at all.
            if (_userChose)
                _keepChoiceIn(fresh);
            else
                _setSelectedCategory(fresh);
            _refreshList(fresh, true);
        }
    }
    emit refreshFinished();
}

void ChooseCategoryPage::_setSelectedCategory(const QList<Category>& list) {
    std::optional<Category> choice;
    // A new bill gets the first category. For an edited bill the id is looked up among parents and
    // their children; an empty list or an id found nowhere leaves no choice.
    if (_initCateId < 1) {
        if (!list.isEmpty()) {
            choice = list.first();
            _expandFirstSubListDefault(*choice);
        }
    } else {
        for (const Category& c : list) {
            if (!c.isParent()) continue;
            if (c.id == _initCateId) {
                choice = c;
                break;
            }
            if (c.getSubListCount() > 0) {
                for (const Category& child : *c.subList) {
                    if (child.id == _initCateId) {
                        choice = child;
                        break;
                    }
                }
                if (choice) break;
            }
        }
    }
    // select() returns false when there is no choice or it is unchanged, and then no listener
    // runs, so the redraw is done here. On true the listener has already been told.
    if (!_notifier->select(choice)) _redraw();
    if (_onCategorySelected) _onCategorySelected(choice);
}

void ChooseCategoryPage::_keepChoiceIn(const QList<Category>& list) {
    const auto current = chosen();
    if (!current || !current->id) return;
    for (const Category& c : list) {
        if (c.id == current->id) {
            _notifier->select(c);
            return;
        }
        if (c.subList)
            for (const Category& child : *c.subList)
                if (child.id == current->id) {
                    _notifier->select(child);
                    return;
                }
    }
}

void ChooseCategoryPage::_expandFirstSubListDefault(const Category& category) {
    // The closed marker counts as a node here, so once a panel has been opened or closed, a later
    // call changes nothing.
    if (!_expandByDefault || _node || category.getSubListCount() < 1) return;
    _node = OpenedCategoryNode{category, 0, 0};
}

void ChooseCategoryPage::_refreshList(const QList<Category>& list, bool redraw) {
    if (isEnded()) return;
    _list = list;
    // The open node holds its own copy of the parent, so it is swapped for the record with the
    // same id; otherwise the panel would keep showing the old children.
    if (_node && _node->category) {
        for (const Category& c : list) {
            if (c.id == _node->category->id) {
                _node->category = c;
                break;
            }
        }
    }
    if (redraw) _redraw();
}

void ChooseCategoryPage::_loadListFromDB() { _refreshList(_presenter.loadList(_bookId, _cateType), true); }

void ChooseCategoryPage::_onClickParent(const Category& category, int row, int column) {
    _userChose = true;
    // A second tap on the open parent closes its panel and chooses the parent itself, in place of
    // a child chosen before.
    if (_node && _node->category && _node->category->id == category.id) {
        _node = OpenedCategoryNode::closed();
        _redraw();
        _notifier->select(category);
        return;
    }
    if (category.getSubListCount() > 0)
        _node = OpenedCategoryNode{category, row, column};
    else
        _node = OpenedCategoryNode::closed();
    const auto current = _notifier->get(ChooseCategoryNotifier::bookOf(category), _cateType);
    // A chosen child of the tapped parent stays chosen while the panel opens; selecting the parent
    // would replace it. Nothing notifies in that case, so the grid is redrawn here.
    if (current && current->parentid.has_value() && current->parentid == category.id) {
        _redraw();
    } else if (!_notifier->select(category)) {
        _redraw();
    }
    if (_onCategorySelected) _onCategorySelected(category);
}

void ChooseCategoryPage::_onClickSub(const Category& category) {
    if (_node && _node->category && _node->category->id == category.id) return;
    _userChose = true;
    _notifier->select(category);
    if (_onCategorySelected) _onCategorySelected(category);
}

void ChooseCategoryPage::_onLongPress(const Category& category) {
    if (auto* page = CategoryRoutes::instance().categorySubmit(category)) gotoPage(this, page);
}

void ChooseCategoryPage::resizeEvent(QResizeEvent* e) {
    BasePage::resizeEvent(e);
    const CategoryGridGeometry g = geometry();
    // A resize that keeps columns and ratio needs no rebuild, as each CategoryCellGrid places its
    // cells anew by itself.
    if (_list && (g.columns != _shown.columns || g.ratio != _shown.ratio)) _redraw();
}

void ChooseCategoryPage::_redraw() {
    if (!_list || isEnded()) return;
    // The keyboard stays on the cell it chose; it comes back to the chosen
    // cell otherwise.
    if (!_scroll->hasFocus()) _keyCellId.reset();
    // A tap redraws from inside the tapped cell's own event handler, so the
    // old grid is only scheduled for deletion.
    if (QWidget* old = _scroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    // setWidget() puts the scroll bars back to zero, so the position is read before it and
    // restored after it, limited to the new grid's range.
    const int value = _scroll->verticalScrollBar() ? _scroll->verticalScrollBar()->value() : 0;
    _scroll->setWidget(_buildGrid());
    _scroll->verticalScrollBar()->setValue(value);
    _markKeyCell();
}

QList<CategoryItemCell*> ChooseCategoryPage::_cells() const {
    QWidget* grid = _scroll->widget();
    return grid ? grid->findChildren<CategoryItemCell*>() : QList<CategoryItemCell*>();
}

CategoryItemCell* ChooseCategoryPage::_keyCell() const {
    const QList<CategoryItemCell*> cells = _cells();
    // After a rebuild the remembered id can be missing, for instance when its panel has closed;
    // the search then falls back to the chosen cell.
    for (CategoryItemCell* c : cells)
        if (_keyCellId && c->category().id == _keyCellId) return c;
    for (CategoryItemCell* c : cells)
        if (c->isSelected()) return c;
    return cells.isEmpty() ? nullptr : cells.first();
}

void ChooseCategoryPage::_markKeyCell() {
    CategoryItemCell* key = _keyCell();
    _scroll->setFocusPolicy(key ? Qt::TabFocus : Qt::NoFocus);
    const bool focused = _scroll->hasFocus();
    for (CategoryItemCell* c : _cells()) c->setKeyboardCurrent(focused && c == key);
    if (!focused || !key) return;
    // Stores a fallback cell as well, so later redraws keep the focused keyboard on it even if the
    // choice changes.
    _keyCellId = key->category().id;
    _scroll->ensureWidgetVisible(key);
}

CategoryItemCell* ChooseCategoryPage::_neighbour(CategoryItemCell* from, int key) const {
    QList<CategoryItemCell*> cells = _cells();
    const QWidget* grid = _scroll->widget();
    // Cells sit in different row grids, so their centres are compared in the coordinates of the
    // content widget they share.
    auto centre = [grid](const QWidget* w) { return w->mapTo(grid, w->rect().center()); };
    // Left and Right follow the grid as it reads, on from a row's end to the
    // next row (the children panel included).
    std::sort(cells.begin(), cells.end(), [&centre](const QWidget* a, const QWidget* b) {
        const QPoint ca = centre(a), cb = centre(b);
        return ca.y() != cb.y() ? ca.y() < cb.y() : ca.x() < cb.x();
    });
    const int at = int(cells.indexOf(from));
    if (key == Qt::Key_Left) return at > 0 ? cells[at - 1] : nullptr;
    if (key == Qt::Key_Right) return at >= 0 && at + 1 < cells.size() ? cells[at + 1] : nullptr;
    // Up and Down: the nearest cell of the nearest row that way.
    const QPoint c = centre(from);
    CategoryItemCell* best = nullptr;
    int bestDy = 0, bestDx = 0;
    for (CategoryItemCell* cell : cells) {
        const QPoint p = centre(cell);
        // dy is positive in the direction of the key, so one test drops the cells of the same row
        // and those behind.
        const int dy = key == Qt::Key_Down ? p.y() - c.y() : c.y() - p.y();
        const int dx = std::abs(p.x() - c.x());
        if (dy <= 0) continue;
        // Row distance comes before column distance: a cell 80 below and 160 aside beats one 160
        // below and 0 aside. Down into a shorter row can therefore land on its last cell.
        if (!best || dy < bestDy || (dy == bestDy && dx < bestDx)) {
            best = cell;
            bestDy = dy;
            bestDx = dx;
        }
    }
    return best;
}

bool ChooseCategoryPage::_gridKey(const QKeyEvent* e) {
    // Keypad arrows and keypad Enter carry KeypadModifier and are accepted; a key with another
    // modifier, such as Ctrl, is left to the area.
    if (e->modifiers() & ~Qt::KeypadModifier) return false;
    CategoryItemCell* cell = _keyCell();
    if (!cell) return false;
    switch (e->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // At the grid's edge the arrow goes nowhere: the area does not
        // scroll away from the cell.
        if (CategoryItemCell* to = _neighbour(cell, e->key())) {
            _keyCellId = to->category().id;
            _markKeyCell();
        }
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Repeats of a held key are swallowed, so the panel does not open and close in turn.
        if (!e->isAutoRepeat()) cell->tap();
        return true;
    default: return false;
    }
}

bool ChooseCategoryPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _scroll) return BasePage::eventFilter(watched, event);
    switch (event->type()) {
    // Losing the focus removes the frame but keeps _keyCellId, so the keyboard returns to the same
    // cell unless a redraw came between.
    case QEvent::FocusIn:
    case QEvent::FocusOut: _markKeyCell(); break;
    case QEvent::KeyPress: return _gridKey(static_cast<QKeyEvent*>(event));
    default: break;
    }
    return false;
}

QWidget* ChooseCategoryPage::_buildGrid() {
    const CategoryGridGeometry g = geometry();
    _shown = g;
    const auto current = chosen();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("categoryGrid"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(0);
    const int rows = (int(_list->size()) + g.columns - 1) / g.columns;
    for (int r = 0; r < rows; ++r) {
        layout->addWidget(_buildRow(r, g, current));
        if (_node && _node->category && _node->row == r) layout->addWidget(_buildSubList(g, current));
    }
    // Takes up the spare height, so a short grid stays at the top.
    layout->addStretch(1);
    return content;
}

QWidget* ChooseCategoryPage::_buildRow(int row, const CategoryGridGeometry& g, const std::optional<Category>& chosen) {
    auto* grid = new CategoryCellGrid(g.columns, g.ratio);
    grid->setObjectName(QStringLiteral("categoryRow%1").arg(row));
    const QColor color = getBillColor(_cateType == 1 ? 1 : 0);
    const int first = row * g.columns;
    // The last row can be partial: with 12 categories in 5 columns, row 2 covers indexes 10 and
    // 11.
    const int last = qMin(int(_list->size()), first + g.columns);
    for (int i = first; i < last; ++i) {
        const Category& c = _list->at(i);
        bool isChosen = false;
        category_item::ItemOptions options;
        // A chosen parent marks its own cell. A chosen child marks its parent's cell, which also
        // receives the child as subCate, so the top-level grid reflects the choice while the panel
        // is closed.
        if (chosen && chosen->isParent()) {
            isChosen = chosen->id == c.id;
        } else if (chosen && isChild(*chosen)) {
            isChosen = chosen->parentid == c.id;
            if (isChosen) options.subCate = chosen;
        }
        options.longPressCallback = [this](const Category& cat) { _onLongPress(cat); };
        const int column = i - first;
        grid->addCell(category_item::buildCategoryItemForSelect(
            grid, column, c, isChosen, [this, row](const Category& cat, int pos) { _onClickParent(cat, row, pos); },
            color, std::move(options)));
    }
    return grid;
}

QWidget* ChooseCategoryPage::_buildSubList(const CategoryGridGeometry& g, const std::optional<Category>& chosen) {
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("categorySubList"));
    const Category& parent = *_node->category;
    // The parent may have lost its children in a refresh; an empty box then takes the panel's
    // place.
    if (parent.getSubListCount() < 1) return box;
    const QColor panelColor = subListColor();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 6);
    layout->setSpacing(0);

    auto* pointerRow = new QWidget(box);
    auto* pl = new QHBoxLayout(pointerRow);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->setSpacing(0);
    // Equal stretch factors split the row like the grid's columns: at width 400 with 5 columns,
    // the widget for column 3 spans 240 to 320 and the tip points at 280.
    for (int col = 0; col < g.columns; ++col) {
        if (col == _node->column) {
            auto* pointer = new SubListShape(SubListShape::Pointer, panelColor, pointerRow);
            pointer->setObjectName(QStringLiteral("subListPointer"));
            pl->addWidget(pointer, 1);
        } else {
            pl->addWidget(new QWidget(pointerRow), 1);
        }
    }
    layout->addWidget(pointerRow);

    auto* panel = new SubListShape(SubListShape::Panel, panelColor, box);
    auto* panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 4, 0, 4);
    // The same columns and ratio as the rows, with no side margins around it, line the children up
    // with the parents above.
    auto* grid = new CategoryCellGrid(g.columns, g.ratio, panel);
    const QColor color = getBillColor(_cateType == 1 ? 1 : 0);
    int pos = 0;
    for (const Category& child : *parent.subList) {
        category_item::ItemOptions options;
        options.withRipple = false;
        const bool isChosen = chosen && chosen->id == child.id;
        grid->addCell(category_item::buildCategoryItemForSelect(
            grid, pos++, child, isChosen, [this](const Category& cat, int) { _onClickSub(cat); }, color,
            std::move(options)));
    }
    panelLayout->addWidget(grid);
    layout->addWidget(panel);
    return box;
}
