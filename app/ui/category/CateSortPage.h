#pragma once

#include "bean/Category.h"
#include "ui/base/BasePage.h"
#include "ui/category/CategoryPresenter.h"

#include <QCoroTask>
#include <QList>
#include <optional>

class CategoryRowModel;
class KitListView;
class ProcessButton;
class QStackedWidget;

// Puts the top-level categories of one book and type, or the children of
// one top-level category, into a new order by dragging rows by their handle,
// then saves the order at the server and locally.
class CateSortPage : public BasePage {
    Q_OBJECT
public:
    // Without a parent the top-level categories are ordered.
    CateSortPage(qint64 bookId, qint64 type, std::optional<Category> parent, QWidget* parent_ = nullptr);

    bool isLoaded() const { return _loaded; }
    bool isChanged() const { return _changed; }
    bool isSaving() const { return _saving; }
    const QList<Category>& list() const { return _list; }
    KitListView* listView() const { return _view; }
    // A move as the list reports it: the new position counts the moved row
    // still in its old place.
    void onSortChanged(int oldIndex, int newIndex);

protected:
    void onStart() override;

private:
    bool _isSortParent() const { return !_parent.has_value(); }
    QString _getTitle() const;
    void _loadCategoryList();
    void _updateBar();
    QCoro::Task<> _saveOrders();

    qint64 _bookId;
    qint64 _type;
    std::optional<Category> _parent;
    bool _changed = false;
    bool _saving = false;
    bool _loaded = false;
    QList<Category> _list;
    ManagePresenter _presenter;
    QStackedWidget* _stack = nullptr;
    KitListView* _view = nullptr;
    CategoryRowModel* _model = nullptr;
    QWidget* _bar = nullptr;
    ProcessButton* _save = nullptr;
};
