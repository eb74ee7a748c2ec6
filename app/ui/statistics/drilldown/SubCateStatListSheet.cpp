/*
 * Breaks one parent category's figures into rows and shows them in a list whose taps go to the
 * caller's callback. loadFromDB reads no database: it builds the rows from the figures held in
 * _parent and keeps their amounts in _values, index for index with the list. showRowsInView passes
 * both to the model, which rowsView creates, so rowsView has to run first.
 */
#include "ui/statistics/drilldown/SubCateStatListSheet.h"

#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/base/page_above.h"
#include "ui/statistics/category/CategoryStatPage.h"
#include "ui/statistics/widget/stat_widgets.h"
#include "ui/widget/KitListView.h"

#include <QPointer>
#include <algorithm>

namespace {

ListSheetConfig subCateSheetConfig(const CategoryStat& parentStat) {
    ListSheetConfig config;
    const QString name = parentStat.category ? parentStat.category->name.value_or(QString()) : QString();
    config.title = name + QStringLiteral("-子类统计");
    config.shrinkWrap = true;
    return config;
}

}  // namespace

// The base class is initialised before the members, so the title is read from parentStat before it
// is moved into _parent.
SubCateStatListSheet::SubCateStatListSheet(CategoryStat parentStat, int colorOffset, OnRow onRow, QWidget* parent)
    : AbsListSheet<CategoryStat>(subCateSheetConfig(parentStat), std::nullopt, parent),
      _parent(std::move(parentStat)),
      _colorOffset(colorOffset),
      _onRow(std::move(onRow)) {
    setObjectName(QStringLiteral("subCateStatListSheet"));
}

QList<SubCateStatListSheet::Row> SubCateStatListSheet::buildRows(const CategoryStat& parentStat) {
    QList<Row> rows;
    if (parentStat.selfvalue > 0) {
        // The parent's own bills, without its children's.
        CategoryStat own = parentStat;
        own.sublist.reset();
        rows.append({own, parentStat.selfvalue});
    }
    if (parentStat.sublist) {
        for (const CategoryStat& child : *parentStat.sublist) {
            // A child without an amount of its own above zero is listed with its getValue()
            // instead.
            rows.append({child, child.selfvalue > 0 ? child.selfvalue : child.getValue()});
        }
    }
    // The parent's own row is sorted in with the children, and equal amounts keep their order: own
    // 30 with children 50 and 30 gives 50, own 30, child 30.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.value > b.value; });
    return rows;
}

QCoro::Task<std::optional<SubCateStatListSheet::List>> SubCateStatListSheet::loadFromDB() {
    const QList<Row> rows = buildRows(_parent);
    List list;
    // Emptied first, since a second load would otherwise append and shift the amounts against the
    // rows.
    _values.clear();
    for (const Row& r : rows) {
        list.push_back(r.stat);
        _values << r.value;
    }
    co_return list;
}

QWidget* SubCateStatListSheet::rowsView() {
    if (!_list) {
        _model = new CategoryStatModel(this);
        _list = new KitListView(this);
        _list->setObjectName(QStringLiteral("subCateStatList"));
        _list->setFitToContent(true);
        _list->setModel(_model);
        _list->setMouseTracking(true);
        _list->setItemDelegate(new CategoryStatDelegate(_list));
        QObject::connect(_list, &KitListView::rowTapped, this, [this](const QModelIndex& index) {
            const int row = index.row();
            if (row < 0 || row >= int(shownList().size()) || !_onRow) return;
            _onRow(shownList()[size_t(row)], row);
        });
    }
    return _list;
}

void SubCateStatListSheet::showRowsInView() {
    const List& shown = shownList();
    const int kind = _parent.category ? int(_parent.category->type) : 0;
    _model->setRows(QList<CategoryStat>(shown.begin(), shown.end()), _values, kind, _parent.getValue(),
                    _colorOffset);
}

std::vector<ActionItem> SubCateStatListSheet::buildActions() {
    // The press handler dereferences the category, so the button exists only when there is one.
    if (!_parent.category) return {};
    ActionItem stat;
    stat.text = S::of().stat_title_category();
    // The handler may outlive the sheet; the guarded pointer is then null and the press does
    // nothing.
    QPointer<SubCateStatListSheet> self(this);
    stat.onPressed = [self] {
        if (self) openPageAbove(self, new CategoryStatPage(*self->_parent.category));
    };
    auto* button = new ListSheetActionButton(stat);
    button->setObjectName(QStringLiteral("statSheetStatButton"));
    stat.widget = button;
    return {stat};
}
