#pragma once

#include "bean/CategoryStat.h"
#include "ui/common/AbsListSheet.h"

#include <functional>

class CategoryStatModel;
class KitListView;

// The sub-category figures of one parent row of the statistics: the
// parent's own amount first when it has one, then each child, largest
// first, coloured on from the parent's palette position. Built from the
// figures on screen; it never asks the server.
class SubCateStatListSheet : public AbsListSheet<CategoryStat> {
public:
    using OnRow = std::function<void(const CategoryStat& row, int index)>;

    SubCateStatListSheet(CategoryStat parentStat, int colorOffset, OnRow onRow, QWidget* parent = nullptr);

    // The rows with their values, in order.
    struct Row {
        CategoryStat stat;
        double value = 0;
    };
    static QList<Row> buildRows(const CategoryStat& parentStat);
    KitListView* rows() const { return _list; }

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List>) override { co_return false; }
    QCoro::Task<std::optional<List>> loadFromAPI() override { co_return std::nullopt; }
    QWidget* buildItem(const CategoryStat&, int) override { return nullptr; }
    QWidget* rowsView() override;
    void showRowsInView() override;
    std::vector<ActionItem> buildActions() override;

private:
    CategoryStat _parent;
    int _colorOffset;
    OnRow _onRow;
    QList<double> _values;
    CategoryStatModel* _model = nullptr;
    KitListView* _list = nullptr;
};
