#pragma once

#include "bean/RangeBillList.h"
#include "ui/base/BasePage.h"
#include "ui/baoxiao/BxContract.h"
#include "utils/VNotifier.h"

#include <QCoroTask>
#include <QDateTime>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class BillListView;
class BxPresenterImpl;
class QScrollArea;
class QVBoxLayout;
class SelectBillNotifier;

// One list of the reimbursement screen: the book's reimbursable bills that
// are reimbursed (isBaoxiaoed) or not, grouped by month, with a selection
// box per bill. While bills are ticked a bar at the bottom offers reimbursing
// them (amount, date, then account and confirmation) or, on the reimbursed
// list, undoing their reimbursement.
class BxSinglePage : public BasePage, public IBxView {
    Q_OBJECT
public:
    // onRefreshStateChanged: true when a refresh by the user starts, false
    // whenever a server answer arrives.
    BxSinglePage(bool isBaoxiaoed, std::function<void(bool)> onRefreshStateChanged, QWidget* parent = nullptr);
    ~BxSinglePage() override;

    // Fetches the first server page.
    QCoro::Task<> doForceRefresh();
    void scrollToTop();

    bool isBaoxiaoed() const { return _isBaoxiaoed; }
    const SelectBillNotifier& selection() const { return *_selection; }
    std::optional<double> customMoney() const { return _customMoney; }
    std::optional<QDateTime> bxTime() const { return _bxTime; }
    bool loadingMore() const { return _loadingMore; }
    // A server page was asked for and has not been answered yet.
    bool waitingForServer() const { return _serverCalls > 0; }
    // None until a list arrived.
    const RangeBillListMonth* billList() const { return _billList.get(); }
    QScrollArea* scrollArea() const { return _scroll; }
    // The bill rows (tests).
    BillListView* rows() const { return _rows; }

    // The selected bills' amount: the reimbursed share of reimbursed bills,
    // the money of the others.
    double totalMoney() const;
    // The custom amount when one was entered, else the selection's total.
    double shownMoney() const { return _customMoney.value_or(totalMoney()); }
    bool isAllSelected() const;

    // The freshness stamp key of a list.
    static QString refreshKey(bool isBaoxiaoed);

    void onGetList(bool replace, const std::optional<QList<Bill>>& list, bool fromServer) override;
    void onBaoxiaoDone(bool undo, bool success) override;

protected:
    EventMap initEventBus() override;
    void onStart() override;

private:
    void _firstLoad();
    void _reloadLocal();
    void _loadMore();
    void _fetchFirstPage();
    void _onScrolled(int value);

    // A deleted bill leaves the list and the selection.
    void _dropDeleted(const Bill& bill);
    void _toggle(const Bill& bill);
    void _selectAll();
    void _showInputMoney();
    void _showDatePicker();
    void _startBaoxiao();
    void _onStartBaoXiao(const std::optional<Asset>& account);
    void _onUnDo();
    void _clearCustomUnlessSingle();

    void _rebuildList();
    void _syncChecks();
    void _rebuildBottomBar();
    QWidget* _buildNotBaoxiaoBar(QWidget* parent);
    QWidget* _buildBaoxiaoedBar(QWidget* parent);
    QWidget* _buildAmountRow(QWidget* parent);
    QWidget* _buildDateRow(QWidget* parent);
    QWidget* _buildSelectAllButton(QWidget* parent, const QColor& idleColor);

    const bool _isBaoxiaoed;
    std::function<void(bool)> _onRefreshStateChanged;
    BxPresenterImpl* _presenter;
    std::unique_ptr<RangeBillListMonth> _billList;
    std::shared_ptr<SelectBillNotifier> _selection;
    ChangeNotifier::Listener _selectionListener;
    std::optional<double> _customMoney;
    std::optional<QDateTime> _bxTime;
    const bool _assetOpen;
    const bool _showTime;
    bool _loadingMore = false;
    int _serverCalls = 0;

    QScrollArea* _scroll = nullptr;
    BillListView* _rows = nullptr;
    // The list the rows were last pointed at.
    const RangeBillListMonth* _shownList = nullptr;
    QWidget* _footer = nullptr;
    QVBoxLayout* _footerLayout = nullptr;
    QWidget* _empty = nullptr;
    QWidget* _bottomBar = nullptr;
    QVBoxLayout* _bottomHolder = nullptr;
};
