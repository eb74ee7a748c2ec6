#pragma once

#include "ui/home/month/weekly_entry.h"
#include "utils/VNotifier.h"

#include <QWidget>
#include <functional>

class QLabel;
class QVBoxLayout;
class SwitchButton;

// The bars of one week: one per entry on a day axis, labelled by value.
class WeeklyChartWidget : public QWidget {
    Q_OBJECT
public:
    explicit WeeklyChartWidget(const WeeklyEntryData& data, QWidget* parent = nullptr);
    const WeeklyEntryData& data() const { return _data; }
    // The bar colours in entry order (the chart's own reading of the kinds).
    std::vector<QColor> barColors() const;
    bool showsLabels() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    WeeklyEntryData _data;
};

// The weekly card among the header rows: title, total, "more" and the chart;
// no room at all while the parameters say hidden.
class WeeklyEntryWidget : public QWidget {
    Q_OBJECT
public:
    explicit WeeklyEntryWidget(QWidget* parent = nullptr);
    ~WeeklyEntryWidget() override;
    void _onMore();
    QString titleText() const;
    QString totalText() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override;

private:
    void _rebuild();

    ChangeNotifier::Listener _listener;
    QWidget* _content = nullptr;
    QLabel* _title = nullptr;
    QLabel* _total = nullptr;
};

// The card's settings: range (none, this week, last 7 days) and, unless
// none, the kind (spending, income, balance).
class WeeklyEntrySettingSheet : public QWidget {
    Q_OBJECT
public:
    WeeklyEntrySettingSheet(int code, std::function<void(int)> onConfirm, QWidget* parent = nullptr);
    int rangeIndex() const { return _range; }
    int dataIndex() const { return _data; }
    void setRangeIndex(int i);
    void setDataIndex(int i);
    void _onConfirm();

private:
    void _rebuild();

    std::function<void(int)> _onConfirmCb;
    int _range = 0;
    int _data = 0;
    QWidget* _content = nullptr;
};
