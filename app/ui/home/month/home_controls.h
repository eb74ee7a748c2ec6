#pragma once

#include "bean/filter/DateFilter.h"
#include "ui/base/BasePage.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QLabel;

// The small controls of the home screen: the phone tab bar, the month
// chooser, the desktop book entry and the month's reimbursement card.

// Bills tab (0), the centre add button, assets tab (2).
class HomePageTabBar : public QWidget {
    Q_OBJECT
public:
    HomePageTabBar(int currentTab, std::function<void(int)> onTab, QWidget* parent = nullptr);
    void _onClickTab(int index);

private:
    std::function<void(int)> _onTab;
};

// The centre button: a tap opens a spending bill, a long press an income bill.
class HomeAddBillButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit HomeAddBillButton(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {38, 38}; }

protected:
    void paintEvent(QPaintEvent* e) override;
};

// The month shown as "2024-03" with a down arrow; a tap opens the month
// sheet and a choice calls back with (old, new) filters. The chooser does
// not change itself: its owner rebuilds it.
class AppBarChoseMonthWidget : public QWidget {
    Q_OBJECT
public:
    using OnChanged = std::function<void(const DateFilter& oldFilter, const DateFilter& newFilter)>;
    using TitleBuilder = std::function<std::optional<QString>(int year, int month)>;
    struct Options {
        TitleBuilder titleBuilder;
        std::optional<QString> fullYearText;
        bool showRangeConfig = false;
        bool onCard = false;  // the card header's colours instead of the bar's
    };
    AppBarChoseMonthWidget(OnChanged onChanged, int year, int month, Options options, QWidget* parent = nullptr);
    QString title() const;
    void _chooseMonth();
    // The picker's answer.
    void _onPicked(const DateFilter& picked);

private:
    OnChanged _onChanged;
    int _year, _month;
    Options _o;
    QLabel* _title = nullptr;
};

// The current book's cover and name in the desktop bar; empty while logged out.
class BookEntryForPC : public BasePage {
    Q_OBJECT
public:
    explicit BookEntryForPC(QWidget* parent = nullptr);

protected:
    EventMap initEventBus() override;

private:
    void _rebuild();
    QWidget* _content = nullptr;
};

// The month's reimbursable spending and what is still waiting; a tap opens
// the reimbursement screen.
class BaoXiaoEntryWidget : public QWidget {
    Q_OBJECT
public:
    BaoXiaoEntryWidget(double total, double notYet, QWidget* parent = nullptr);
};

// A small "more" button: three dots on an option background.
QAbstractButton* buildMoreButton(QWidget* parent, std::function<void()> onTap);
