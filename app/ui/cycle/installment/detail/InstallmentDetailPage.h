#pragma once

#include "bean/Installment.h"
#include "ui/cycle/pack_bills_kit.h"

#include <QCoroTask>
#include <QPointer>
#include <array>

class OverlayRoute;

// The six amounts of a plan, three to a line (two on screens at most 320
// wide), each cell 1.8 times as wide as high.
class InstallmentHeaderGrid : public QWidget {
    Q_OBJECT
public:
    explicit InstallmentHeaderGrid(const Installment& plan, QWidget* parent = nullptr);

    static int columnsFor(int screenWidth) { return screenWidth <= 320 ? 2 : 3; }
    int columnCount() const;
    // Totals, then what is still owed: principal, interest and their sum.
    static std::array<double, 6> amounts(const Installment& plan);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void _place();
    QList<QWidget*> _cells;
};

// One installment plan: its amounts, the periods run (a tap shows the plan's
// bill schedule), the bills it has entered, and deleting the plan, which
// keeps those bills.
class InstallmentDetailPage : public PackBillsPageBase {
    Q_OBJECT
public:
    explicit InstallmentDetailPage(Installment plan, QWidget* parent = nullptr);

    const Installment& plan() const { return _plan; }
    // The text of the plan row ("分期已经完成 3 期，剩余 9 期" while running).
    static QString planStatusText(const Installment& plan);

    void _showDeleteDialog();

protected:
    void buildHead(QVBoxLayout* col, QWidget* content) override;

private:
    QWidget* _buildPlanRow(QWidget* parent);
    void _confirmDelete();
    void _leave();
    static QCoro::Task<> _doDelete(QPointer<InstallmentDetailPage> self, Installment plan);

    Installment _plan;
};
