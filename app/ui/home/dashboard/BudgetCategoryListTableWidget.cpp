/*
 * Shows the month's budgets as a grid of text labels over a background the grid widget paints
 * itself. redraw() empties the layout, builds the table anew and adds a header, one row per budget
 * and, if there is one, the total. It then tells the grid widget how many rows there are and
 * whether the last is the total; paintEvent() reads these two values and takes the positions of
 * fills and lines from the layout's cells.
 */
#include "ui/home/dashboard/BudgetCategoryListTableWidget.h"

#include "ui/base/base.h"
#include "ui/home/HomePageData.h"
#include "ui/theme/ThemeManager.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr qreal kCorner = 12;

// The table body: fills the header and total rows and draws the lines
// between all cells and around the table.
class BudgetTableGrid : public QWidget {
public:
    // `cells` is an out parameter: the layout made here is handed to the owner, which fills it,
    // while this widget keeps the same pointer for painting.
    BudgetTableGrid(QGridLayout*& cells, QWidget* parent) : QWidget(parent) {
        cells = new QGridLayout(this);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setSpacing(0);
        _cells = cells;
    }
    bool hasTotalRow = false;
    // Counted by the owner, because a QGridLayout does not lower its own row count when items are
    // taken out: after eight rows, a table of three would still report eight.
    int rows = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        if (rows == 0 || !_cells->itemAtPosition(0, 0)) return;
        const QColor line = themeProvider().current().dividerColor;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Moved in by half a pixel so that the one-pixel outline falls on whole pixels inside the
        // widget: a width of 200 runs from 0.5 to 199.5.
        const QRectF all = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const QPainterPath outline = roundedPath(all, buildRoundCorner({.size = kCorner}));
        p.setClipPath(outline);
        const QRect header = _cells->cellRect(0, 0);
        p.fillPath(roundedPath(QRectF(0, 0, width(), header.height()), buildRoundCorner({.onlyTop = true, .size = kCorner})),
                   line);
        if (hasTotalRow) {
            const QRect last = _cells->cellRect(rows - 1, 0);
            p.fillPath(roundedPath(QRectF(0, last.top(), width(), height() - last.top()),
                                   buildRoundCorner({.onlyTop = true, .size = kCorner})),
                       dashboard::withOpacity(line, 0.3));
        }
        // The clip follows the middle of the outline and would cut off the outer half of its
        // stroke, so it ends before the lines are drawn.
        p.setClipping(false);
        p.setPen(QPen(line, 1));
        // Lines run along the top of each row but the first, so four rows get three lines; the
        // columns below work the same way with their left edges.
        for (int r = 1; r < rows; ++r) {
            const qreal y = _cells->cellRect(r, 0).top() + 0.5;
            p.drawLine(QPointF(0, y), QPointF(width(), y));
        }
        for (int c = 1; c < _cells->columnCount(); ++c) {
            const qreal x = _cells->cellRect(0, c).left() + 0.5;
            p.drawLine(QPointF(x, 0), QPointF(x, height()));
        }
        p.setBrush(Qt::NoBrush);
        p.drawPath(outline);
    }

private:
    QGridLayout* _cells = nullptr;
};

}  // namespace

BudgetCategoryListTableWidget::BudgetCategoryListTableWidget(QWidget* parent)
    : HomeMonthCard(buildCardBgRoundBottom(), parent) {
    setObjectName(QStringLiteral("budgetCategoryListTable"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);
    _grid = new BudgetTableGrid(_cells, this);
    column->addWidget(_grid);
    watchHomeData();
}

QList<QStringList> BudgetCategoryListTableWidget::cellTexts() const {
    QList<QStringList> out;
    // Bounded by the painted row count, which is 0 while there are no budgets. The cast to QLabel
    // relies on _addRow() being the one place that fills cells.
    for (int r = 0; r < static_cast<BudgetTableGrid*>(_grid)->rows; ++r) {
        QStringList row;
        for (int c = 0; c < _cells->columnCount(); ++c)
            if (auto* item = _cells->itemAtPosition(r, c)) row << static_cast<QLabel*>(item->widget())->text();
        if (!row.isEmpty()) out << row;
    }
    return out;
}

void BudgetCategoryListTableWidget::_addRow(int row, const QStringList& texts, const TextStyle& style,
                                            std::optional<QColor> diffColor) {
    for (int c = 0; c < texts.size(); ++c) {
        auto* cell = new QLabel(texts[c], _grid);
        cell->setContentsMargins(12, 6, 12, 6);
        cell->setAlignment((c == 0 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter);
        // The special colour goes to the last text only: of five texts, the one in column 4.
        const bool isDiff = c == texts.size() - 1 && diffColor;
        (isDiff ? style.withColor(*diffColor) : style).applyTo(cell);
        _cells->addWidget(cell, row, c);
    }
}

void BudgetCategoryListTableWidget::redraw() {
    // A layout item does not own its widget, so the label is deleted separately; otherwise old
    // texts would stay on the grid under the new ones.
    while (QLayoutItem* item = _cells->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const MonthBillList& list = homeData().monthList();
    setVisible(list.hasBudget());
    // Set to 0 before the early return below, so a month without budgets paints nothing;
    // hasTotalRow may then keep its old value, since paintEvent() leaves before reading it.
    static_cast<BudgetTableGrid*>(_grid)->rows = 0;
    _table = list.hasBudget() ? dashboard::buildBudgetTable(list.budgets->budgets) : dashboard::BudgetTable{};
    if (!list.hasBudget()) return;
    const auto& t = themeProvider().current();
    const TextStyle body = t.bodyLarge.withSize(12).withWeight(QFont::Normal);
    const QColor spendColor = getBillColor(0);
    auto diffColorOf = [&](const dashboard::BudgetTableRow& r) {
        return r.diffInSpendColor ? std::optional<QColor>(spendColor) : std::nullopt;
    };
    _addRow(0, dashboard::budgetTableHeader(), t.bodyLarge.withSize(14).withWeight(QFont::Bold), std::nullopt);
    int row = 1;
    for (const auto& r : _table.rows)
        _addRow(row++, {r.name, r.count, r.limit, r.used, r.diff}, body, diffColorOf(r));
    if (_table.total) {
        const auto& r = *_table.total;
        _addRow(row, {r.name, r.count, r.limit, r.used, r.diff}, body.withWeight(QFont::Bold), diffColorOf(r));
    }
    auto* grid = static_cast<BudgetTableGrid*>(_grid);
    grid->hasTotalRow = _table.total.has_value();
    // `row` is the next free row after the budgets. Three budgets leave it at 4: the total then
    // sits in row 4 and the count is 5, while without a total the count is 4.
    grid->rows = row + (_table.total ? 1 : 0);
    // The two values are plain fields, so the repaint has to be asked for.
    _grid->update();
}
