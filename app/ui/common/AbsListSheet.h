#pragma once

#include "core/network/background_requests.h"
#include "ui/base/BasePage.h"
#include "ui/common/SheetTitleWidget.h"
#include "utils/crash/unawaited.h"

#include <QCoroTask>
#include <QPointer>
#include <QScrollArea>
#include <memory>
#include <optional>
#include <vector>

class ActivityIndicator;
class NetworkNotice;
class QVBoxLayout;
class ScrollController;

// The fixed description of one list sheet.
struct ListSheetConfig {
    std::optional<QString> title;  // none: no title row
    std::optional<QString> subtitle;
    bool shrinkWrap = false;  // the list only as tall as its rows
    std::optional<QString> emptyHint;
    // A fetch that fails keeps the stored rows and says over them, with a
    // retry, that the rest needs the network.
    bool tellsWhenOffline = false;
};

// The untyped part of every list sheet: layout, the loading mark, the
// spinner and the two empty states. Drawn as a stack of the list area, the
// empty-state block (whenever the list is empty and an empty hint is set,
// also while loading) and, for sheets that load their own items, a 32 x 32
// spinner while the loading mark is set.
//
// The sheet's event handlers (initEventBus) are registered when it is
// first shown and removed when it goes.
class AbsListSheetBase : public BasePage {
    Q_OBJECT
public:
    AbsListSheetBase(ListSheetConfig config, bool needLoad, QWidget* parent = nullptr);
    ~AbsListSheetBase() override;

    const ListSheetConfig& config() const { return _config; }
    bool isLoading() const { return _loading; }
    bool needLoad() const { return _needLoad; }
    // Rebuilds the rows and the empty states from the shown list.
    void redraw();
    // The list's rows container (tests).
    QWidget* rowsBox() const { return _rows; }
    QScrollArea* scrollArea() const { return _scroll; }
    QWidget* emptyBlock() const { return _emptyBlock; }
    ActivityIndicator* spinner() const { return _spinner; }
    // The notice of a failed fetch (sheets that tell when offline).
    NetworkNotice* networkNotice() const { return _notice; }
    // Whether the sheet is still open (answers after it closed are dropped).
    bool isOnScreen() const;

protected:
    virtual int shownCount() const = 0;
    virtual QWidget* buildItemAt(int index) = 0;
    virtual QWidget* buildTitle(const QString& title, const std::optional<QString>& subtitle);
    virtual std::vector<ActionItem> buildActions() { return {}; }
    virtual QWidget* buildEmptyPlaceHolder() { return nullptr; }
    // A sheet whose rows are a model view gives the view here: it stays in
    // the list area and is told to show the list again on each redraw,
    // instead of one widget per item.
    virtual QWidget* rowsView() { return nullptr; }
    virtual void showRowsInView() {}
    // Called once after the sheet starts, when it loads its own items.
    virtual void scheduleLoad() = 0;
    // The notice's retry: the stored rows again, then the server whatever
    // its freshness stamp says.
    virtual void scheduleRetry() = 0;

    void setLoadingMark(bool loading) { _loading = loading; }
    // Shows the notice of a failed fetch, or hides it.
    void setFetchFailed(bool failed);
    void showEvent(QShowEvent* e) override;
    void onStart() override;

private:
    void _buildListArea();
    void _fitRoute();

    ListSheetConfig _config;
    bool _needLoad;
    bool _loading = true;
    QScrollArea* _scroll = nullptr;
    QWidget* _rows = nullptr;
    QVBoxLayout* _rowsLayout = nullptr;
    QVBoxLayout* _areaLayout = nullptr;
    QWidget* _emptyBlock = nullptr;
    ActivityIndicator* _spinner = nullptr;
    NetworkNotice* _notice = nullptr;
    std::unique_ptr<ScrollController> _controller;
};

// A list sheet of items of type T. A subclass says where the items come
// from (database first, then the server when needRefresh says so) and how a
// row looks. Given an initial list, the sheet shows exactly that list and
// never loads.
template <typename T>
class AbsListSheet : public AbsListSheetBase {
public:
    using List = std::vector<T>;

    AbsListSheet(ListSheetConfig config, std::optional<List> initialList, QWidget* parent = nullptr)
        : AbsListSheetBase(std::move(config), !initialList.has_value(), parent) {
        if (initialList) _list = std::move(*initialList);
    }

    const List& shownList() const { return _list; }

    // Reloads everything: the database, then the server when asked (always
    // when forceServer is set).
    QCoro::Task<> loadData(bool forceServer = false) {
        QPointer<AbsListSheetBase> self(this);
        if (!isOnScreen()) co_return;
        setLoadingMark(true);
        setFetchFailed(false);
        std::optional<List> local = co_await loadDataFromLocal();
        if (!self || !isOnScreen()) co_return;
        bool refresh = forceServer;
        if (!refresh) refresh = co_await needRefresh(local);
        if (!self || !isOnScreen()) co_return;
        setLoadingMark(refresh);
        redraw();
        if (!refresh) co_return;
        // The fetch as the sheet opens is the program's own when it only
        // refreshes rows the sheet already shows, or when the sheet tells
        // its failure itself; the notice's retry is the user's.
        const bool ownFetch = !forceServer && (config().tellsWhenOffline || (local && !local->empty()));
        QCoro::Task<std::optional<List>> fetching =
            background_requests::sendAs(ownFetch, [this] { return loadFromAPI(); });
        std::optional<List> remote = co_await std::move(fetching);
        if (!self || !isOnScreen()) co_return;
        setLoadingMark(false);
        setFetchFailed(!remote);
        redraw();
        onGetData(remote);
    }

    // Reloads from the database only; gives what it read.
    QCoro::Task<std::optional<List>> loadDataFromLocal() {
        QPointer<AbsListSheetBase> self(this);
        std::optional<List> local = co_await loadFromDB();
        if (self) onGetData(local);
        co_return local;
    }

protected:
    virtual QCoro::Task<std::optional<List>> loadFromDB() = 0;
    virtual QCoro::Task<bool> needRefresh(std::optional<List> local) = 0;
    virtual QCoro::Task<std::optional<List>> loadFromAPI() = 0;
    virtual QWidget* buildItem(const T& item, int index) = 0;

    // Replaces the shown list and redraws; a missing list changes nothing.
    virtual void onGetData(const std::optional<List>& list) {
        if (!isOnScreen() || !list) return;
        _list = *list;
        redraw();
    }

    int shownCount() const override { return int(_list.size()); }
    QWidget* buildItemAt(int index) override { return buildItem(_list[size_t(index)], index); }
    void scheduleLoad() override { unawaited(loadData()); }
    void scheduleRetry() override { unawaited(loadData(true)); }

private:
    List _list;
};
