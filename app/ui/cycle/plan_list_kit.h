#pragma once

#include "account/AccountManager.h"
#include "bean/filter/SortFilter.h"
#include "core/KV.h"
#include "core/network/api/APIResult.h"
#include "core/network/background_requests.h"
#include "core/sync/answer_store.h"
#include "database/OrderByCol.h"
#include "ui/base/BasePage.h"
#include "ui/theme/TextStyle.h"
#include "ui/widget/VLRefreshIndicator.h"
#include "utils/functions.h"

#include <QCoroTask>
#include <QDebug>
#include <QList>
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QMenu;
class QScrollArea;
class QVBoxLayout;

// How a plan list screen hears from its presenter.
template <typename T>
class PlanListView {
public:
    virtual ~PlanListView() = default;
    // A list replaces the shown one; none leaves it. Either way the list has
    // answered.
    virtual void onGetList(const std::optional<QList<T>>& list) = 0;
};

// What one kind of plan list differs in: its settings keys, the column of
// each sort field and the server's list request.
struct PlanListSource {
    QString sortKey;
    QString refreshKey;
    // Maps a field number to a column name of the table (a program text).
    std::function<QString(int field)> sortColumn;
    std::function<QCoro::Task<APIResult>(QString uid, SortFilter sort)> fetch;
};

// The shared presenter of the plan lists: the stored table first, the
// server when the table is empty or its stamp is older than two hours, and
// always the server once the first refresh is done. A server answer
// replaces the asking user's rows in one transaction, filed under that user
// (other users' plans stay), and is shown in its order; once that user has
// left it is neither stored, stamped nor shown.
template <typename T, typename Dao>
class PlanListPresenter : public QObject {
public:
    static constexpr qint64 kFreshMs = 7'200'000;

    PlanListPresenter(PlanListView<T>* view, PlanListSource source, QObject* owner)
        : QObject(owner),
          _view(view),
          _source(std::move(source)),
          _sort(SortFilter::parse(KV::getUserString(_source.sortKey).value_or(QString()))) {}

    const SortFilter& currentSort() const { return _sort; }
    bool firstRefreshDone() const { return _firstDone; }

    QCoro::Task<> startRefresh() { return _refresh(QPointer<PlanListPresenter>(this)); }
    // The next refresh starts from the table again.
    void refreshLocal() { _firstDone = false; }
    // Applies and stores a sort; the table alone answers.
    void sort(int field, bool asc) {
        _sort = SortFilter(field, asc);
        _view->onGetList(loadFromDB());
        KV::saveUserString(_source.sortKey, _sort.getValue());
    }

    QList<T> loadFromDB() const {
        const auto list = Dao().listAll(QStringList{QStringLiteral("userid")}, {AccountManager::userId()},
                                        {OrderByCol{_source.sortColumn(_sort.field), _sort.asc}});
        return list.value_or(QList<T>());
    }
    QCoro::Task<> loadFromAPI() { return _fetch(QPointer<PlanListPresenter>(this)); }

private:
    static QCoro::Task<> _refresh(QPointer<PlanListPresenter> self) {
        // The refresh after reading the table is the program's own request.
        const bool fromTable = !self->_firstDone;
        if (fromTable) {
            const QList<T> local = self->loadFromDB();
            self->_firstDone = true;
            self->_view->onGetList(local);
            if (!self) co_return;
            if (!local.isEmpty() && !functions::isExpired(self->_source.refreshKey, kFreshMs)) co_return;
        }
        QCoro::Task<> fetching = background_requests::sendAs(fromTable, [&] { return _fetch(self); });
        co_await std::move(fetching);
    }

    static QCoro::Task<> _fetch(QPointer<PlanListPresenter> self) {
        const PlanListSource source = self->_source;
        const answer_store::Claim claim = answer_store::claimUser(AccountManager::userId());
        const APIResult r = co_await source.fetch(claim.userId, self->_sort);
        const auto* answer = r.isSuccess() ? r.dataAs<std::vector<T>>() : nullptr;
        if (!answer || !answer_store::holdsOrStaysSignedOut(claim)) {
            if (self) self->_view->onGetList(std::nullopt);
            co_return;
        }
        const QList<T> list(answer->begin(), answer->end());
        // The table is written even when the screen has gone meanwhile; the
        // stamp only once the new rows are in, so a failed write asks again.
        if (_storeUserList(claim.userId, list)) functions::recordExpire(source.refreshKey);
        else qWarning() << "plan list: the server's list was not stored";
        if (self) self->_view->onGetList(list);
    }

    // The user's stored plans become the list, each filed under the user
    // whatever its row names, so the user's next list replaces it again.
    static bool _storeUserList(const QString& userId, const QList<T>& list) {
        std::vector<typename Dao::RowToSave> rows = Dao::toRows(list);
        for (typename Dao::RowToSave& row : rows) row.columns["userid"] = userId.toStdString();
        return Dao().replaceRows(rows, QStringList{QStringLiteral("userid")}, {userId});
    }

    PlanListView<T>* _view;
    PlanListSource _source;
    SortFilter _sort;
    bool _firstDone = false;
};

// One entry of a sort menu: the field number and its text.
struct PlanSortField {
    int field;
    QString text;
};

// The frame both plan lists share: the cards under the refresh control, the
// tips as the last item, and the floating row of the sort button (more
// than three plans) and the add button. The presenter comes 250 ms after
// the screen starts, then the first refresh runs with the spinner.
class PlanListPageBase : public BasePage {
    Q_OBJECT
public:
    using OnListLoaded = std::function<void()>;

    // The tab screen's refresh button: straight to the presenter. Before the
    // presenter exists the press is dropped (the opening refresh follows).
    virtual QCoro::Task<> startRefresh() = 0;

    VLRefreshIndicator* refreshIndicator() const { return _indicator; }
    QWidget* sortButton() const { return _sortButton; }
    QWidget* addButton() const { return _addButton; }
    // The sort menu as last opened (tests).
    QMenu* sortMenu() const;
    // Opens the sort menu at the sort button.
    void openSortMenu();
    // Whether the presenter exists (250 ms after the start).
    virtual bool isReady() const = 0;

protected:
    PlanListPageBase(OnListLoaded onListLoaded, QStringList tips, std::vector<PlanSortField> fields,
                     QWidget* parent);

    void onStart() override;
    void resizeEvent(QResizeEvent* e) override;

    virtual void createPresenter() = 0;
    virtual QCoro::Task<> refreshFromIndicator() = 0;
    virtual int itemCount() const = 0;
    virtual QWidget* buildItem(int index, QWidget* parent) = 0;
    virtual SortFilter shownSort() const = 0;
    virtual void chooseSort(int field, bool asc) = 0;
    virtual void openAdd() = 0;

    // Builds the cards again and shows the sort button by the count.
    void rebuildItems();
    // Runs the tab screen's callback after a list answer.
    void listAnswered();
    // Whether the body is shown (the installment list hides it until its
    // first answer).
    void setBodyVisible(bool visible);

private:
    void _placeFloatingRow();
    int _floatingHeight() const;
    void _onSortItem(int field);

    OnListLoaded _onListLoaded;
    std::vector<PlanSortField> _fields;
    VLRefreshIndicator* _indicator = nullptr;
    QScrollArea* _scroll = nullptr;
    QWidget* _body = nullptr;
    QVBoxLayout* _items = nullptr;
    QWidget* _floating = nullptr;
    QWidget* _sortButton = nullptr;
    QWidget* _addButton = nullptr;
    QPointer<QMenu> _menu;
};

// A plan list screen over its presenter: shows each answer's list whole.
template <typename T, typename Presenter>
class PlanListPage : public PlanListPageBase, public PlanListView<T> {
public:
    void onGetList(const std::optional<QList<T>>& list) override {
        if (isEnded()) return;
        if (list) {
            _items = *list;
            setBodyVisible(true);
            rebuildItems();
        }
        listAnswered();
    }
    QCoro::Task<> startRefresh() override {
        if (!_presenter) {
            listAnswered();
            return []() -> QCoro::Task<> { co_return; }();
        }
        return _presenter->startRefresh();
    }
    bool isReady() const override { return _presenter != nullptr; }
    const QList<T>& items() const { return _items; }
    Presenter* presenter() const { return _presenter; }

protected:
    using PlanListPageBase::PlanListPageBase;

    void createPresenter() override {
        if (!_presenter) _presenter = new Presenter(this, this);
    }
    QCoro::Task<> refreshFromIndicator() override {
        if (!_presenter) return []() -> QCoro::Task<> { co_return; }();
        return _presenter->startRefresh();
    }
    int itemCount() const override { return int(_items.size()); }
    SortFilter shownSort() const override { return _presenter ? _presenter->currentSort() : SortFilter(0, false); }
    void chooseSort(int field, bool asc) override {
        if (_presenter) _presenter->sort(field, asc);
    }
    // The refresh event of the list's form: the table first again, then the
    // server only when needed. Before the presenter exists the opening
    // refresh reads the table anyway.
    void onRefreshEvent() {
        if (!_presenter) return;
        _presenter->refreshLocal();
        refreshIndicator()->show();
    }

    QList<T> _items;
    Presenter* _presenter = nullptr;
};

namespace plan_list_kit {

// The coloured status pill of a plan; paused exists for recurring tasks only.
QWidget* buildStatusBadge(qint64 status, bool withPaused, QWidget* parent);
// The card of a plan row filling the row (a tap area); its column, padded.
QVBoxLayout* buildPlanCard(QWidget* row, const QMargins& padding);
// A 1 px line in the divider colour.
QWidget* buildPlanDivider(QWidget* parent);
// A label in the text style, plain text.
QLabel* styledLabel(const QString& text, const TextStyle& style, QWidget* parent, const char* name = nullptr);

}  // namespace plan_list_kit
