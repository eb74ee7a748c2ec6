#pragma once

#include "bean/Asset.h"
#include "ui/asset/debtloan/home/DebtLoanHomePresenter.h"
#include "ui/asset/preview/AssetStat.h"
#include "ui/base/BasePage.h"

#include <QCoroTask>
#include <QPointer>
#include <memory>

class QScrollArea;
class QVBoxLayout;
class VLRefreshAppBarButton;

// The user's debt records of one kind, borrowed (51) or lent (52): the open
// ones under a summary card with the buttons to add a record and to see the
// finished ones, or the finished ones alone.
class DebtLoanHomePage : public BasePage, public DebtLoanHomeView {
    Q_OBJECT
public:
    static constexpr const char* kGuidePath = "assets/zhaiwu.html";

    DebtLoanHomePage(qint64 stype, int status, QWidget* parent = nullptr);

    qint64 stype() const { return _stype; }
    int status() const { return _status; }
    bool isFinishedList() const { return _status == Asset::STATUS_FINISHED; }
    const AssetStat& stat() const { return _stat; }
    QWidget* content() const { return _content; }

    // A pull: the server at once, whatever the stamp says.
    QCoro::Task<> refreshByUser();
    void _updateList(const QList<Asset>& records) override;

protected:
    EventMap initEventBus() override;
    void onStart() override;

private:
    void _autoRefresh();
    QCoro::Task<> _doRefresh();
    void _redraw();
    void _onTapRecord(const Asset& record);
    void _onSort(const Asset& record);
    void _openGuide();
    void _addRecord();
    void _openFinished();
    // Whether an event's record is a debt record.
    static bool _isDebtRecord(const EventPayload& payload);

    const qint64 _stype;
    const int _status;
    std::unique_ptr<DebtLoanHomePresenterImpl> _presenter;
    AssetStat _stat;
    bool _force = false;
    int _running = 0;
    QVBoxLayout* _layout = nullptr;
    QScrollArea* _scroll = nullptr;
    QPointer<QWidget> _content;
    QPointer<VLRefreshAppBarButton> _refreshButton;
};
