/*
 * Declares the search screen as the view half of a view and presenter pair. The page keeps the
 * filters, the result list and the paging flags; the presenter it owns runs the searches and
 * answers through the three SearchView callbacks. A local search answers before the call returns,
 * a server search at some later time or, once a newer search has started, not at all. State that
 * waits for a server answer must therefore also be settled when a new search begins.
 */
#pragma once

#include "bean/RangeBillList.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "bean/filter/MoneyFilter.h"
#include "bean/filter/TypesFilter.h"
#include "ui/base/BasePage.h"
#include "ui/search/SearchContract.h"

#include <memory>
#include <optional>

class BillListView;
class DateFilterPanel;
class DimArea;
class MoreFilterPanel;
class ProcessButton;
class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class SearchFilterButton;
class SearchPresenterImpl;

// Finds bills by a keyword: locally at every keystroke, and for a signed-in
// user on the server page by page. Two drop-down panels narrow the search
// by period, and by amount, bill type and book.
class SearchPage : public BasePage, public SearchView {
    Q_OBJECT
public:
    // The remote is shared because a running server search keeps its own reference to it, so it
    // may outlive the page. Another SearchRemote can be passed in to search without the bill API.
    explicit SearchPage(std::shared_ptr<SearchRemote> remote = SearchRemote::billApi(), QWidget* parent = nullptr);
    // Must be defined where SearchPresenterImpl is a complete type: the unique_ptr below deletes
    // it, and this header only declares the class.
    ~SearchPage() override;

    // Runs inside the presenter's searchFromLocal, so it has finished by the time that call
    // returns.
    void onGetListFromLocal(const QList<Bill>& bills) override;
    // Gets one page, not the whole list. hasMore is false when the answer carried no mark about
    // further pages.
    void onGetListFromServer(const QList<Bill>& bills, bool hasMore) override;
    // Comes for a failed request and also when the signed-in user changed before the answer
    // arrived. A search that a newer one replaced does not report here.
    void onServerSearchFailed() override;

    // The screen's state, for the tests and the right pane.
    const RangeBillListSingleGroup& results() const { return _results; }
    const DateFilter& dateFilter() const { return _dateFilter; }
    const std::optional<MoneyFilter>& moneyFilter() const { return _money; }
    const std::optional<TypesFilter>& typesFilter() const { return _types; }
    const BookFilter& bookFilter() const { return _books; }
    bool serverMode() const { return _serverMode; }
    bool hasMore() const { return _hasMore; }
    bool loadingMore() const { return _loadingMore; }
    int pageCount() const { return _pageCount; }
    bool isDatePanelOpen() const { return _datePanelOpen; }
    bool isMorePanelOpen() const { return _morePanelOpen; }
    bool isMoreHighlighted() const;

    QLineEdit* searchField() const { return _field; }
    QWidget* serverEntry() const { return _serverEntry; }
    SearchFilterButton* dateButton() const { return _dateButton; }
    SearchFilterButton* moreButton() const { return _moreButton; }
    DateFilterPanel* datePanel() const { return _datePanel; }
    MoreFilterPanel* morePanel() const { return _morePanel; }
    QWidget* outsideArea() const;
    QScrollArea* list() const { return _list; }
    // The result rows.
    BillListView* resultRows() const { return _billList; }
    // The load-more row, when it shows.
    ProcessButton* loadMoreButton() const { return _loadMore; }

    // Server search: the first page (pull to refresh, server entry) or the next.
    void loadFromServer(bool firstPage);
    void loadFromLocal();
    void toggleDatePanel();
    void toggleMorePanel();
    void closePanels();

protected:
    EventMap initEventBus() override;
    void onStart() override;

private:
    QWidget* _buildFilterBar();
    QWidget* _buildHeader(QWidget* parent);
    void _onKeywordChanged();
    void _renderResults();
    void _onScrolled(int value);
    void _animatePanels();
    void _onDateChanged(const DateFilter& filter);
    void _onMoreChanged(const MoneyFilter& money, const TypesFilter& types, const BookFilter& books);
    QString _keyword() const;

    // Held by the page alone, while the presenter points back with a plain pointer. A server
    // search still running when it is destroyed finds its QPointer null and drops the answer.
    std::unique_ptr<SearchPresenterImpl> _presenter;
    RangeBillListSingleGroup _results;
    int _pageCount = 0;
    bool _serverMode = false;
    bool _loadingMore = false;
    // Starts true, before any server answer has told otherwise.
    bool _hasMore = true;
    DateFilter _dateFilter;
    // No value means the search is not narrowed by amount, which is kept apart from a filter with
    // default contents. The presenter takes it as a pointer, null for none; the same goes for the
    // types below.
    std::optional<MoneyFilter> _money;
    std::optional<TypesFilter> _types;
    BookFilter _books;
    bool _datePanelOpen = false;
    bool _morePanelOpen = false;

    QLineEdit* _field = nullptr;
    QAction* _clearAction = nullptr;
    QWidget* _serverEntry = nullptr;
    QLabel* _serverKeyword = nullptr;
    SearchFilterButton* _dateButton = nullptr;
    SearchFilterButton* _moreButton = nullptr;
    DateFilterPanel* _datePanel = nullptr;
    MoreFilterPanel* _morePanel = nullptr;
    DimArea* _dim = nullptr;
    QScrollArea* _list = nullptr;
    QWidget* _rows = nullptr;
    QVBoxLayout* _rowsLayout = nullptr;
    BillListView* _billList = nullptr;
    QWidget* _moreBox = nullptr;
    QVBoxLayout* _moreLayout = nullptr;
    ProcessButton* _loadMore = nullptr;
};
