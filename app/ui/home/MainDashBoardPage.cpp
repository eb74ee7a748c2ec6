/*
 * Builds the wide dashboard column and the three total tiles at its top. Both widgets watch the
 * shared home data: a change makes the tiles rewrite their amounts and the page choose between the
 * busy indicator and the scrolling content. The charts and budget parts are created once with the
 * column and stay in place while hidden. The tile row gives its height through heightForWidth and
 * places its tiles in resizeEvent, with the same width division in both.
 */
#include "ui/home/MainDashBoardPage.h"

#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/base.h"
#include "ui/home/HomePageData.h"
#include "ui/home/HomeRoutes.h"
#include "ui/home/dashboard/BudgetCategoryCompareChart.h"
#include "ui/home/dashboard/BudgetCategoryListTableWidget.h"
#include "ui/home/dashboard/CategoryPieChartDashBoard.h"
#include "ui/home/dashboard/DailyBarChartDashBoard.h"
#include "ui/home/home_buttons.h"
#include "ui/home/home_standins.h"
#include "ui/home/month/BudgetCards.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/ActivityIndicator.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/TapArea.h"
#include "utils/money/money_format.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr double kTileRatio = 2.5;
constexpr int kTileSpacing = 12;

struct TileSpec {
    QString label;
    int billType;  // whose bill colour the tile takes
    HomeIcon icon;
};

}  // namespace

// Builds the tiles first and watches the data last, since _update writes into the amount labels
// made in the loop.
MainRangeSummaryDashBoard::MainRangeSummaryDashBoard(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("mainRangeSummary"));
    const auto& t = themeProvider().current();
    const TileSpec specs[3] = {{S::of().month_spend(), 0, HomeIcon::Stats},
                               {S::of().month_income(), 1, HomeIcon::Asset},
                               {S::of().month_balance(), 5, HomeIcon::Budget}};
    for (int i = 0; i < 3; ++i) {
        const QColor color = getBillColor(specs[i].billType);
        auto* tile = new TapArea(this);
        tile->setObjectName(QStringLiteral("summaryTile%1").arg(i));
        QColor tint = color;
        // A tenth of the bill colour goes behind the tile, the full colour behind the icon.
        tint.setAlphaF(0.1);
        auto* bg = new DecoratedBox(buildCardBg({.bgColor = tint}), tile);
        auto* tileLayout = new QHBoxLayout(tile);
        tileLayout->setContentsMargins(0, 0, 0, 0);
        tileLayout->addWidget(bg);
        auto* content = new QHBoxLayout(bg);
        content->setContentsMargins(12, 8, 12, 8);
        content->setSpacing(10);
        auto* iconCard = new DecoratedBox(buildCardBg({.bgColor = color, .cornerSize = 12}), bg);
        iconCard->setFixedSize(40, 40);
        auto* icon = new QLabel(iconCard);
        icon->setPixmap(homeIcon(specs[i].icon, Qt::white, 24).pixmap(24));
        // Centres the 24 pixel icon in the 40 pixel card: (40 - 24) / 2 = 8 on each side.
        icon->setGeometry(8, 8, 24, 24);
        content->addWidget(iconCard);
        auto* texts = new QVBoxLayout();
        texts->setSpacing(2);
        auto* label = new QLabel(specs[i].label, bg);
        // The caption grey fades on the tinted tile in the dark look.
        t.bodySmall.withColor(t.bodyMedium.color.value_or(t.scheme.onSurface)).applyTo(label);
        texts->addWidget(label);
        _amounts[i] = new QLabel(bg);
        _amounts[i]->setObjectName(QStringLiteral("summaryAmount%1").arg(i));
        t.bodyLarge.withSize(14).withWeight(QFont::Bold).applyTo(_amounts[i]);
        texts->addWidget(_amounts[i]);
        content->addLayout(texts, 1);
        tile->setOnTap([this] {
            // Read at the tap, not when the tile is built, so the page opens for the month loaded
            // by then.
            const MonthBillList& list = _data->monthList();
            gotoPage(this, HomeRoutes::instance().statPage(list.year, list.month));
        });
        _tiles[i] = tile;
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    _data = home_page::homeDataProvider().watch();
    _watch = std::make_unique<NotifierWatch>(*_data, [this] { _update(); }, _data);
    _update();
}

// Defined here because the header only declares NotifierWatch, and unique_ptr needs the full type
// to delete it.
MainRangeSummaryDashBoard::~MainRangeSummaryDashBoard() = default;

QStringList MainRangeSummaryDashBoard::amountTexts() const {
    QStringList out;
    for (QLabel* a : _amounts) out << a->text();
    return out;
}

void MainRangeSummaryDashBoard::_update() {
    const MonthBillList& list = _data->monthList();
    // Same order as the specs of the constructor, since the index i picks both the label and the
    // amount.
    const double values[3] = {list.totalSpend(), list.totalIncome(), list.getYuE()};
    for (int i = 0; i < 3; ++i) _amounts[i]->setText(date_utils::formatMoney(values[i]));
}

// The tiles keep their ratio through height for width: a height fixed from
// a resize would start another layout pass of the scroll area around them.
bool MainRangeSummaryDashBoard::hasHeightForWidth() const { return true; }

// The tiles are placed by hand: a layout of their own would answer the
// parent's height-for-width question in place of heightForWidth below (with
// no answer, as the tiles have none), and the row would get no height.
void MainRangeSummaryDashBoard::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // At a width of 601 this gives (601 - 24) / 3 = 192: two tiles of 192 and a last one of 193
    // starting at 408.
    const int tileWidth = (width() - 2 * kTileSpacing) / 3;
    for (int i = 0; i < 3; ++i) {
        const int x = i * (tileWidth + kTileSpacing);
        // The last tile takes what the division left over.
        const int w = i == 2 ? width() - x : tileWidth;
        _tiles[i]->setGeometry(x, 0, w, height());
    }
}

int MainRangeSummaryDashBoard::heightForWidth(int width) const {
    const int tileWidth = (width - 2 * kTileSpacing) / 3;
    // At 600 wide a tile is 192 and the row int(76.8) = 76 high. Below a tile width of 140 the
    // ratio would give less than 56, so the floor takes over and the tiles are no longer 2.5 to 1.
    return qMax(56, int(tileWidth / kTileRatio));
}

QSize MainRangeSummaryDashBoard::sizeHint() const { return {600, heightForWidth(600)}; }

MainDashBoardPage::MainDashBoardPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("dashboard"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    outer->addWidget(scroll, 1);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 12, 12, 0);
    column->setSpacing(12);
    column->addWidget(new MainRangeSummaryDashBoard(content));
    column->addWidget(new DailyBarChartDashBoard(content));
    column->addWidget(new CategoryPieChartDashBoard(content));
    // The budget card, the compare chart and the table read as one card.
    auto* budgets = new QVBoxLayout();
    budgets->setSpacing(0);
    budgets->addWidget(new BudgetEntryForPC(content));
    budgets->addWidget(new BudgetCategoryCompareChart(content));
    budgets->addWidget(new BudgetCategoryListTableWidget(content));
    column->addLayout(budgets);
    column->addWidget(new ResponsiveListFooter(false, content));
    column->addStretch(1);
    scroll->setWidget(content);
    // Has to come after setWidget, which switches the fill on by itself; set earlier it would be
    // undone.
    content->setAutoFillBackground(false);
    _scroll = scroll;
    _loading = new ActivityIndicator(this);
    _loading->setObjectName(QStringLiteral("dashboardLoading"));
    // Shares the outer layout with the scroll area. As _showLoading shows one of the two and a
    // hidden widget takes no room, the visible one gets the whole height.
    outer->addWidget(_loading, 1, Qt::AlignHCenter | Qt::AlignTop);
    _data = home_page::homeDataProvider().watch();
    // Needs _scroll and _loading set, as _showLoading uses both without a check. The direct call
    // after it shows the state the data is already in.
    _watch = std::make_unique<NotifierWatch>(*_data, [this] { _showLoading(); }, _data);
    _showLoading();
}

MainDashBoardPage::~MainDashBoardPage() = default;

void MainDashBoardPage::_showLoading() {
    const bool loaded = _data->isLoaded();
    _loading->setVisible(!loaded);
    _scroll->setVisible(loaded);
}
