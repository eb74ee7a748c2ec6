/*
 * Builds the statistics cards: bar or line charts by day or month, and donuts by category or
 * member. The chart card's base class owns the title, the mode button and the type switch, while
 * its subclasses supply the chart. A change of mode or type is stored in a field first, then
 * rebuild() replaces the chart and animates from the old model. The first rebuild() must come from
 * a subclass constructor, as buildChart() is pure virtual in the base. The category card reports a
 * switch to its callback, whereas the member card rebuilds itself from its own copy of the
 * statistics.
 */
#include "ui/statistics/chart/stat_chart_cards.h"

#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/statistics/chart/StatChartView.h"
#include "ui/statistics/chart/StatPieView.h"
#include "ui/statistics/chart/stat_chart_data.h"
#include "ui/statistics/widget/stat_widgets.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/switches.h"
#include "utils/DeviceUtils.h"
#include "utils/money/CurrencyHelper.h"
#include "utils/money/money_format.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

constexpr int kChartCardPadding = 12;
constexpr int kModeButtonSide = 22;

// The mode button: an outlined square around a bar-chart icon (bars shown)
// or a stacked-line icon (lines shown); its margin takes clicks too.
class ChartModeButton : public QAbstractButton {
public:
    explicit ChartModeButton(QWidget* parent) : QAbstractButton(parent) {
        setObjectName(QStringLiteral("statChartModeButton"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(kModeButtonSide + 12, kModeButtonSide + 12);
    }
    // A plain field, so a change shows only after update(); rebuild() does both.
    int mode = stat_chart::kModeBar;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor hint = themeProvider().current().hintColor;
        // The button is 34 pixels wide, so an inset of 6.5 leaves a 21 pixel square on half-pixel
        // coordinates. At a scale of 1 a one-pixel pen then covers whole pixels instead of
        // blurring over two.
        const QRectF box = QRectF(rect()).adjusted(6.5, 6.5, -6.5, -6.5);
        p.setPen(QPen(hint, 1));
        p.drawRoundedRect(box, 3, 3);
        const QRectF in = box.adjusted(5, 5, -5, -5);
        if (mode == stat_chart::kModeBar) {
            p.setPen(Qt::NoPen);
            p.setBrush(hint);
            // Three bars and two gaps of equal width make five parts; the bars start at 0, 2 and 4
            // parts and grow up from the bottom edge.
            const double w = in.width() / 5;
            const double hs[] = {0.5, 1.0, 0.7};
            for (int i = 0; i < 3; ++i)
                p.drawRect(QRectF(in.left() + i * 2 * w, in.bottom() - in.height() * hs[i], w, in.height() * hs[i]));
        } else {
            p.setPen(QPen(hint, 1.3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // Draws the same zigzag twice, the second one lower by 0.35 of the height. Its
            // starting point drops a little less, to 0.865, and the line goes on through 0.55, 0.8
            // and 0.4.
            for (double off : {0.0, 0.35}) {
                QPainterPath path;
                path.moveTo(in.left(), in.top() + in.height() * (0.55 + off * 0.9));
                path.lineTo(in.left() + in.width() * 0.35, in.top() + in.height() * (0.2 + off));
                path.lineTo(in.left() + in.width() * 0.65, in.top() + in.height() * (0.45 + off));
                path.lineTo(in.right(), in.top() + in.height() * (0.05 + off));
                p.drawPath(path);
            }
        }
    }
};

// Constructing the layout with the card installs it there, which is why rebuild() can later fetch
// it through layout() and cast it to a vertical box.
QVBoxLayout* chartCardColumn(QWidget* card) {
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(kChartCardPadding, kChartCardPadding, kChartCardPadding, kChartCardPadding);
    col->setSpacing(8);
    return col;
}

// The row is created without a parent; the caller must pass it to addLayout() or setLayout(),
// which takes ownership.
QHBoxLayout* centredRow(QWidget* w) {
    auto* row = new QHBoxLayout();
    row->addStretch(1);
    row->addWidget(w);
    row->addStretch(1);
    return row;
}

// An absent amount is written as zero.
QString pieMoney(std::optional<double> v) { return date_utils::formatMoney(v.value_or(0)); }

}  // namespace

// Sets up the frame alone: the chart and the switch stay null until the subclass calls rebuild().
// The mode comes from the stored setting, the type from the caller.
BaseChartWrapper::BaseChartWrapper(bool monthly, int type, DateFilter date, BookFilter books, QWidget* parent)
    : DecoratedBox(buildCardBg(), parent), _date(std::move(date)), _books(std::move(books)), _monthly(monthly),
      _type(type), _mode(stat_chart::readChartMode()) {
    setObjectName(monthly ? QStringLiteral("monthChartWrapper") : QStringLiteral("dailyChartWrapper"));
    auto* col = chartCardColumn(this);
    // The title sits in the middle of the row, the button at its end.
    auto* head = new QGridLayout();
    auto* title = new CommonStatHeaderWidget(monthly ? S::of().stat_title_month() : S::of().stat_title_daily(), this);
    title->setObjectName(QStringLiteral("statChartTitle"));
    auto* button = new ChartModeButton(this);
    button->mode = _mode;
    _modeButton = button;
    connect(_modeButton, &QAbstractButton::clicked, this, [this] { _flipMode(); });
    head->addWidget(title, 0, 0);
    // Title and button share cell 0,0, so the button takes no width away from the title and does
    // not push it off centre.
    head->addWidget(_modeButton, 0, 0, Qt::AlignRight | Qt::AlignVCenter);
    col->addLayout(head);
    _chartBox = new QVBoxLayout();
    _chartBox->setContentsMargins(0, 0, 0, 0);
    col->addLayout(_chartBox);
}

// Serves both the first build and later replacements. _type and _mode must already hold their new
// values, because buildChart() reads them. The first call has no previous model, so the chart
// appears without animation and the switch is created; later calls just move the switch.
void BaseChartWrapper::rebuild() {
    std::optional<stat_chart::ChartModel> previous;
    if (_chart) {
        // Taken as a copy, since model() returns a reference into the view that is being replaced.
        previous = _chart->model();
        _chartBox->removeWidget(_chart);
        // removeWidget() just detaches the chart from the layout; it remains a child of the card
        // until the event loop deletes it.
        _chart->deleteLater();
    }
    _chart = buildChart();
    _chartBox->addWidget(_chart);
    if (previous) _chart->animateFrom(*previous);
    // The cast holds because the constructor puts a ChartModeButton in _modeButton.
    static_cast<ChartModeButton*>(_modeButton)->mode = _mode;
    _modeButton->update();
    // The order of captions has to agree with the index and type conversions in stat_chart. The
    // monthly list has the balance in third place, so "all" is index 3 there but index 2 on the
    // daily card.
    const QStringList items = _monthly ? QStringList{S::of().spend(), S::of().income(), S::of().balance(), S::of().all()}
                                       : QStringList{S::of().spend(), S::of().income(), S::of().all()};
    if (!_switch) {
        _switch = new SwitchButton(items, stat_chart::switchIndexOfType(_type, _monthly),
                                   [this](int index) { _selectType(index); }, this);
        _switch->setObjectName(QStringLiteral("statChartTypeSwitch"));
        // Appended once, after the header and the chart box. Charts are swapped inside _chartBox,
        // so the switch stays below them.
        static_cast<QVBoxLayout*>(layout())->addLayout(centredRow(_switch));
    } else {
        _switch->setSelectedIndex(stat_chart::switchIndexOfType(_type, _monthly));
    }
}

// The mode is changed before rebuild(), which draws by it, and stored afterwards. Other cards
// already open keep the mode they read at creation.
void BaseChartWrapper::_flipMode() {
    _mode = stat_chart::flippedChartMode(_mode);
    rebuild();
    stat_chart::saveChartMode(_mode);
}

void BaseChartWrapper::_selectType(int index) {
    const int type = stat_chart::typeOfSwitchIndex(index, _monthly);
    // Choosing the current type again must not replace the chart and restart its animation.
    if (type == _type) return;
    _type = type;
    rebuild();
}

DailyChartWrapper::DailyChartWrapper(int type, DateFilter date, BookFilter books, std::optional<QList<DayStat>> rows,
                                     QWidget* parent)
    : BaseChartWrapper(false, type, std::move(date), std::move(books), parent), _rows(std::move(rows)) {
    // Called here and not in the base constructor: by now _rows is initialised and the virtual
    // call reaches this class's buildChart().
    rebuild();
}

StatChartView* DailyChartWrapper::buildChart() {
    const bool bars = chartMode() == stat_chart::kModeBar;
    const bool landscape = DeviceUtils::isLandscapeScreen(Responsive::windowSize(this).toSize());
    // The rows are passed without being moved, because each later change of mode or type builds
    // from them again. An absent list is handed on as absent, distinct from an empty one.
    auto model = stat_chart::buildDailyChartModel(_date, _books.getBookConfig(), _rows, chartType(), bars, landscape,
                                                  themeProvider().current().hintColor);
    return new StatChartView(std::move(model), getChartRatio(this), this);
}

MonthChartWrapper::MonthChartWrapper(int type, DateFilter date, BookFilter books,
                                     std::optional<QList<MonthStat>> rows, QWidget* parent)
    : BaseChartWrapper(true, type, std::move(date), std::move(books), parent), _rows(std::move(rows)) {
    rebuild();
}

StatChartView* MonthChartWrapper::buildChart() {
    // Unlike the daily model, this one takes neither the book configuration nor the screen
    // orientation.
    auto model = stat_chart::buildMonthChartModel(_date, _rows, chartType(), chartMode() == stat_chart::kModeBar,
                                                  themeProvider().current().hintColor);
    return new StatChartView(std::move(model), getChartRatio(this), this);
}

// The context is the donut's parent, and also what the standard ratio and the ring width are
// measured against. A positive chartRatio in the options overrides the standard one. The widget
// returned is a StatPieView, which the category card's cast relies on.
QWidget* buildCategoryPieChart(QWidget* context, const QList<CategoryStat>& rows, std::optional<double> total,
                               int type, const CategoryPieOptions& options) {
    const double ratio = options.chartRatio > 0 ? options.chartRatio : getChartRatio(context);
    auto* pie = new StatPieView(stat_chart::categoryPieSlices(rows, total, type, options.showValueLabel), ratio,
                                stat_chart::pieRingWidth(Responsive::isMobile(context)), context);
    if (options.withTotal) pie->setCenterLines({S::of().total(), pieMoney(total)});
    return pie;
}

// Builds the card once for the given kind. A tap on the switch changes nothing in the donut here;
// it is passed to onSwitchType, and the host supplies a new card.
CategoryPieChartWrapper::CategoryPieChartWrapper(bool canSwitch, int type, const TimeRangeStatistics& statistics,
                                                 std::function<void(int)> onSwitchType, QWidget* parent)
    : DecoratedBox(buildCardBgRoundTop(), parent) {
    setObjectName(QStringLiteral("categoryPieChartWrapper"));
    auto* col = chartCardColumn(this);
    col->addWidget(new CommonStatHeaderWidget(S::of().category_stat_title(), this));
    // Any type other than 0 counts as income. It is passed on below as exactly 1 or 0, since the
    // switch has just two positions.
    const bool income = type != 0;
    // The income rows are optional and become an empty list when absent; the spending rows are a
    // plain list.
    const QList<CategoryStat> rows = income ? statistics.incatebills.value_or(QList<CategoryStat>()) : statistics.catebills;
    CategoryPieOptions options;
    options.withTotal = true;
    _pie = static_cast<StatPieView*>(buildCategoryPieChart(
        this, rows, income ? statistics.totalincome : statistics.totalspend, income ? 1 : 0, options));
    _pie->setObjectName(QStringLiteral("categoryPieChart"));
    col->addWidget(_pie);
    // A card that cannot switch still gets a SwitchButton, without captions and hidden, so
    // typeSwitch() does not return null.
    const QStringList items = canSwitch ? QStringList{S::of().spend(), S::of().income()} : QStringList{};
    // The callback is copied into the handler, and an empty one is ignored.
    _switch = new SwitchButton(items, income ? 1 : 0, [onSwitchType](int index) {
        if (onSwitchType) onSwitchType(index == 0 ? 0 : 1);
    }, this);
    _switch->setObjectName(QStringLiteral("categoryPieTypeSwitch"));
    _switch->setVisible(canSwitch);
    col->addLayout(centredRow(_switch));
}

// Keeps its own copy of the statistics, so switching the kind needs nothing from the caller.
MemberPieChartWrapper::MemberPieChartWrapper(const TimeRangeStatistics& statistics,
                                             std::function<void(const MemberStat&)> onMember, QWidget* parent)
    : DecoratedBox(buildCardBg(), parent), _statistics(statistics), _onMember(std::move(onMember)) {
    setObjectName(QStringLiteral("memberPieChartWrapper"));
    _body = chartCardColumn(this);
    _rebuild();
}

// Empties the card and builds it again for the current _type, header and switch included. Without
// member data it shows a donut without slices and no rows.
void MemberPieChartWrapper::_rebuild() {
    discardLayoutWidgets(_body);
    // memberRows() must not hand out rows of the previous build.
    _rows.clear();
    _body->addWidget(new CommonStatHeaderWidget(S::of().title_member_stat(), this));
    const QList<MemberStat> members = _statistics.memberdata.value_or(QList<MemberStat>());
    const std::optional<double> total = _type != 0 ? _statistics.totalincome : _statistics.totalspend;
    // Takes the mobile ring width on any device, unlike the category donut, which asks for the
    // device.
    _pie = new StatPieView(stat_chart::memberPieSlices(members, total, _type), getChartRatio(this),
                           stat_chart::pieRingWidth(true), this);
    _pie->setObjectName(QStringLiteral("memberPieChart"));
    _body->addWidget(_pie);
    _switch = new SwitchButton({S::of().spend(), S::of().income()}, _type, [this](int index) {
        // The new type is stored at once while the rebuild waits in the event queue, so a second
        // tap on the same item before then is ignored. A queued call is dropped if the card is
        // destroyed first.
        if (index == _type) return;
        _type = index;
        // The switch that reported this is replaced; let it finish first.
        QMetaObject::invokeMethod(this, [this] { _rebuild(); }, Qt::QueuedConnection);
    }, this);
    _switch->setObjectName(QStringLiteral("memberPieTypeSwitch"));
    // The centred switch is wrapped in a widget rather than added as a nested layout, so _body
    // holds nothing but widgets when it is emptied.
    auto* switchRow = new QWidget(this);
    auto* switchLayout = centredRow(_switch);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchRow->setLayout(switchLayout);
    _body->addWidget(switchRow);
    const QString sign = CurrencyHelper::getCommonCurrencySign();
    for (const MemberStat& member : members) {
        auto* row = new TapArea(this);
        row->setObjectName(QStringLiteral("memberStatRow"));
        row->setCursor(Qt::PointingHandCursor);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 6, 0, 6);
        auto* name = new QLabel(member.name, row);
        name->setObjectName(QStringLiteral("memberStatName"));
        date_utils::MoneyTextOptions o;
        // Row amounts carry the currency sign, unlike the total written in the category donut.
        o.currencySign = sign;
        auto* value = new QLabel(date_utils::formatMoney(member.getValue(_type), o), row);
        value->setObjectName(QStringLiteral("memberStatValue"));
        // The stretch gives spare width to the name, which keeps the amount and the arrow at the
        // right edge.
        line->addWidget(name, 1);
        line->addWidget(value);
        line->addWidget(new KitIconWidget(KitIconKind::ArrowRight, 14, themeProvider().current().hintColor, row));
        // The member is captured by value, because the list it comes from is local to this
        // function while the row lives on. Taps do nothing when no callback was given.
        row->setOnTap([this, member] {
            if (_onMember) _onMember(member);
        });
        _rows << row;
        _body->addWidget(row);
    }
}
