#pragma once

#include <QWidget>
#include <memory>

class HomePageData;
class NotifierWatch;
class QGridLayout;

// The table of the home month's category budgets on the desktop dashboard:
// category, bill count, limit, spending and difference per category budget
// in the arranged order, closed by the total budget's row. It takes no room
// when the month has no budgets, and redraws whenever the shared month
// changes.
class BudgetCategoryListTableWidget : public QWidget {
    Q_OBJECT
public:
    explicit BudgetCategoryListTableWidget(QWidget* parent = nullptr);
    ~BudgetCategoryListTableWidget() override;

    // The cell texts, row by row (header first); tests read the table so.
    QList<QStringList> rowTexts() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void _rebuild();

    std::shared_ptr<HomePageData> _data;
    std::unique_ptr<NotifierWatch> _watch;
    QWidget* _table = nullptr;
};
