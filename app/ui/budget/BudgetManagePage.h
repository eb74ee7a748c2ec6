#pragma once

#include "account/SignInScope.h"
#include "bean/BudgetSetV2.h"
#include "bean/Category.h"
#include "bean/filter/DateFilter.h"
#include "ui/base/BasePage.h"
#include "ui/budget/BudgetManageContract.h"

#include <QCoroTask>
#include <QPointer>
#include <optional>

class BudgetManagePresenterImpl;
class ProcessButton;
class QScrollArea;
class QVBoxLayout;
class VLRefreshAppBarButton;

// A book's budgets of one month (or, with month below 1, of a whole year):
// the total card, the category budgets with their spending and the rules.
// Changes stay on screen until the whole set is saved in one request.
class BudgetManagePage : public BasePage, public BudgetManageView {
    Q_OBJECT
public:
    BudgetManagePage(int year, int month, QWidget* parent = nullptr);

    void onGetData(const DateFilter& filter, const std::optional<BudgetStat>& stat, bool isFinal) override;
    void onSaveFinished(const DateFilter& filter, const std::optional<QList<UserBudget>>& list) override;

    const DateFilter& filter() const { return _filter; }
    const BudgetSetV2& budgetSet() const { return _set; }
    bool isLoaded() const { return _loaded; }
    bool isEditing() const { return _editing; }
    bool isSaving() const { return _saving; }
    BudgetManagePresenterImpl* presenter() const { return _presenter; }

    QString _getTitle() const;
    QCoro::Task<> _doRefresh();
    void _onChangeType(int year, int month);
    void _chooseCategory();
    void _inputCategoryLimit(const std::optional<UserBudget>& budget, const Category& category, double current);
    void _onCategoryLimit(const std::optional<UserBudget>& budget, const Category& category, double current,
                          double value);
    void _finalAddCategory(const Category& category, double value);
    void _onDeleteBudget(const UserBudget& budget);
    void _onTapFull();
    void _onFullLimit(double value);
    void _onClickCategoryBudget(const UserBudget& budget);
    void _startSave();
    void _openGuide();

protected:
    void onStart() override;

private:
    void _repaint();
    // While a save runs the set is frozen: a change is refused with a message
    // (the answer replaces the set). True when refused.
    bool _refuseWhileSaving() const;
    QWidget* _buildBar();
    QWidget* _buildBudgetList();
    QWidget* _buildCategoryTitle(QWidget* parent);

    DateFilter _filter;
    BudgetSetV2 _set;
    bool _loaded = false;
    bool _serverNext = false;
    bool _editing = false;
    bool _saving = false;
    // The sign-in the form was opened in: it saves into no other.
    SignInScope _signIn;
    bool _overTotalWarned = false;
    BudgetManagePresenterImpl* _presenter = nullptr;
    QVBoxLayout* _layout = nullptr;
    QPointer<QWidget> _bar;
    QPointer<QWidget> _lazy;
    QScrollArea* _scroll = nullptr;
    QPointer<QWidget> _saveBar;
    QPointer<ProcessButton> _saveButton;
    QPointer<VLRefreshAppBarButton> _refreshButton;
};
