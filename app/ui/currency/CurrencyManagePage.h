#pragma once

#include "ui/base/BasePage.h"
#include "ui/currency/CurrencyManagePresenter.h"

#include <QList>
#include <memory>

class BaseCurrencyWidget;
class CurrencyListModel;
class CurrencyManageItemDelegate;
class KitListView;
class QLineEdit;
class QScrollArea;
class VLRefreshAppBarButton;

// The currency screen: the base currency, then every known currency with
// its rate and a tick marking it as chosen for bills and accounts. Chosen
// marks are local only. The list loads from the table first and downloads
// when empty or stale; the refresh button always downloads.
class CurrencyManagePage : public BasePage, public ICurrencyManageView {
    Q_OBJECT
public:
    explicit CurrencyManagePage(QWidget* parent = nullptr);
    ~CurrencyManagePage() override;

    // Closes the sheet that holds the widget, then opens the screen (it
    // opens below the overlays, so the sheet goes first).
    static void openFromSheet(QWidget* inSheet);

    QLineEdit* searchField() const { return _search; }
    KitListView* listView() const { return _listView; }
    VLRefreshAppBarButton* refreshButton() const { return _refresh; }
    BaseCurrencyWidget* baseRow() const { return _baseRow; }
    const QList<Currency>& shownList() const;
    const QList<Currency>& fullList() const { return _fullList; }

    void onGetCurrencyList(const std::optional<QList<Currency>>& list, bool final) override;
    void onSearch(const QList<Currency>& list) override;

protected:
    void onStart() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void _startRefresh();
    void _doSearch();
    void _toggleSelected(int row);
    QWidget* _buildSearchRow();

    std::unique_ptr<CurrencyManagePresenterImpl> _presenter;
    QList<Currency> _fullList;
    bool _firstRun = true;
    VLRefreshAppBarButton* _refresh = nullptr;
    QScrollArea* _scroll = nullptr;
    BaseCurrencyWidget* _baseRow = nullptr;
    QLineEdit* _search = nullptr;
    QWidget* _searchIconBox = nullptr;
    KitListView* _listView = nullptr;
    CurrencyListModel* _model = nullptr;
    CurrencyManageItemDelegate* _delegate = nullptr;
};
