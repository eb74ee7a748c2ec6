#pragma once

#include "bean/BudgetSetV2.h"
#include "bean/UserBudget.h"
#include "bean/filter/DateFilter.h"
#include "ui/home/month/BudgetCards.h"
#include "ui/widget/TapArea.h"

#include <QLabel>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QPushButton;

// A budget's ring: the share of the limit still left, or the full ring
// in the spending colour once overspent.
class BudgetCircleProgressWidget : public HomeBudgetGauge {
    Q_OBJECT
public:
    BudgetCircleProgressWidget(double used, double limit, int diameter, int lineWidth,
                               std::optional<QString> leftText = std::nullopt,
                               std::optional<QString> leftOverflowText = std::nullopt, QWidget* parent = nullptr);
};

// A section heading of the budget screen.
class BudgetTitleWidget : public QLabel {
    Q_OBJECT
public:
    explicit BudgetTitleWidget(const QString& text, QWidget* parent = nullptr);
};

// The period's total budget: heading, the book's custom month range, the
// limit with the spending counted against it, and the gauge. A tap
// anywhere runs onTap.
class FullBudgetWidget : public TapArea {
    Q_OBJECT
public:
    FullBudgetWidget(const BudgetSetV2& set, const DateFilter& filter, std::function<void()> onTap,
                     QWidget* parent = nullptr);
    QString summaryText() const;
    BudgetCircleProgressWidget* gauge() const { return _gauge; }

private:
    QLabel* _summary = nullptr;
    BudgetCircleProgressWidget* _gauge = nullptr;
};

// One category budget row. A drag to the left (or a right click) reveals
// its edit and delete actions; a tap runs onTap, or closes the revealed
// actions first.
class BudgetCategoryWidget : public QWidget {
    Q_OBJECT
public:
    using BudgetCallback = std::function<void(const UserBudget&)>;
    using EditCallback = std::function<void(const UserBudget&, const std::optional<Category>&, double limit)>;

    BudgetCategoryWidget(const UserBudget& budget, bool lastRow, BudgetCallback onDelete, EditCallback onEdit,
                         BudgetCallback onTap, double slideFraction, QWidget* parent = nullptr);

    const UserBudget& budget() const { return _budget; }
    bool hasDivider() const { return _divider; }
    QString summaryText() const;
    bool actionsOpen() const { return _offset > 0; }
    void openActions();
    void closeActions();
    QPushButton* editButton() const { return _edit; }
    QPushButton* deleteButton() const { return _delete; }
    BudgetCircleProgressWidget* gauge() const { return _gauge; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    int _paneWidth() const;
    void _place();
    void _runEdit();
    void _runDelete();

    UserBudget _budget;
    bool _divider;
    BudgetCallback _onDelete, _onTap;
    EditCallback _onEdit;
    double _slideFraction;
    QWidget* _content = nullptr;
    QWidget* _pane = nullptr;
    QPushButton* _edit = nullptr;
    QPushButton* _delete = nullptr;
    QLabel* _summary = nullptr;
    BudgetCircleProgressWidget* _gauge = nullptr;
    int _offset = 0;
    std::optional<int> _pressX;
    int _pressOffset = 0;
    bool _dragging = false;
};

// The budget rules at the foot of the screen, until the user closes them
// for good.
class BudgetUserGuidePanel : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kShownKey = "show_budget_guide2";
    explicit BudgetUserGuidePanel(QWidget* parent = nullptr);
    bool isPanelShown() const { return _card && _card->isVisible(); }

private:
    void _close();
    QPointer<QWidget> _card;
};
