/*
 * Shows the month's budgets as a grid of labels: a header, a row for each budget that is not a
 * total, then the total when there is one. A notification from the watched home data discards the
 * whole grid and builds a new one, so no cell is updated in place. The lines are not drawn one by
 * one: the widget paints a background that shows through the gaps between the filled cells.
 */
#include "ui/home/BudgetCategoryListTableWidget.h"

#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/home/HomePageData.h"
#include "ui/home/home_buttons.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "utils/money/money_format.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The header titles and the cells placed by addRow must both match this count.
constexpr int kColumns = 5;

// An unset colour keeps the theme's text colour, and an unset background becomes the card colour.
struct CellStyle {
    qreal size = 12;
    int weight = QFont::Normal;
    std::optional<QColor> color;
    std::optional<QColor> background;
};

// One cell: the text inset 12 left and right and 6 above and below.
QLabel* cell(QWidget* parent, const QString& text, Qt::Alignment align, const CellStyle& s) {
    const auto& t = themeProvider().current();
    auto* label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("budgetCell"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(align | Qt::AlignVCenter);
    label->setContentsMargins(12, 6, 12, 6);
    // The fill keeps the divider colour painted by the table widget to the gaps; without it that
    // colour would show behind the text as well.
    label->setAutoFillBackground(true);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, s.background.value_or(t.cardColor));
    label->setPalette(p);
    TextStyle style = t.bodyLarge.withSize(s.size).withWeight(s.weight);
    if (s.color) style = style.withColor(*s.color);
    style.applyTo(label);
    return label;
}

QString money(double value) { return date_utils::formatMoney(value); }

}  // namespace

BudgetCategoryListTableWidget::BudgetCategoryListTableWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("budgetCategoryTable"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _data = home_page::homeDataProvider().watch();
    _watch = std::make_unique<NotifierWatch>(*_data, [this] { _rebuild(); }, _data);
    // The first table is built directly, without waiting for a notification.
    _rebuild();
}

BudgetCategoryListTableWidget::~BudgetCategoryListTableWidget() = default;

void BudgetCategoryListTableWidget::_rebuild() {
    // The pointer is cleared before the early return below, so paintEvent and rowTexts find null
    // rather than a discarded table.
    discardLater(_table);
    _table = nullptr;
    const MonthBillList& list = _data->monthList();
    // No budgets: no room taken.
    setVisible(list.hasBudget());
    if (!list.hasBudget()) return;

    const auto& t = themeProvider().current();
    const QColor spend = getBillColor(0);
    _table = new QWidget(this);
    auto* grid = new QGridLayout(_table);
    // The one-pixel gaps show the divider colour painted behind: the lines.
    grid->setContentsMargins(1, 1, 1, 1);
    grid->setSpacing(1);
    const Qt::Alignment right = Qt::AlignRight;
    const CellStyle header{.size = 14, .weight = QFont::Bold, .background = t.dividerColor};
    // The table's own words read the same in every language.
    const QString titles[kColumns] = {"分类", "账单数", "预算", "实际支出", "差额"};
    for (int c = 0; c < kColumns; ++c)
        grid->addWidget(cell(_table, titles[c], c == 0 ? Qt::AlignHCenter : right, header), 0, c);

    int row = 1;
    auto addRow = [&](const UserBudget& b, const QString& name, CellStyle base) {
        const double diff = b.money - b.used;
        CellStyle diffStyle = base;
        // The negated test also catches zero and NaN: 500 budgeted with 500 used gives 0 and takes
        // the spend colour, while 499 used gives 1 and keeps the base colour.
        if (!(diff > 0)) diffStyle.color = spend;
        // Bold weight doubles as the mark of the total row, whose name is centred like the first
        // header cell; category names stay on the left.
        grid->addWidget(cell(_table, name, base.weight == QFont::Bold ? Qt::AlignHCenter : Qt::AlignLeft, base), row, 0);
        grid->addWidget(cell(_table, QString::number(b.count), right, base), row, 1);
        grid->addWidget(cell(_table, money(b.money), right, base), row, 2);
        grid->addWidget(cell(_table, money(b.used), right, base), row, 3);
        grid->addWidget(cell(_table, money(diff), right, diffStyle), row, 4);
        ++row;
    };
    // budgets is dereferenced without a check of its own and relies on the hasBudget test above.
    for (const UserBudget& b : list.budgets->budgets) {
        if (b.isTotal()) continue;
        const QString name = b.category && b.category->name ? *b.category->name : QStringLiteral("-");
        addRow(b, name, {});
    }
    // Added after the loop, so the total comes last wherever it stands in the list; a null pointer
    // means no total row.
    if (const UserBudget* total = list.budgets->getFullBudget()) {
        QColor faded = t.dividerColor;
        faded.setAlphaF(0.3);
        addRow(*total, S::of().budget_total(), {.weight = QFont::Bold, .background = faded});
    }
    layout()->addWidget(_table);
}

QList<QStringList> BudgetCategoryListTableWidget::rowTexts() const {
    QList<QStringList> rows;
    // Reads the texts back from the labels on display, header first; without a table the result is
    // empty.
    auto* grid = _table ? qobject_cast<QGridLayout*>(_table->layout()) : nullptr;
    if (!grid) return rows;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList texts;
        for (int c = 0; c < kColumns; ++c) {
            auto* item = grid->itemAtPosition(r, c);
            // A position without a label adds nothing, so its row comes back shorter instead of
            // holding a blank text.
            if (auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr) texts << label->text();
        }
        rows << texts;
    }
    return rows;
}

void BudgetCategoryListTableWidget::paintEvent(QPaintEvent*) {
    if (!_table) return;
    // The divider colour behind the cells, rounded by 12: lines and frame.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(themeProvider().current().dividerColor);
    p.drawRoundedRect(QRectF(rect()), 12, 12);
}
