#pragma once

#include "bean/Bill.h"
#include "bean/RangeBillList.h"
#include "ui/base/BasePage.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <optional>

class BillListView;
class QScrollArea;
class QVBoxLayout;
class VLRefreshAppBarButton;
class VLRefreshIndicator;

// How a plan's bill screen hears from its presenter.
class PackBillsView {
public:
    virtual ~PackBillsView() = default;
    // A list replaces the shown bills; none leaves them (a failed load).
    virtual void onGetBillList(const std::optional<QList<Bill>>& list) = 0;
};

// The bills a recurring task or an installment plan has made, found by its
// pack id: the stored bills first, the server's first page when there are
// none or the pack's stamp is older than 12 hours, and the server at every
// later full refresh. Bills with unsent changes on this device keep their
// local state over the server's page, and a bill deleted here stays gone.
class PackBillsPresenter : public QObject {
public:
    static constexpr qint64 kFreshMs = 43'200'000;

    // packKind: "repeattask" or "installment", as the server names them.
    PackBillsPresenter(PackBillsView* view, QString packKind, QObject* owner);

    QCoro::Task<> refreshBillList(qint64 packId, bool onlyLocal = false);
    bool firstRefreshDone() const { return _firstDone; }

    // The per-user freshness stamp of a pack (shared by both kinds).
    static QString refreshKey(qint64 packId);
    static QList<Bill> loadLocal(qint64 packId);

private:
    static QCoro::Task<> _refresh(QPointer<PackBillsPresenter> self, qint64 packId, bool onlyLocal);
    static QCoro::Task<> _loadFromAPI(QPointer<PackBillsPresenter> self, QString packKind, qint64 packId);

    PackBillsView* _view;
    QString _packKind;
    bool _firstDone = false;
};

// The one group of a plan's bills, titled by its screen.
class PackBillGroup : public AbsBillGroup {
public:
    QString title;
    QString getTitle() const override { return title; }
};

// All of a plan's bills under one header, newest first.
class PackBillList : public AbsRangeBillList<PackBillGroup> {
public:
    PackBillList() : AbsRangeBillList(std::nullopt) {}
    void reset() override {
        AbsRangeBillList::reset();
        _opened = false;
    }

protected:
    bool isSameGroup(const Bill&, const Bill*) override {
        const bool same = _opened;
        _opened = true;
        return same;
    }
    PackBillGroup buildNewGroup(const Bill&) override { return {}; }

private:
    bool _opened = false;
};

// The frame of both bill screens: the app bar (with the refresh button
// where lists cannot be pulled), the refresh control over a list of the
// screen's own head items and the bill rows. 250 ms after the first frame
// the first refresh runs with the spinner. Editing, deleting or
// synchronising a shown bill reads the stored list again.
class PackBillsPageBase : public BasePage, public PackBillsView {
    Q_OBJECT
public:
    void onGetBillList(const std::optional<QList<Bill>>& list) override;

    const PackBillList& bills() const { return _list; }
    BillListView* billRows() const { return _rows; }
    VLRefreshAppBarButton* refreshButton() const;
    VLRefreshIndicator* refreshIndicator() const { return _indicator; }
    PackBillsPresenter* presenter() const { return _presenter; }

protected:
    PackBillsPageBase(qint64 packId, QString packKind, QString groupTitle, QWidget* parent);

    // Builds the bar and body; subclasses call it from their constructor
    // after their own state is set.
    void buildFrame(const QString& title, QList<QWidget*> extraActions, bool centerTitle);
    // The items above the bills (none by default).
    virtual void buildHead(QVBoxLayout* col, QWidget* content);
    // The item below the bills, rebuilt with every list (none by default).
    virtual void updateTail(QVBoxLayout* col, QWidget* content);

    EventMap initEventBus() override;
    void onStart() override;

    qint64 packId() const { return _packId; }

private:
    bool _showsBill(const std::any& payload) const;

    qint64 _packId;
    QString _groupTitle;
    PackBillsPresenter* _presenter;
    PackBillList _list;
    QScrollArea* _scroll = nullptr;
    QWidget* _content = nullptr;
    QVBoxLayout* _contentCol = nullptr;
    BillListView* _rows = nullptr;
    QPointer<VLRefreshAppBarButton> _refreshButton;
    VLRefreshIndicator* _indicator = nullptr;
};
