#pragma once

#include "bean/Asset.h"
#include "bean/Bill.h"
#include "bean/RangeBillList.h"
#include "core/sync/answer_store.h"
#include "ui/base/BasePage.h"
#include "ui/bill/widget/BillItemWidget.h"
#include "ui/widget/VLRefreshButton.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <memory>
#include <optional>

class APIResult;
class AbsBillGroup;
class BillListView;
class BillRowDelegate;
class ProcessButton;
class QScrollArea;
class QVBoxLayout;
class VLAppBar;

// The detail page of one account: a title bar with the account's name, a
// header card with its figures, the bills that touch the account as a
// grouped list (the device's copy first, then the server's pages), a
// load-more button under the list and a bottom bar. Each kind of account
// derives its page from this one and chooses the grouping, the header, the
// bar actions and the bottom bar.
//
// Bills come from the database at once; the server is asked when the user
// refreshes or when the account's stamp is more than an hour old. Further
// server pages come on request. A late answer for a page that has closed
// is dropped, except that a further page is still stored.
class AbsAssetDetailState : public BasePage {
    Q_OBJECT
public:
    // Interval between automatic server refreshes of one account.
    static constexpr qint64 kRefreshIntervalMs = 3600000;

    explicit AbsAssetDetailState(Asset account, QWidget* parent = nullptr);
    ~AbsAssetDetailState() override;

    const Asset& account() const { return _account; }
    const RangeBillListBase& billList() const { return *_billList; }

    // The data road: the database unless forced (or while the first local
    // load is pending), then the server's first page when forced or stale.
    QCoro::Task<> doRefresh(bool force);
    // The next server page, added to the shown bills.
    QCoro::Task<> doLoadMore();

    // The freshness stamp of an account's bills (a per-user key).
    static QString refreshTimeKey(qint64 assetId);
    QString refreshTimeKey() const { return refreshTimeKey(_account.assetId); }

    int nextPage() const { return _nextPage; }
    bool moreOnServer() const { return _moreOnServer; }
    bool loadingMore() const { return _loadingMore; }
    bool firstLocalPending() const { return _firstLocalPending; }
    bool firstServerLoading() const { return _firstServerLoading; }
    bool serverPageShown() const { return _serverPageShown; }
    // Whether the trailer offers the load-more button now.
    bool showsLoadMore() const;

    // Parts of the page (tests and derived pages).
    QScrollArea* scrollArea() const { return _scroll; }
    BillListView* rows() const { return _rows; }
    QWidget* header() const { return _header; }
    QWidget* bottomBar() const { return _bottomBar; }
    ProcessButton* loadMoreButton() const { return _loadMore; }
    VLRefreshAppBarButton* refreshButton() const { return _refreshButton; }

    // Builds the header, the list rows, the trailer and the bottom bar again
    // from the current state.
    void redraw();

signals:
    // The shown account or list changed and the page was drawn again.
    void redrawn();

protected:
    // The list of the page's grouping, made with the account.
    virtual std::unique_ptr<RangeBillListBase> makeBillList(const Asset& account) const = 0;
    // The card above the bills; the base card shows the balance and, for a
    // credit card, its debt, installments, limit and days.
    virtual QWidget* buildHeader(QWidget* parent, const Asset& account);
    // The title bar's actions: refresh (desktops), edit and more.
    virtual QList<QWidget*> getActions(QWidget* parent);
    // The bar under the list; none by default.
    virtual QWidget* buildBottomActions(QWidget* parent);
    // How bill rows look: with their date and the page's account.
    virtual BillItemOptions billItemOptions() const;
    // The painter of the rows; the base paints the common group headers.
    virtual BillRowDelegate* makeRowDelegate(QObject* parent) const;
    // A tap on a group header row; nothing by default.
    virtual void onGroupTapped(int row, const AbsBillGroup& group);

    // The base actions, for pages that arrange their own.
    QWidget* buildRefreshAction(QWidget* parent);
    QWidget* buildEditAction(QWidget* parent);
    QWidget* buildMoreAction(QWidget* parent);
    // Asks for the deletion of the account; the page closes once it is gone.
    void deleteAccount();
    // Leaves this page when it is the top one.
    void closePage();

    // Takes over a newer copy of the shown account: false for none or
    // another account. The copy keeps the installment plans already known;
    // a different statement setting regroups the shown bills.
    bool onChangeAsset(const std::optional<Asset>& account);

    EventMap initEventBus() override;
    void onStart() override;

private:
    QList<Bill> _loadFromDB() const;
    // Stores a page of the server's bills for the claim (answer_store).
    static bool _saveBillList(const answer_store::Claim& claim, const QList<Bill>& bills);
    void _setBusy(bool busy);
    void _rebuildBar();
    void _rebuildTrailer();
    void _rebuildBottom();
    // Stores and shows the account the answer carries, unless an action
    // changed it since the claim: then the page shows it as stored.
    // Stores the account a detail answer carries, whatever became of the
    // page, and answers whether it did and how the page shows it (none when
    // the account was deleted meanwhile).
    struct ServerAccount {
        bool stored = false;
        std::optional<Asset> shown;
    };
    static ServerAccount _storeServerAccount(const answer_store::Claim& claim, const APIResult& result,
                                             qint64 assetId);
    void _showServerAccount(std::optional<Asset> account);

    Asset _account;
    std::unique_ptr<RangeBillListBase> _billList;
    // The list the rows were last pointed at.
    const RangeBillListBase* _shownList = nullptr;
    // The statement setting the current list was grouped with.
    qint64 _listStateDate = -1;
    qint64 _listStateIn = 0;

    int _nextPage = 0;
    bool _firstLocalPending = true;
    bool _moreOnServer = true;
    bool _loadingMore = false;
    bool _firstServerLoading = true;
    bool _serverPageShown = false;
    int _busyRuns = 0;

    QVBoxLayout* _layout = nullptr;
    QWidget* _bar = nullptr;
    QString _barTitle;
    QScrollArea* _scroll = nullptr;
    QVBoxLayout* _headerHolder = nullptr;
    QWidget* _header = nullptr;
    BillListView* _rows = nullptr;
    QVBoxLayout* _trailerHolder = nullptr;
    QWidget* _trailer = nullptr;
    ProcessButton* _loadMore = nullptr;
    QVBoxLayout* _bottomHolder = nullptr;
    QWidget* _bottomBar = nullptr;
    QPointer<VLRefreshAppBarButton> _refreshButton;
};

// The shared header card of the funds and credit-card pages.
namespace asset_detail {

// Caption above the amount: "余额" for funds accounts; for credit cards
// "无欠款", "溢缴款" or "当前欠款" by the sign of the amount.
QString headerCaption(const Asset& account);
// The header's amount: the balance less counted unfinished installments,
// with the account's currency sign.
QString headerAmount(const Asset& account);
// "含 -¥300.00 分期", or empty when the card has no installments to show.
QString installmentLine(const Asset& account);
// The three credit values (limit, statement day, pay day); none: not set.
struct CreditValues {
    std::optional<QString> limit, stateDate, payDate;
};
CreditValues creditValues(const Asset& account);

QWidget* buildHeaderCard(QWidget* parent, const Asset& account);

}  // namespace asset_detail
