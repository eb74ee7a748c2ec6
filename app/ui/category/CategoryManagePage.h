#pragma once

#include "bean/Book.h"
#include "bean/Category.h"
#include "ui/base/BasePage.h"
#include "ui/category/CategoryPresenter.h"
#include "ui/widget/VLRefreshButton.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>
#include <array>
#include <functional>

class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class SwitchButton;

// One tab of category management: the book's top-level categories of one
// type, each expandable to the grid of its children, with the menus that
// edit, order, delete, re-level and move them.
class CateManageSinglePage : public BasePage {
    Q_OBJECT
public:
    // Told true when a server refresh starts and false when it ends.
    using OnRefreshing = std::function<void(bool refreshing)>;

    CateManageSinglePage(qint64 type, Book book, OnRefreshing onRefreshing, QWidget* parent = nullptr);

    qint64 type() const { return _type; }
    bool isLoaded() const { return _loaded; }
    const QList<Category>& cateList() const { return _cateList; }
    const QSet<qint64>& expanded() const { return _expanded; }

    // Asks the server now, whatever the stamp says.
    void forceRefresh();

    // The deletion road of a category: local refusals, confirmation, the
    // server's count of its bills, then deletion or the check screen.
    void beforeDeleteCheck(const Category& category);

protected:
    EventMap initEventBus() override;
    void onStart() override;

private:
    void _loadData(bool refreshAfter);
    QCoro::Task<> _onRefresh(bool force);
    void _rebuild();
    void _onClickParentItem(const Category& category);
    void _onParentOption(const Category& category);
    void _onSubOption(const Category& parent, const Category& child);
    void _openSort(std::optional<Category> parent);
    void _changeLevel(const Category& category);
    void _moveSubCategory(const Category& child);
    QCoro::Task<> _doChangeLevel(Category category, qint64 newParentId, bool move);
    QCoro::Task<> _doDeleteCheck(Category category);
    QCoro::Task<> _doDelete(Category category);

    qint64 _type;
    Book _book;
    OnRefreshing _onRefreshing;
    QList<Category> _cateList;
    bool _loaded = false;
    ManagePresenter _presenter;
    QSet<qint64> _expanded;
    QScrollArea* _scroll = nullptr;
    QWidget* _content = nullptr;
    QVBoxLayout* _rows = nullptr;
};

// Category management of one book: spending and income in two tabs.
class CategoryManagePage : public BasePage {
    Q_OBJECT
public:
    CategoryManagePage(int initTab, Book book, QWidget* parent = nullptr);

    int currentTab() const { return _currentTab; }
    const Book& book() const { return _book; }
    // The tab of the type, or none before it was first shown.
    CateManageSinglePage* tab(int index) const { return _tabs.at(size_t(index)); }
    SwitchButton* segments() const { return _segments; }
    VLRefreshAppBarButton* refreshButton() const { return _refresh; }

protected:
    void onStart() override;
    void onEnd() override;

private:
    void _onPageChange(int index);
    CateManageSinglePage* _ensureTab(int index);
    void _showGuide();
    void _addCategory();

    int _initTab;
    Book _book;
    int _currentTab = 0;
    SwitchButton* _segments = nullptr;
    QPointer<VLRefreshAppBarButton> _refresh;
    QStackedWidget* _stack = nullptr;
    std::array<QPointer<CateManageSinglePage>, 2> _tabs;
};
