#pragma once

#include "bean/filter/TypesFilter.h"
#include "ui/common/AbsListSheet.h"

#include <functional>
#include <optional>

// The bill-type chooser of the export: "all" and six bill types. "All"
// answers at once; types are collected until the confirm action. The sheet
// never closes itself: the caller closes it in the callback.
class ExportBillTypeSheet : public AbsListSheet<int> {
    Q_OBJECT
public:
    using OnChoose = std::function<void(std::optional<TypesFilter>)>;
    static const std::vector<int>& options();

    ExportBillTypeSheet(const QString& title, const std::optional<TypesFilter>& current, OnChoose onChoose,
                        QWidget* parent = nullptr);

    const std::optional<TypesFilter>& workingFilter() const { return _working; }
    // The row's action.
    void tapOption(int type);
    void confirm();

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override;
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;
    QWidget* buildItem(const int& type, int index) override;
    std::vector<ActionItem> buildActions() override;

private:
    void _answer();

    std::optional<TypesFilter> _working;
    OnChoose _onChoose;
};
