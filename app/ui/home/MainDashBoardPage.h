#pragma once

#include <QWidget>
#include <memory>

class HomePageData;
class NotifierWatch;
class QLabel;
class TapArea;

// The month's three totals of the desktop home: spending, income and
// balance of the loaded month, each tile 2.5 times as wide as high; a tap on
// a tile opens the statistics of that month. Redraws whenever the shared
// month changes.
class MainRangeSummaryDashBoard : public QWidget {
    Q_OBJECT
public:
    explicit MainRangeSummaryDashBoard(QWidget* parent = nullptr);
    ~MainRangeSummaryDashBoard() override;

    // The amount texts, left to right.
    QStringList amountTexts() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void _update();

    std::shared_ptr<HomePageData> _data;
    std::unique_ptr<NotifierWatch> _watch;
    TapArea* _tiles[3] = {};
    QLabel* _amounts[3] = {};
};

// The wide left column of the desktop home: a scrolling column of month
// dashboards that draw the month of the shared HomePageData. The charts and
// the budget cards come from their own folders through HomeRoutes.
class MainDashBoardPage : public QWidget {
    Q_OBJECT
public:
    explicit MainDashBoardPage(QWidget* parent = nullptr);
    ~MainDashBoardPage() override;

private:
    // Until the month is read the dashboards would show it empty: a busy
    // indicator stands in for them.
    void _showLoading();

    std::shared_ptr<HomePageData> _data;
    std::unique_ptr<NotifierWatch> _watch;
    QWidget* _scroll = nullptr;
    QWidget* _loading = nullptr;
};
