#pragma once

#include "ui/asset/preview/AssetStat.h"
#include "ui/base/BasePage.h"

#include <QCoroTask>
#include <QPointer>

class QScrollArea;
class QVBoxLayout;
class VLRefreshAppBarButton;

// The hidden accounts, grouped by kind like the asset screen, every row
// shown whatever the asset screen keeps collapsed. Local rows first; the
// server when none are stored, the user asks, or the last refresh is older
// than twelve hours.
class HideAssetListPage : public BasePage {
    Q_OBJECT
public:
    explicit HideAssetListPage(QWidget* parent = nullptr);

    static constexpr qint64 kRefreshInterval = 43'200'000;
    static QString refreshKey();

    QCoro::Task<> refreshByUser();
    const AssetStat& stat() const { return _stat; }
    // Whether a refresh is waiting for the server (tests).
    bool isRefreshing() const { return _running > 0; }
    QWidget* content() const { return _content; }

protected:
    EventMap initEventBus() override;
    void onStart() override;

private:
    void _autoRefresh();
    QCoro::Task<> _doRefresh();
    void _updateList(const QList<Asset>& list);
    void _redraw();
    void _rebuildBar();
    void _setBusy(bool busy);
    void _openGuide();

    AssetStat _stat;
    bool _forceRefresh = false;
    int _running = 0;
    QVBoxLayout* _layout = nullptr;
    QScrollArea* _scroll = nullptr;
    QPointer<QWidget> _bar;
    QPointer<QWidget> _content;
    QPointer<VLRefreshAppBarButton> _refreshButton;
};
