#pragma once

#include "bean/MonthBillList.h"
#include "ui/home/HomePageData.h"
#include "ui/home/home_switches.h"

#include <QWidget>
#include <memory>

class QLabel;

// The month's total budget as a ring: the share still available, or the
// full ring in the spending colour with the overspend.
class HomeBudgetGauge : public QWidget {
    Q_OBJECT
public:
    HomeBudgetGauge(double used, double limit, int size, int strokeWidth, QString leftText, QString overflowText,
                    QWidget* parent = nullptr);
    double fraction() const { return _fraction; }
    bool overflow() const { return _overflow; }
    QColor ringColor() const;
    QString centreText() const;
    QString amountText() const;
    int strokeWidth() const { return _stroke; }
    // Where the amount is written: its text's box in the font it is drawn in.
    QRectF amountBox() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QFont _amountFont() const;

    double _fraction;
    bool _overflow;
    double _amount;
    int _stroke;
    QString _leftText, _overflowText;
};

// Stores the phone card's switch off for the current book and says where
// it comes back.
namespace home_budget {
void hideBudgetEntry();
}

// The phone budget card: title, the bar of the budget still available, the
// rest or overspend with the daily allowance, and the total.
class BudgetEntryForMobile : public QWidget {
    Q_OBJECT
public:
    explicit BudgetEntryForMobile(const MonthBillList& monthList, QWidget* parent = nullptr);
    ~BudgetEntryForMobile() override;
    const MonthBillList& monthList() const { return _list; }
    // The "more" action: hide the card.
    void _onHide();
    void _onMore();
    void _loadBudgetIfEmpty();
    // Bar fill (0..1) and colour, for tests.
    double barFill() const;
    QColor barColor() const;

private:
    void _rebuild();

    MonthBillList _list;
    std::shared_ptr<home_page::BoolNotifier> _shown;
    ChangeNotifier::Listener _listener;
    bool _lastShown = false;
    QWidget* _content = nullptr;
    QWidget* _bar = nullptr;
};

// The desktop dashboard tile: in the current month today's gauge beside the
// month's gauge; no room when the month has no budgets.
class BudgetEntryForPC : public QWidget {
    Q_OBJECT
public:
    explicit BudgetEntryForPC(QWidget* parent = nullptr);
    ~BudgetEntryForPC() override;
    HomeBudgetGauge* _buildCirclePercent(double used, double limit, int size = 96, int strokeWidth = 12,
                                         std::optional<QString> leftText = std::nullopt,
                                         std::optional<QString> leftOverflowText = std::nullopt);

private:
    void _rebuild();

    std::shared_ptr<HomePageData> _data;
    ChangeNotifier::Listener _listener;
    QWidget* _content = nullptr;
};
