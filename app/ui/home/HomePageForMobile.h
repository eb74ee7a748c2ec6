#pragma once

#include "ui/base/BasePage.h"
#include "ui/home/home_buttons.h"
#include "ui/widget/VLRefreshButton.h"

#include <QCoroTask>
#include <QPointer>
#include <memory>



class MainLeftSide;
class QStackedWidget;
class QVBoxLayout;

// The slide-in drawer of the phone home: the navigation column over a scrim
// that closes it when clicked.
class HomeDrawer : public QWidget {
    Q_OBJECT
public:
    HomeDrawer(MainLeftSide* column, QWidget* host);
    void open();
    void close();
    bool isOpen() const { return isVisible(); }
    MainLeftSide* column() const { return _column; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    void _place();
    MainLeftSide* _column;
};

// The home of narrow windows in portrait: the month chooser (or the asset
// title), refresh, calendar and statistics in the bar, the month list (and,
// with the asset module on, the asset page behind the bottom tab bar), the
// navigation drawer and the add button.
class HomePageForMobile : public BasePage {
    Q_OBJECT
public:
    explicit HomePageForMobile(QWidget* parent = nullptr);

    int pageIndex() const { return _pageIndex; }
    // 0 bills, 2 assets.
    void _setCurrentPage(int index);
    void _switchPage(const QString& key);
    HomeDrawer* drawer() const { return _drawer; }
    VLRefreshAppBarButton* refreshButton() const { return _refresh; }
    QWidget* bar() const { return _bar; }
    QWidget* billList() const { return _billList; }
    QWidget* assetList() const { return _assetList; }
    FloatingSlot* floatingButtons() const { return _fabs; }
    // Rebuilds bar, body, tab bar and add button from the current state.
    void rebuild();

protected:
    EventMap initEventBus() override;
    void onStart() override;

private:
    void _rebuildBar();
    void _rebuildBody();
    void _rebuildBottom();
    void _rebuildFab();
    void _onTab(int index);
    void _scrollToTop();
    QWidget* _currentList() const;
    static QCoro::Task<> _refreshByUser(QPointer<HomePageForMobile> self, QPointer<QWidget> list);

    int _pageIndex = 0;
    bool _assetOn = false;
    bool _bodyBuilt = false;
    QPointer<QWidget> _bar;
    QVBoxLayout* _layout;
    QStackedWidget* _pages;
    QPointer<QWidget> _billList;
    QPointer<QWidget> _assetList;
    QPointer<QWidget> _tabBar;
    QPointer<VLRefreshAppBarButton> _refresh;
    std::unique_ptr<NotifierWatch> _monthWatch;
    std::unique_ptr<NotifierWatch> _assetWatch;
    HomeDrawer* _drawer;
    FloatingSlot* _fabs;
};
