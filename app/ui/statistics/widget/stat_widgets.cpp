/*
 * Draws the figures of the statistics: the summary card, the period title, and the models and
 * delegates of the day, month and category lists. A TimeRangeStatistics is turned into cell
 * descriptions or model rows, and widgets and delegates show those. Kind 1 means income, and the
 * other kind spending, in colours, totals and values alike. The period and filters live in the
 * shared StatFilterState: the title writes the period through applyPeriod(), and the cells' sheets
 * read the filters when tapped. The table's heading and rows take their columns from one function,
 * so they line up at equal widths.
 */
#include "ui/statistics/widget/stat_widgets.h"

#include "bean/Bill.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/baoxiao/BxManagePage.h"
#include "ui/bill/list/BillListByBillFlag.h"
#include "ui/bill/list/BillListByRefundIncome.h"
#include "ui/bill/list/BillListByTransfeeSheet.h"
#include "ui/bill/list/BillListByTypeSheet.h"
#include "ui/category/category_item.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/statistics/StatRoutes.h"
#include "ui/statistics/stat_filter/StatFilterState.h"
#include "ui/theme/FocusFrame.h"
#include "ui/theme/ThemeManager.h"
#include "utils/DeviceUtils.h"
#include "utils/functions.h"
#include "utils/money/CurrencyHelper.h"
#include "utils/money/Decimal.h"
#include "utils/money/money_format.h"
#include "utils/platform_utils.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace stat_widgets {

namespace {
// Rows get their colours by position, so reordering an entry recolours the lists. The lengths may
// change freely, because the lookup wraps at size().
constexpr std::array<QRgb, 11> kSpendPalette = {0xFFFD663F, 0xFFFDA93D, 0xFF28C384, 0xFF92D66B,
                                                0xFF448AFF, 0xFF03A9F4, 0xFF00BFA5, 0xFF80CBC4,
                                                0xFF8C9EFF, 0xFFB388FF, 0xFFFC65D5};
constexpr std::array<QRgb, 13> kIncomePalette = {0xFF00C853, 0xFF0091EA, 0xFF00BFA5, 0xFFFF7043, 0xFFFFAB00,
                                                 0xFF00B0FF, 0xFF00BFA5, 0xFF42A5F5, 0xFF5C6BC0, 0xFF7E57C2,
                                                 0xFFFF80AB, 0xFF8C9EFF, 0xFF607D8B};
}  // namespace

// Maps a row to a colour and starts over after the last one: spending has 11 colours, so row 12
// takes the entry at 1. A negative index counts as 0, which also keeps the cast to size_t from
// producing a huge number.
QColor categoryColor(int kind, int index) {
    const int i = index < 0 ? 0 : index;
    if (kind == 1) return QColor::fromRgba(kIncomePalette[size_t(i) % kIncomePalette.size()]);
    return QColor::fromRgba(kSpendPalette[size_t(i) % kSpendPalette.size()]);
}

// Turns a value into a percentage text and a bar length. For 50 of 400 the ratio is 0.125, giving
// 12.5 percent and a bar of 0.125. A total of zero or less gives ratio 0 instead of a division by
// zero. The bar has no upper limit here, so whoever draws it must clamp it.
CategoryShare categoryShare(double value, double total) {
    const double ratio = total > 0 ? value / total : 0;
    CategoryShare share;
    if (ratio >= 0.02) {
        // Locale-free, and at least one decimal: 12.5, 50.0.
        QString number = QString::number(date_utils::formatDouble(ratio * 100));
        // A whole number prints without a point, so a ratio of 0.5 gives 50 and needs the added
        // decimal. The space put in front below separates the text from the name drawn before it.
        if (!number.contains(QLatin1Char('.'))) number += QStringLiteral(".0");
        share.percent = QLatin1Char(' ') + number + QLatin1Char('%');
    } else {
        share.percent = QStringLiteral(" <2%");
    }
    // A share under 0.005, zero included, is drawn as a hundredth of the track, so the row still
    // shows a trace of its colour.
    share.bar = ratio < 0.005 ? 0.01 : ratio;
    return share;
}

// A missing amount is shown as zero, so callers can pass the optional totals as they are.
QString statMoney(std::optional<double> amount) {
    date_utils::MoneyTextOptions o;
    o.currencySign = CurrencyHelper::getCommonCurrencySign();
    return date_utils::formatMoney(amount.value_or(0.0), o);
}

}  // namespace stat_widgets

// ---------------------------------------------------------------- cells

StatTopItemsCellWidget::StatTopItemsCellWidget(const QString& title, const QString& value, std::function<void()> onTap,
                                               QWidget* parent)
    : TapArea(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(4, 4, 4, 4);
    col->setSpacing(2);
    col->addStretch(1);
    _title = new QLabel(title, this);
    _title->setObjectName(QStringLiteral("statCellTitle"));
    _title->setAlignment(Qt::AlignCenter);
    TextStyle small = theme().bodySmall;
    small.applyTo(_title);
    _value = new QLabel(value, this);
    _value->setObjectName(QStringLiteral("statCellValue"));
    _value->setAlignment(Qt::AlignCenter);
    buildMoneyBoldText().withoutColor().applyTo(_value);
    col->addWidget(_title);
    col->addWidget(_value);
    col->addStretch(1);
    // Sets the texts a second time, but this call is what installs the tap action and the cursor,
    // with the same code that later updates use.
    setContent(title, value, std::move(onTap));
}

// Lets a cell be reused for new figures. The disconnect drops each receiver of tapped, including
// one connected from outside the cell, so such a connection would have to be made again after this
// call.
void StatTopItemsCellWidget::setContent(const QString& title, const QString& value, std::function<void()> onTap) {
    _title->setText(title);
    _value->setText(value);
    // Has to be read before the move below, as a moved-from std::function is in an unspecified
    // state.
    _tappable = bool(onTap);
    // The tap area adds actions; the cell's one action is replaced.
    QObject::disconnect(this, &TapArea::tapped, nullptr, nullptr);
    setOnTap(std::move(onTap));
    if (_tappable) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
    update();
}

// The card behind the texts marks cells that react to a tap; the others stay flat. The inset by
// half a pixel puts the border on pixel centres, and the base class paints afterwards, on top of
// the card.
void StatTopItemsCellWidget::paintEvent(QPaintEvent* e) {
    if (_tappable) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        BoxDecoration bg = buildOptionBg();
        bg.color = theme().cardColor;
        bg.border = buildDivider();
        bg.paint(p, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    TapArea::paintEvent(e);
}

// ---------------------------------------------------------------- summary

StatTopItemsWidget::StatTopItemsWidget(StatFilterState* filters, TimeRangeStatistics statistics, QWidget* parent)
    : DecoratedBox(buildCardBg(), parent), _filters(filters), _statistics(std::move(statistics)) {
    setObjectName(QStringLiteral("statTopItems"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 12, 12, 8);
    col->setSpacing(8);
    auto* title = new QLabel(S::of().stat_title_preview(), this);
    title->setObjectName(QStringLiteral("statTopTitle"));
    title->setAlignment(Qt::AlignCenter);
    theme().titleLarge.withoutColor().applyTo(title);
    col->addWidget(title);
    _grid = new QGridLayout();
    _grid->setSpacing(6);
    col->addLayout(_grid);
    auto* arrow = new QToolButton(this);
    arrow->setObjectName(QStringLiteral("statTopCollapse"));
    arrow->setAutoRaise(true);
    arrow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    arrow->setFixedHeight(24);
    // Collapsing changes the arrangement alone, so the figures are not computed again.
    QObject::connect(arrow, &QToolButton::clicked, this, [this] {
        _collapsed = !_collapsed;
        _layoutCells();
    });
    // Must be set before _rebuild(), which ends in _layoutCells() and uses the arrow there.
    _arrow = arrow;
    col->addWidget(_arrow);
    _rebuild();
}

// Takes a copy, because later rebuilds and the share entry read _statistics and not the caller's
// object.
void StatTopItemsWidget::refresh(const TimeRangeStatistics& statistics) {
    _statistics = statistics;
    _rebuild();
}

// Describes the cells in display order. The first four are there whatever the figures are, and a
// collapsed card shows just these. A cell's name is its identity between two rebuilds, so names
// must be unique and stay the same.
QList<StatTopItemsWidget::CellSpec> StatTopItemsWidget::_specs() {
    using stat_widgets::statMoney;
    const TimeRangeStatistics& s = _statistics;
    // Spending includes the transfer fees, and income includes two further kinds of receipts: 100
    // spent plus a fee of 2 shows 102. CategoryStatModel::setRows() forms its totals in the same
    // way, so change both together or the percentages will no longer refer to the figures shown
    // here.
    const double spend = Decimal::add(s.totalspend.value_or(0), s.totaltransfee);
    const double income = Decimal::add(Decimal::add(s.totalincome.value_or(0), s.totalbaoxiaoincome), s.refundincome);
    const QString nl = QStringLiteral("\n");
    const QString colon = QStringLiteral(": ");
    StatFilterState* f = _filters;
    QWidget* self = this;
    // Makes a tap action for one bill type. Title and type are copied into it, while the filters
    // are read through the pointer at the time of the tap.
    auto typeSheet = [self, f](QString title, qint64 type) {
        return [self, f, title, type] {
            showSheet(self, [&](QWidget*) -> QWidget* {
                return new BillListByTypeSheet(title, type, f->date, f->books, f->members);
            });
        };
    };

    QList<CellSpec> cells;
    CellSpec spendCell{QStringLiteral("spend"), S::of().spend(), spend, {}};
    // Without a fee the total equals the pure spending and there is nothing to break down, so the
    // cell gets no action and is drawn flat.
    if (s.totaltransfee > 0) {
        const QString tips = S::of().total_spend() + colon + statMoney(spend) + nl + S::of().total_pure_spend() +
                             colon + statMoney(s.totalspend) + nl + S::of().fee() + colon + statMoney(s.totaltransfee);
        spendCell.onTap = [this, tips] { _showTips(tips); };
    }
    cells << spendCell;
    CellSpec incomeCell{QStringLiteral("income"), S::of().income(), income, {}};
    if (s.totalbaoxiaoincome > 0) {
        const QString tips = S::of().total_income() + colon + statMoney(income) + nl + S::of().total_pure_income() +
                             colon + statMoney(s.totalincome) + nl + S::of().baoxiao_income() + colon +
                             statMoney(s.totalbaoxiaoincome);
        incomeCell.onTap = [this, tips] { _showTips(tips); };
    }
    cells << incomeCell;
    // The tip prints income - spend = balance, so its equation holds only while totalShengyu()
    // counts the same parts as the two sums above.
    const double balance = s.totalShengyu();
    const QString balanceTips = S::of().total_income() + colon + statMoney(income) + nl + S::of().total_spend() +
                                colon + statMoney(spend) + nl + S::of().balance() + colon + statMoney(income) +
                                QStringLiteral(" - ") + statMoney(spend) + QStringLiteral(" = ") + statMoney(balance);
    cells << CellSpec{QStringLiteral("balance"), S::of().balance(), balance, [this, balanceTips] {
                          _showTips(balanceTips);
                      }};
    // A year is averaged by month; a month, a range or all time by day.
    const bool yearly = _filters->date.isYearMode();
    cells << CellSpec{QStringLiteral("average"), yearly ? QStringLiteral("月均支出") : QStringLiteral("日均支出"),
                      yearly ? s.monthaveragespend.value_or(0) : s.dayaveragespend.value_or(0), {}};

    // Drops a cell whose condition is false, which keeps the order of the calls below as the order
    // on the card.
    auto optional = [&cells](CellSpec cell, bool shown) {
        if (shown) cells << std::move(cell);
    };
    optional({QStringLiteral("transfer"), S::of().tranfser(), s.totaltransfer,
              typeSheet(S::of().tranfser(), Bill::TYPE_TRANSFER)},
             s.totaltransfer > 0);
    // The repayments' list carries their own name, not the transfers'.
    optional({QStringLiteral("repay"), S::of().credit_huankuan(), s.totalcredithuankuan,
              typeSheet(S::of().credit_huankuan(), Bill::TYPE_REPAY)},
             s.totalcredithuankuan > 0);
    optional({QStringLiteral("baoxiao"), S::of().baoxiao(), s.totalbaoxiao,
              [self] { gotoPage(self, new BxManagePage(0)); }},
             s.totalbaoxiao > 0);
    optional({QStringLiteral("baoxiaoIncome"), S::of().baoxiao_income(), s.totalbaoxiaoincome,
              [self] { gotoPage(self, new BxManagePage(1)); }},
             s.totalbaoxiaoincome > 0);
    // One sheet serves both the fee cell and the coupon cell, told apart by this flag.
    auto feeSheet = [self, f](bool isFee) {
        return [self, f, isFee] {
            showSheet(self, [&](QWidget*) -> QWidget* {
                return new BillListByTransfeeSheet(f->date, f->books, f->members, isFee);
            });
        };
    };
    optional({QStringLiteral("fee"), S::of().fee(), s.totaltransfee, feeSheet(true)}, s.totaltransfee > 0);
    optional({QStringLiteral("coupon"), S::of().coupon_short(), s.totalcoupon, feeSheet(false)}, s.totalcoupon > 0);
    optional({QStringLiteral("refund"), S::of().refund_title(), s.totalrefund,
              typeSheet(S::of().refund_title_records(), Bill::TYPE_REFUND)},
             s.totalrefund > 0);
    optional({QStringLiteral("refundIncome"), S::of().refund_income_title(), s.refundincome,
              [self, f] {
                  showSheet(self, [&](QWidget*) -> QWidget* {
                      return new BillListByRefundIncome(S::of().refund_income_title(), f->date, f->books,
                                                        f->members);
                  });
              }},
             s.refundincome > 0);
    // Tested against zero and not for being positive, so a negative sum keeps its cell as well.
    const double flag = s.totalflag.value_or(0);
    optional({QStringLiteral("flag"), S::of().bill_flag_both_short(), flag,
              [self, f] {
                  showSheet(self, [&](QWidget*) -> QWidget* {
                      return new BillListByBillFlag(S::of().bill_flag_both(), S::of().bill_flag_list_hint(), f->date,
                                                    f->books, f->members);
                  });
              }},
             flag != 0);
    return cells;
}

// Matches new descriptions to existing cells by object name. A match leaves _cells and joins the
// new list in the new order, a name without a match gets a new widget, and what is left in _cells
// at the end has no description any more and is removed. If the transfers drop to zero, for
// example, that one cell goes and the others stay.
void StatTopItemsWidget::_rebuild() {
    const QList<CellSpec> specs = _specs();
    // The cells that stay keep their widgets; only their figures change.
    QList<StatTopItemsCellWidget*> cells;
    for (const CellSpec& spec : specs) {
        const QString name = QStringLiteral("statCell_") + spec.name;
        const QString value = stat_widgets::statMoney(spec.value);
        StatTopItemsCellWidget* cell = nullptr;
        for (auto* old : _cells) {
            if (old->objectName() == name) cell = old;
        }
        if (cell) {
            // Taken out so that the clean-up loop below does not delete a cell that is still in
            // use.
            _cells.removeOne(cell);
            cell->setContent(spec.title, value, spec.onTap);
        } else {
            cell = new StatTopItemsCellWidget(spec.title, value, spec.onTap, this);
            cell->setObjectName(name);
        }
        cells << cell;
    }
    for (auto* gone : _cells) {
        // Hidden at once, because deleteLater() leaves the widget in place until the event loop
        // runs again.
        gone->hide();
        gone->deleteLater();
    }
    _cells = cells;
    if (_shareEntry) _shareEntry->deleteLater();
    // The entry is built for one period and one set of figures, so it is replaced and not updated.
    // Adding it at the end of the layout puts it below the arrow.
    _shareEntry = StatRoutes::instance().shareCardEntry(this, _filters->date, _statistics, _filters->books);
    _shareEntry->setObjectName(QStringLiteral("statShareEntry"));
    layout()->addWidget(_shareEntry);
    _columns = 0;
    _layoutCells();
}

// The tablet test comes first: up to four cells form two rows of two, and more cells use four
// columns. Other devices have a fixed number, four on a desktop and two elsewhere.
int StatTopItemsWidget::_columnsFor(int cellCount) const {
    if (Responsive::isTablet(this)) return cellCount <= 4 ? 2 : 4;
    return Responsive::isDesktop(this) ? 4 : 2;
}

// Places the existing cells again. Deleting what takeAt() returns frees the layout item and not
// the cell in it, so the widgets survive. It relies on _cells and _arrow being set, and runs after
// a rebuild, a collapse or a change of width.
void StatTopItemsWidget::_layoutCells() {
    while (_grid->count() > 0) delete _grid->takeAt(0);
    const int total = int(_cells.size());
    _columns = _columnsFor(total);
    double ratio = 3.0;
    // The ratio is width to height, so a smaller one makes taller cells: 120 wide gives 48 high at
    // 2.5 and 80 high at 1.5.
    if (Responsive::isTablet(this) && total > 4) {
        const QSizeF win = Responsive::windowSize(this);
        ratio = DeviceUtils::isLandscapeScreen(win.toSize()) ? 2.5 : 1.5;
    }
    const int shown = _collapsed ? std::min(total, 4) : total;
    // 24 is the card's left and right margin together. On a phone 360 wide, 336 remain; two
    // columns with a gap of 6 are 165 each, and a ratio of 3 makes them 55 high. The lower limits
    // keep a card that has no real width yet from getting unusable cells.
    const int available = std::max(100, width() - 24);
    const int cellWidth = (available - (_columns - 1) * _grid->horizontalSpacing()) / _columns;
    const int cellHeight = std::max(48, int(cellWidth / ratio));
    for (int i = 0; i < total; ++i) {
        StatTopItemsCellWidget* cell = _cells.at(i);
        if (i < shown) {
            cell->setFixedHeight(cellHeight);
            _grid->addWidget(cell, i / _columns, i % _columns);
            cell->show();
        } else {
            // Cells beyond the first four are hidden and kept, so expanding shows them again
            // without a rebuild.
            cell->hide();
        }
    }
    // QGridLayout remembers stretch from an earlier pass. Going from four columns to two, the
    // unused ones must be set back to 0, or they would still take half of the width.
    for (int c = 0; c < 4; ++c) _grid->setColumnStretch(c, c < _columns ? 1 : 0);
    _arrow->setVisible(total > 4);
    static_cast<QToolButton*>(_arrow)->setArrowType(_collapsed ? Qt::DownArrow : Qt::UpArrow);
}

// Reacts to the width alone. _layoutCells() sets the cells' heights and so changes the card's own
// height; answering that too would run the layout again for its own effect.
void StatTopItemsWidget::resizeEvent(QResizeEvent* e) {
    DecoratedBox::resizeEvent(e);
    if (e->oldSize().width() != e->size().width()) _layoutCells();
}

void StatTopItemsWidget::_showTips(const QString& text) {
    platform_utils::DialogReactOptions o;
    o.barrierDismissible = true;
    // The text is for information, so there is one button, labelled as close, and a tap beside the
    // dialog dismisses it too.
    o.withCancel = false;
    o.confirmText = S::of().common_close();
    platform_utils::showDialogReact(this, S::of().common_tips(), text, o);
}

// ---------------------------------------------------------------- title

StatTitleWidget2::StatTitleWidget2(StatFilterState* filters, QWidget* parent) : QWidget(parent), _filters(filters) {
    setObjectName(QStringLiteral("statTitle"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    _rebuild();
    // The title follows the shared state, so a period chosen elsewhere shows here as well.
    QObject::connect(_filters, &StatFilterState::refreshChanged, this, [this] { _rebuild(); });
}

void StatTitleWidget2::_rebuild() {
    // The old picker may be the one whose callback led here, so its deletion waits for the event
    // loop.
    if (_picker) _picker->deleteLater();
    _picker = new DatePickerTitleWidget(_filters->date, [this](const DateFilter& chosen) {
        _change(chosen.year, chosen.month);
    }, this);
    _picker->setObjectName(QStringLiteral("statTitlePicker"));
    layout()->addWidget(_picker);
}

// Passes the choice on at once, without the minimum interval that StatDateFilterPickWidget keeps
// between two changes.
void StatTitleWidget2::_change(int year, int month) { _filters->applyPeriod(year, month); }

// ---------------------------------------------------------------- table heads

CommonStatHeaderWidget::CommonStatHeaderWidget(const QString& title, QWidget* parent) : QLabel(title, parent) {
    setAlignment(Qt::AlignCenter);
    QFont f = font();
    f.setWeight(QFont::Bold);
    setFont(f);
}

namespace {

// The four columns of the tables: 2 : 3 : 3 : 3 of the width.
std::array<QRect, 4> statTableColumns(const QRect& r) {
    // 24 is the margin of 12 on both sides. For a width of 360, inner is 336 and unit 30, so the
    // first three columns are 60, 90 and 90 wide.
    const int inner = r.width() - 24;
    const int unit = inner / 11;
    std::array<QRect, 4> cols;
    int x = r.left() + 12;
    for (int i = 0; i < 4; ++i) {
        // The last column runs to the right margin and takes up what the division by 11 left over:
        // in the same example it is 95 and not 90, as QRect::right() is the last pixel, 359.
        const int w = i == 0 ? unit * 2 : (i == 3 ? r.right() - 12 - x : unit * 3);
        cols[size_t(i)] = QRect(x, r.top(), w, r.height());
        x += w;
    }
    return cols;
}

// The line of column names above the rows. It has to be as wide as the rows below it, because both
// compute their columns from their own rectangle.
class StatColumnHeads : public QWidget {
public:
    StatColumnHeads(QString first, QWidget* parent) : QWidget(parent), _first(std::move(first)) { setFixedHeight(36); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const ThemeData& t = theme();
        p.setPen(QPen(t.dividerColor, 0.5));
        // Half the pen's width away from the edge, so that the thin line lies fully inside the
        // widget.
        p.drawLine(QPointF(0, 0.25), QPointF(width(), 0.25));
        p.drawLine(QPointF(0, height() - 0.25), QPointF(width(), height() - 0.25));
        QFont f = font();
        f.setWeight(QFont::Bold);
        p.setFont(f);
        p.setPen(palette().color(QPalette::WindowText));
        const auto cols = statTableColumns(rect());
        // This order is shared with StatDetailRowDelegate::paint(), which draws income, spending
        // and balance into the same columns.
        const QStringList texts = {_first, S::of().income(), S::of().spend(), S::of().balance()};
        for (int i = 0; i < 4; ++i) {
            p.drawText(cols[size_t(i)], Qt::AlignVCenter | (i == 0 ? Qt::AlignHCenter : Qt::AlignRight), texts[i]);
        }
    }

private:
    QString _first;
};

}  // namespace

DailyStatDetailHeaderLayout::DailyStatDetailHeaderLayout(const QString& title, const std::optional<QString>& subtitle,
                                                         const QString& firstColumn, QWidget* parent)
    : DecoratedBox(buildCardBgRoundTop(), parent) {
    auto* col = new QVBoxLayout(this);
    // No margin at the sides or the bottom, so the heads' lines span the card and the first row
    // can follow directly.
    col->setContentsMargins(0, 12, 0, 0);
    col->setSpacing(6);
    auto* head = new CommonStatHeaderWidget(title, this);
    head->setObjectName(QStringLiteral("statTableTitle"));
    col->addWidget(head);
    if (subtitle) {
        auto* sub = new QLabel(*subtitle, this);
        sub->setObjectName(QStringLiteral("statTableSubtitle"));
        sub->setAlignment(Qt::AlignCenter);
        buildHintTextStyle().applyTo(sub);
        col->addWidget(sub);
    }
    col->addWidget(new StatColumnHeads(firstColumn, this));
}

// ---------------------------------------------------------------- table rows

void StatTableModel::setRows(QList<StatTableRow> rows) {
    // The reset tells the views that their old indexes are void. The rows may change only between
    // the two calls.
    beginResetModel();
    _rows = std::move(rows);
    endResetModel();
}

// The list is flat, so a valid parent, which would be a row, has no children.
int StatTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

QVariant StatTableModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size()) return {};
    const StatTableRow& r = _rows.at(index.row());
    switch (role) {
        case Qt::DisplayRole:
            // Gives a row as one line of text, for whoever reads the model without the delegate.
            // The delegate takes the numbers from rows() and does not use this text.
            return QStringList{r.title, date_utils::formatMoney(r.income), date_utils::formatMoney(r.spend),
                               balanceText(r.balance)}
                .join(QLatin1Char(' '));
        case LastRole:
            // An average row closes the card even if it is not the last one.
            return index.row() == _rows.size() - 1 || r.average;
        default:
            return {};
    }
}

// Adds a plus sign to gains. Zero and losses stay as formatMoney() returns them.
QString StatTableModel::balanceText(double balance) {
    const QString text = date_utils::formatMoney(balance);
    return balance > 0 ? QLatin1Char('+') + text : text;
}

// One row per day, in the order of the statistics. The values after the balance go by position:
// not an average, tappable, and the day's own time, or 0 if it has none.
QList<StatTableRow> StatTableModel::dayRows(const TimeRangeStatistics& s) {
    QList<StatTableRow> rows;
    for (int i = 0; i < s.getDayStatCount(); ++i) {
        const DayStat& d = s.getDayStat(i);
        rows << StatTableRow{d.date.value_or(QString()), d.getValue(1), d.getValue(0), d.getJieYu(), false, true,
                             d.datetime.value_or(0)};
    }
    return rows;
}

// Month rows are not tappable and carry no time. The average among them takes a translated word as
// its title in place of its own.
QList<StatTableRow> StatTableModel::monthRows(const TimeRangeStatistics& s) {
    QList<StatTableRow> rows;
    for (int i = 0; i < s.getMonthStatCount(); ++i) {
        const MonthStat& m = s.getMonthStat(i);
        rows << StatTableRow{m.isaverage ? S::of().average() : m.title.value_or(QString()), m.getValue(1),
                             m.getValue(0), m.getJieYu(), m.isaverage, false, 0};
    }
    return rows;
}

namespace {

// A row's card surface: a bottom line between rows, rounded bottom corners
// on the row that closes the card.
void paintStatRowSurface(QPainter& p, const QRect& r, bool closing) {
    const ThemeData& t = theme();
    if (closing) {
        BoxDecoration bg;
        bg.color = t.cardColor;
        bg.radii = buildRoundCorner(RoundCornerOptions{false, true, false, false, 8});
        bg.paint(p, r);
    } else {
        p.fillRect(r, t.cardColor);
        p.setPen(QPen(t.dividerColor, 0.5));
        p.drawLine(QPointF(r.left(), r.bottom() + 0.75), QPointF(r.right() + 1, r.bottom() + 0.75));
    }
}

}  // namespace

// Paints from the back to the front: surface, hover tint, texts, focus frame. With a model of
// another type it paints nothing, since the numbers come from StatTableModel's rows and not from
// roles.
void StatDetailRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const auto* model = qobject_cast<const StatTableModel*>(index.model());
    if (!model) return;
    const StatTableRow& r = model->rows().at(index.row());
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    paintStatRowSurface(p, option.rect, index.data(StatTableModel::LastRole).toBool());
    if (option.state & QStyle::State_MouseOver && r.tappable) {
        // Leaves out the last pixel row, so the tint does not cover the line between two rows.
        p.fillRect(option.rect.adjusted(0, 0, 0, -1), withAlpha(theme().hintColor, 0.08));
    }
    const auto cols = statTableColumns(option.rect);
    p.setFont(option.font);
    const QColor text = option.palette.color(QPalette::WindowText);
    p.setPen(text);
    p.drawText(cols[0], Qt::AlignCenter, r.title);
    p.drawText(cols[1], Qt::AlignVCenter | Qt::AlignRight, date_utils::formatMoney(r.income));
    p.drawText(cols[2], Qt::AlignVCenter | Qt::AlignRight, date_utils::formatMoney(r.spend));
    // A balance above zero takes the colour of kind 1; zero and below take that of kind 0.
    p.setPen(getBillColor(r.balance > 0 ? 1 : 0));
    p.drawText(cols[3], Qt::AlignVCenter | Qt::AlignRight, StatTableModel::balanceText(r.balance));
    if (option.state & QStyle::State_HasFocus) FocusFrame::paint(p, option.rect);
    p.restore();
}

QSize StatDetailRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    // The height leaves 12 above and below the text, so a font 16 high gives a row of 40.
    return QSize(200, QFontMetrics(option.font).height() + 24);
}

// ---------------------------------------------------------------- category rows

void CategoryStatModel::setRows(const TimeRangeStatistics& s, int kind) {
    beginResetModel();
    _kind = kind;
    _rows.clear();
    // Values and colour offset can be left from the other setRows(). Cleared, they make _valueAt()
    // use the rows' own values and let the colours start at the first one.
    _values.clear();
    _colorOffset = 0;
    for (int i = 0; i < s.getCateStatCount(kind); ++i) _rows << s.getCateStat(kind, i);
    // Matches the income and spending figures of the summary card, so a category's percentage is
    // its part of the amount shown there.
    _total = kind == 1 ? Decimal::add(Decimal::add(s.totalincome.value_or(0), s.totalbaoxiaoincome), s.refundincome)
                       : Decimal::add(s.totalspend.value_or(0), s.totaltransfee);
    endResetModel();
}

// For lists whose caller works out the values and the total itself. values belongs to rows by
// position, and a row beyond its end uses its own value. colorOffset shifts the colours: with 3,
// the first row takes the fourth colour.
void CategoryStatModel::setRows(QList<CategoryStat> rows, QList<double> values, int kind, double total,
                                int colorOffset) {
    beginResetModel();
    _rows = std::move(rows);
    _values = std::move(values);
    _kind = kind;
    _total = total;
    _colorOffset = colorOffset;
    endResetModel();
}

// i must be a valid row; just the lookup in _values is tested.
double CategoryStatModel::_valueAt(int i) const { return i < _values.size() ? _values.at(i) : _rows.at(i).getValue(); }

int CategoryStatModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(_rows.size()); }

// Shares and colours are computed on request from the row's value, _total and the row number, so
// nothing has to be kept in step with the rows.
QVariant CategoryStatModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= _rows.size()) return {};
    const CategoryStat& r = _rows.at(index.row());
    const double value = _valueAt(index.row());
    switch (role) {
        case Qt::DisplayRole: {
            if (!r.category) return QStringLiteral("出错了");
            return QStringList{r.category->name.value_or(QString()),
                               stat_widgets::categoryShare(value, _total).percent.trimmed(),
                               stat_widgets::statMoney(value)}
                .join(QLatin1Char(' '));
        }
        case ValueRole:
            return value;
        case BarRole:
            return stat_widgets::categoryShare(value, _total).bar;
        case PercentRole:
            return stat_widgets::categoryShare(value, _total).percent;
        case ColorRole:
            return stat_widgets::categoryColor(_kind, index.row() + _colorOffset);
        case LastRole:
            return index.row() == _rows.size() - 1;
        case SubRole:
            return r.hasSubList();
        default:
            return {};
    }
}

// Places an icon at the left, name, percentage and amount above the middle, and the share's bar
// below it. Figures and colour come through the model's roles, while the category itself is read
// from the row.
void CategoryStatDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    const auto* model = qobject_cast<const CategoryStatModel*>(index.model());
    if (!model) return;
    const CategoryStat& row = model->row(index.row());
    QPainter& p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const bool last = index.data(CategoryStatModel::LastRole).toBool();
    const ThemeData& t = theme();
    if (last) {
        BoxDecoration bg = buildCardBgRoundBottom();
        bg.color = t.cardColor;
        bg.paint(p, option.rect);
    } else {
        p.fillRect(option.rect, t.cardColor);
    }
    if (option.state & QStyle::State_MouseOver) {
        p.fillRect(option.rect.adjusted(0, 0, 0, -1), withAlpha(t.hintColor, 0.08));
    }
    // Done before the early return below, so a row without a category shows the focus too.
    if (option.state & QStyle::State_HasFocus) FocusFrame::paint(p, option.rect);
    const QRect r = option.rect.adjusted(16, 0, -16, 0);
    p.setFont(option.font);
    const QColor text = option.palette.color(QPalette::WindowText);
    // A row can lack its category. It gets a fixed text and leaves here, with its own restore() to
    // match the save() above.
    if (!row.category) {
        p.setPen(text);
        p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft, QStringLiteral("出错了"));
        p.restore();
        return;
    }
    const QColor color = index.data(CategoryStatModel::ColorRole).value<QColor>();
    const int icon = category_item::getCategoryIconSize();
    const QRectF square(r.left(), r.center().y() - icon / 2.0, icon, icon);
    category_item::CircleLook look;
    const QString name = row.category->name.value_or(QString());
    // The letter is set in either case, since a picture is used only if the cache already has it;
    // painting does not wait for one.
    look.letter = functions::getCategoryFirstChar(name);
    if (row.category->icon && !row.category->icon->isEmpty()) {
        if (auto picture = category_item::cachedCategoryPicture(*row.category->icon)) look.picture = *picture;
    }
    // The list has no selection of its own. Setting this for each row lets selectedColor carry the
    // row's colour, the one its bar uses.
    look.isSelected = true;
    look.selectedColor = color;
    look.withSub = row.hasSubList();
    category_item::paintCategoryCircle(p, square, look, option.font);

    const int left = int(square.right()) + 12;
    const QFontMetrics fm(option.font);
    // Text and bar are placed around the middle of the row. In a row 58 high the centre is at 28:
    // a font 16 high gives a line from 11 to 27, and the track runs from 33 to 37.
    const QRect line(left, r.center().y() - fm.height() - 1, r.right() - left, fm.height());
    const QString money = index.data(CategoryStatModel::ValueRole).isValid()
                              ? stat_widgets::statMoney(index.data(CategoryStatModel::ValueRole).toDouble())
                              : QString();
    const int moneyWidth = fm.horizontalAdvance(money);
    // The amount has priority: a long name is cut so that the amount and a gap of 8 still fit. On
    // a line of 250 with an amount of 70, the name gets at most 172.
    const int nameWidth = std::min(fm.horizontalAdvance(name), line.width() - moneyWidth - 8);
    p.setPen(text);
    p.drawText(QRect(line.left(), line.top(), nameWidth, line.height()), Qt::AlignVCenter | Qt::AlignLeft,
               fm.elidedText(name, Qt::ElideRight, nameWidth));
    p.setPen(t.hintColor);
    p.drawText(QRect(line.left() + nameWidth, line.top(), line.width() - nameWidth - moneyWidth, line.height()),
               Qt::AlignVCenter | Qt::AlignLeft, index.data(CategoryStatModel::PercentRole).toString());
    p.setPen(text);
    p.drawText(line, Qt::AlignVCenter | Qt::AlignRight, money);

    const QRectF track(left, r.center().y() + 5, r.right() - left, 4);
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(t.hintColor, 0.15));
    p.drawRoundedRect(track, 2, 2);
    // A value above the total gives a ratio over 1, which would draw the bar beyond its track; 1.2
    // is cut to 1.
    const double bar = std::clamp(index.data(CategoryStatModel::BarRole).toDouble(), 0.0, 1.0);
    p.setBrush(color);
    p.drawRoundedRect(QRectF(track.left(), track.top(), track.width() * bar, track.height()), 2, 2);
    p.restore();
}

QSize CategoryStatDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // The height does not depend on the font. With the line placed as in paint(), it holds a font
    // up to 27 high.
    return QSize(200, 58);
}
