#pragma once

#include "bean/Category.h"
#include "ui/base/BasePage.h"
#include "ui/bill/category/ChooseCategoryState.h"
#include "ui/category/CategoryPresenter.h"

#include <QCoroTask>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

class CategoryItemCell;
class QKeyEvent;
class QScrollArea;
class ScrollController;

// The parent whose children the grid shows, with its row and column. The
// closed marker has no category and row and column -1; it differs from
// having no node at all, which alone lets the first parent open by default.
struct OpenedCategoryNode {
    std::optional<Category> category;
    int row = -1;
    int column = -1;

    static OpenedCategoryNode closed() { return {}; }
    bool isOpen() const { return category.has_value(); }
};

// Cells in rows of a fixed column count, each cell as high as its width
// divided by the ratio (at least kMinCellHeight, so a name fits under the
// icon).
class CategoryCellGrid : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMinCellHeight = 64;

    CategoryCellGrid(int columns, double ratio, QWidget* parent = nullptr);
    void addCell(QWidget* cell);
    int cellCount() const { return int(_cells.size()); }
    QWidget* cellAt(int i) const { return _cells.at(i); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    int _cellHeight(int width) const;

    int _columns;
    double _ratio;
    QList<QWidget*> _cells;
};

// Columns of the category grid and the width-to-height ratio of a cell.
struct CategoryGridGeometry {
    int columns = 5;
    double ratio = 1.0;

    // By the layout of the window size.
    static CategoryGridGeometry forWindow(const QSizeF& window);
};

// A category grid of one type for the bill entry screen: the book's
// top-level categories, a parent's children in a panel under its row. The
// choice lives in the shared notifier under the key of the book and type;
// every tap (and the initial choice) is also reported to the entry screen.
//
// The keyboard reaches the grid as one tab stop that starts on the chosen
// cell: the arrows move between the cells, Enter or Space taps the cell.
class ChooseCategoryPage : public BasePage {
    Q_OBJECT
public:
    using OnCategorySelected = std::function<void(const std::optional<Category>&)>;

    // cateType 0 spending, 1 income; initCateId the edited bill's category,
    // or below 1 for a new bill.
    ChooseCategoryPage(int cateType, qint64 initCateId, OnCategorySelected onCategorySelected,
                       std::shared_ptr<ChooseCategoryNotifier> notifier, qint64 bookId, QWidget* parent = nullptr);
    ~ChooseCategoryPage() override;

    // The entry screen's book changed: the panel closes and the grid loads
    // the new book's categories.
    void onBookChanged(qint64 bookId);

    int cateType() const { return _cateType; }
    qint64 bookId() const { return _bookId; }
    const std::optional<QList<Category>>& list() const { return _list; }
    const std::optional<OpenedCategoryNode>& openedNode() const { return _node; }
    CategoryGridGeometry geometry() const;
    // The category chosen for the page's book and type.
    std::optional<Category> chosen() const;

signals:
    // A server refresh ended (whatever its outcome).
    void refreshFinished();

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void onEnd() override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _initCategoryList();
    QCoro::Task<> _updateCategoryList(qint64 bookId, bool localEmpty);
    void _setSelectedCategory(const QList<Category>& list);
    void _expandFirstSubListDefault(const Category& category);
    // Chooses the fresh record of the current choice, found by id.
    void _keepChoiceIn(const QList<Category>& list);
    void _refreshList(const QList<Category>& list, bool redraw);
    void _loadListFromDB();
    void _onClickParent(const Category& category, int row, int column);
    void _onClickSub(const Category& category);
    void _onLongPress(const Category& category);
    EventCallback _reloadFor(bool deletePayload);
    void _redraw();
    QWidget* _buildGrid();
    QWidget* _buildRow(int row, const CategoryGridGeometry& g, const std::optional<Category>& chosen);
    QWidget* _buildSubList(const CategoryGridGeometry& g, const std::optional<Category>& chosen);
    // The cells of the shown grid, top-level rows and children panel alike.
    QList<CategoryItemCell*> _cells() const;
    // The cell the keyboard is on: the one it moved to, else the chosen one,
    // else the first.
    CategoryItemCell* _keyCell() const;
    // Marks the keyboard's cell while the grid has the focus.
    void _markKeyCell();
    // The cell an arrow key leads to from the cell, if any.
    CategoryItemCell* _neighbour(CategoryItemCell* from, int key) const;
    // Arrows, Enter and Space on the grid; true when the key was the grid's.
    bool _gridKey(const QKeyEvent* e);

    const int _cateType;
    const qint64 _initCateId;
    OnCategorySelected _onCategorySelected;
    std::shared_ptr<ChooseCategoryNotifier> _notifier;
    ChangeNotifier::Listener _choiceListener;
    qint64 _bookId;
    ManagePresenter _presenter;
    std::optional<QList<Category>> _list;
    std::optional<OpenedCategoryNode> _node;
    bool _expandByDefault = true;
    // The user tapped a category since the page (or its book) started.
    bool _userChose = false;
    CategoryGridGeometry _shown{0, 0};
    // The category of the cell the keyboard was last on.
    std::optional<qint64> _keyCellId;
    QScrollArea* _scroll;
    std::unique_ptr<ScrollController> _scrollController;
};
