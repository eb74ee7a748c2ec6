/*
 * Shows the weekly bars in a card and lets a sheet choose what they stand for. The card listens to
 * the data provider and, on each notice, builds its content anew from the current parameters and
 * the holder's state. "More" opens the sheet, which splits the card's code into two switch
 * positions and joins them again on confirm; the new code is then stored for the current book and
 * passed to the parameters. Card and sheet both replace their whole content widget rather than
 * update its parts.
 */
#include "ui/home/month/WeeklyEntryWidget.h"

#include "book/BookManager.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/home/month/home_controls.h"
#include "ui/theme/FontConfigs.h"
#include "ui/home/month/month_rows.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/ActivityIndicator.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/buttons.h"
#include "ui/widget/switches.h"
#include "utils/money/money_format.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPainter>
#include <QVBoxLayout>

using namespace weekly_entry;

namespace {

// Width : height of the chart area.
constexpr double kWeeklyChartRatio = 8.0 / 3.0;

}  // namespace

// ---- chart

WeeklyChartWidget::WeeklyChartWidget(const WeeklyEntryData& data, QWidget* parent) : QWidget(parent), _data(data) {
    setObjectName(QStringLiteral("weeklyChart"));
    setMinimumHeight(60);
}

// One colour for each entry in the same order, as paintEvent reads colors[i] beside entries[i]. A
// balance is coloured by its sign, and 0 counts as spending; a type that is neither income nor
// balance also gets the spending colour.
std::vector<QColor> WeeklyChartWidget::barColors() const {
    const QColor spend = getBillColor(0), income = getBillColor(1);
    std::vector<QColor> out;
    for (const DayEntry& e : _data.chartData) {
        if (e.type == QLatin1String("income")) out.push_back(income);
        else if (e.type == QLatin1String("balance")) out.push_back(e.value > 0 ? income : spend);
        else out.push_back(spend);
    }
    return out;
}

bool WeeklyChartWidget::showsLabels() const { return showsBarLabels(_data); }

void WeeklyChartWidget::paintEvent(QPaintEvent*) {
    const auto& entries = _data.chartData;
    // front() and the division by the number of entries below both need at least one entry.
    if (entries.empty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const auto& t = themeProvider().current();
    const ChartBounds b = chartBounds(entries);
    const std::vector<QColor> colors = barColors();
    const bool labels = showsLabels();
    // The first entry speaks for the whole chart here, while barColors looks at each one; the
    // label places are right when all entries share a kind.
    const bool balance = entries.front().type == QLatin1String("balance");

    QFont axisFont = t.bodySmall.withSize(10).font(font());
    if (auto w = FontConfigs::getFontWeightForSpan()) axisFont.setWeight(QFont::Weight(*w));
    const QFontMetrics fm(axisFont);
    const qreal axisH = fm.height() + 4;
    // Labels under negative bars need their own room above the day axis.
    bool labelsBelow = false;
    if (labels && balance)
        for (const DayEntry& e : entries) labelsBelow = labelsBelow || e.value <= 0;
    // The heights are taken from the bottom up. With a height of 150 and axisH 16 the day axis
    // starts at 122, and the bars end there, or at 108 when labels need room below them.
    const qreal dayAxisTop = height() - 12 - axisH;  // 12 free below the day axis
    const qreal bottom = dayAxisTop - (labelsBelow ? 14 : 0);
    const qreal top = 16;  // room for the top labels
    const qreal span = b.upper - b.lower;
    // y grows downwards, so the lower bound sits at bottom and the upper one at top. With bottom
    // 122, top 16 and bounds 0 to 100, a value of 50 lands at 122 - 0.5 * 106 = 69. A span of zero
    // puts everything on bottom instead of dividing by it.
    auto yOf = [&](double v) { return span <= 0 ? bottom : bottom - (v - b.lower) / span * (bottom - top); };
    // Each entry gets an equal share of the width: 350 for 7 entries is 50 each, with the first
    // bar centred at 25.
    const qreal slot = qreal(width()) / entries.size();

    QFont labelFont = font();
    labelFont.setPixelSize(10);
    for (size_t i = 0; i < entries.size(); ++i) {
        const DayEntry& e = entries[i];
        const qreal cx = slot * (i + 0.5);
        const qreal y0 = yOf(0), y1 = yOf(e.value);
        // Bars start from the zero line, so a negative one hangs below it; min and abs give a
        // proper rectangle in both directions.
        QRectF bar(cx - 5, std::min(y0, y1), 10, std::abs(y1 - y0));
        p.setPen(Qt::NoPen);
        p.setBrush(colors[i]);
        // A value of 0 has no bar, but its label and its day are still drawn.
        if (bar.height() > 0) p.drawRoundedRect(bar, 5, 5);
        if (labels) {
            p.setFont(labelFont);
            p.setPen(colors[i]);
            const QString text = date_utils::formatChartValue(e.value, {.decimals = 2});
            // The same test as for labelsBelow: a balance of 0 or less is labelled under its bar.
            // That box starts 2 below and is 12 high, which fills the 14 kept free there.
            const bool above = !balance || e.value > 0;
            const QRectF box(cx - slot / 2, above ? bar.top() - 14 : bar.bottom() + 2, slot, 12);
            p.drawText(box, Qt::AlignCenter, text);
        }
        p.setFont(axisFont);
        p.setPen(*t.bodySmall.color);
        p.drawText(QRectF(cx - slot / 2, dayAxisTop + 4, slot, axisH), Qt::AlignHCenter | Qt::AlignTop, e.day);
    }
}

// ---- card

WeeklyEntryWidget::WeeklyEntryWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("weeklyEntry"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _listener = ChangeNotifier::makeListener([this] { _rebuild(); });
    weeklyEntryParamProvider();  // the parameters come first, so data follows them
    weeklyEntryDataProvider().addListener(_listener);
    // The first build does not wait for a notice, so the card starts with whatever state the data
    // has now.
    _rebuild();
}

// The listener captures this, so a notice after the card is gone would call into a destroyed
// object.
WeeklyEntryWidget::~WeeklyEntryWidget() { weeklyEntryDataProvider().removeListener(_listener); }

int WeeklyEntryWidget::heightForWidth(int w) const {
    // While hidden, the old content can still sit in the layout until its deferred deletion, so
    // the layout is not asked.
    if (!_content) return 0;
    return layout()->heightForWidth(w);
}

QString WeeklyEntryWidget::titleText() const { return _title ? _title->text() : QString(); }
QString WeeklyEntryWidget::totalText() const { return _total ? _total->text() : QString(); }

void WeeklyEntryWidget::_rebuild() {
    if (_content) {
        _content->hide();
        _content->deleteLater();
        _content = nullptr;
        // Both labels belong to the content being deleted; null makes titleText and totalText
        // return an empty string while the card is hidden.
        _title = _total = nullptr;
    }
    const int code = weeklyEntryParamProvider().value().type;
    if (code == kHidden) {
        setFixedHeight(0);
        hide();
        updateGeometry();
        return;
    }
    // Lifts the fixed height of 0 that the hidden state sets, or the card would come back without
    // any height.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    show();
    const auto& t = themeProvider().current();
    const WeeklyEntryDataHolder& holder = weeklyEntryDataProvider();

    auto* content = new QWidget(this);
    auto* margin = new QVBoxLayout(content);
    margin->setContentsMargins(0, 12, 0, 0);
    auto* card = new DecoratedBox(buildCardBg({.bgColor = t.cardColor}), content);
    margin->addWidget(card);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(16, 12, 16, 12);
    col->setSpacing(0);
    auto* header = new QHBoxLayout();
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    _title = month_rows::plainLabel(titleOf(code), card);
    _title->setObjectName(QStringLiteral("weeklyTitle"));
    t.titleSmall.applyTo(_title);
    // The total line stays empty while loading, after an error, or when the holder has no data.
    const bool loaded = holder.state() == WeeklyEntryDataHolder::State::Data && holder.data();
    _total = month_rows::plainLabel(loaded ? totalLine(*holder.data()) : QString(), card);
    _total->setObjectName(QStringLiteral("weeklyTotal"));
    t.bodySmall.applyTo(_total);
    texts->addWidget(_title);
    texts->addWidget(_total);
    header->addLayout(texts, 1);
    header->addWidget(buildMoreButton(card, [this] { _onMore(); }), 0, Qt::AlignTop);
    col->addLayout(header);
    col->addSpacing(16);

    QWidget* chart = nullptr;
    switch (holder.state()) {
    case WeeklyEntryDataHolder::State::Loading: {
        chart = new QWidget(card);
        auto* l = new QHBoxLayout(chart);
        l->addWidget(new ActivityIndicator(chart, 32), 0, Qt::AlignCenter);
        break;
    }
    case WeeklyEntryDataHolder::State::Error: {
        // The reason went to the log when it happened.
        auto* label = month_rows::plainLabel(S::of().common_load_error(), card);
        label->setAlignment(Qt::AlignCenter);
        chart = label;
        break;
    }
    case WeeklyEntryDataHolder::State::Data:
        // Without data the chart gets no entries and paints nothing.
        chart = new WeeklyChartWidget(holder.data() ? *holder.data() : WeeklyEntryData{}, card);
        break;
    }
    // Keep the chart area at 8 : 3 of the card's inner width.
    struct RatioBox : QWidget {
        using QWidget::QWidget;
        bool hasHeightForWidth() const override { return true; }
        // 320 wide gives a height of 120.
        int heightForWidth(int w) const override { return int(w / kWeeklyChartRatio); }
        QSize sizeHint() const override { return {320, int(320 / kWeeklyChartRatio)}; }
    };
    auto* box = new RatioBox(card);
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    box->setSizePolicy(sp);
    // The minimum wins over the ratio on narrow cards: 280 wide would give 105, and the box stays
    // at 110.
    box->setMinimumHeight(110);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(0, 0, 0, 0);
    boxLayout->addWidget(chart);
    col->addWidget(box);

    static_cast<QVBoxLayout*>(layout())->addWidget(content);
    _content = content;
    updateGeometry();
}

void WeeklyEntryWidget::_onMore() {
    const int code = weeklyEntryParamProvider().value().type;
    showSheet(this, [code](QWidget*) -> QWidget* {
        // The confirm callback needs the sheet, which exists only after its constructor returns,
        // so both share a pointer that is filled in afterwards. As a QPointer it turns null if the
        // sheet is destroyed first, and then no route is closed.
        auto guard = std::make_shared<QPointer<QWidget>>();
        auto* sheet = new WeeklyEntrySettingSheet(code, [guard](int newCode) {
            if (*guard) closeRoute(*guard);
            // The book is the one current at confirm time, not when the sheet was opened. The
            // callback captures nothing of the card, so it also works if the card is gone by then.
            WeeklyEntryHelper::setWeeklyEntry(BookManager::bookManager().getCurrentBookId(), newCode);
            weeklyEntryParamProvider().refreshType(newCode);
        });
        *guard = sheet;
        return sheet;
    });
}

// ---- settings sheet

WeeklyEntrySettingSheet::WeeklyEntrySettingSheet(int code, std::function<void(int)> onConfirm, QWidget* parent)
    : QWidget(parent), _onConfirmCb(std::move(onConfirm)) {
    setObjectName(QStringLiteral("weeklySettingSheet"));
    std::tie(_range, _data) = sheetIndexesOf(code);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    _rebuild();
}

void WeeklyEntrySettingSheet::setRangeIndex(int i) {
    // A rebuild is needed because the rows depend on the range. _data is left alone, so a kind
    // chosen earlier is back when the range leaves "none".
    _range = i;
    _rebuild();
}

void WeeklyEntrySettingSheet::setDataIndex(int i) {
    _data = i;
    _rebuild();
}

void WeeklyEntrySettingSheet::_onConfirm() {
    // Without a callback a confirm does nothing.
    if (_onConfirmCb) _onConfirmCb(codeOfSheet(_range, _data));
}

void WeeklyEntrySettingSheet::_rebuild() {
    if (_content) {
        _content->hide();
        // The switch that calls setRangeIndex or setDataIndex lives in this content, so deleting
        // it directly would destroy it inside its own handler.
        _content->deleteLater();
    }
    const auto& t = themeProvider().current();
    const S& s = S::of();
    auto* content = new QWidget(this);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(0, 16, 0, 0);
    col->setSpacing(12);
    auto* title = month_rows::plainLabel(s.common_setting(), content);
    t.titleLarge.applyTo(title);
    auto* titleRow = new QHBoxLayout();
    titleRow->setContentsMargins(16, 0, 16, 0);
    titleRow->addWidget(title);
    col->addLayout(titleRow);

    // Captures the locals by reference, so it is usable only within this call; the handlers kept
    // by the switches capture this instead.
    auto row = [&](const QString& label, const QStringList& items, int selected, std::function<void(int)> onChanged,
                   const QString& objectName, const QString& subtitle) {
        auto* r = new QHBoxLayout();
        r->setContentsMargins(16, 0, 16, 0);
        auto* texts = new QVBoxLayout();
        auto* l = month_rows::plainLabel(label, content);
        t.bodyMedium.applyTo(l);
        texts->addWidget(l);
        if (!subtitle.isEmpty()) {
            auto* sub = month_rows::plainLabel(subtitle, content);
            sub->setObjectName(QStringLiteral("weeklyHideHint"));
            t.bodySmall.applyTo(sub);
            texts->addWidget(sub);
        }
        r->addLayout(texts, 1);
        auto* sw = new SwitchButton(items, selected, std::move(onChanged), content);
        sw->setObjectName(objectName);
        r->addWidget(sw);
        col->addLayout(r);
    };
    // Range 0 is "none" and needs no kind. The order of the items is the index that goes into
    // codeOfSheet: 0 spending, 1 income, 2 balance.
    if (_range != 0)
        row(s.weekly_stat_type(), {s.spend(), s.income(), s.balance()}, _data, [this](int i) { setDataIndex(i); },
            QStringLiteral("weeklyDataSwitch"), {});
    // Here too the position is the value: 0 none, 1 this week, 2 the last 7 days. The hint is
    // passed only for 0, so no other row carries its object name.
    row(s.weekly_stat_range(),
        {s.weekly_stat_title_none(), s.weekly_stat_title_week_short(), s.weekly_stat_title_latest7days_short()}, _range,
        [this](int i) { setRangeIndex(i); }, QStringLiteral("weeklyRangeSwitch"),
        _range == 0 ? s.weekly_hide_hint() : QString());
    col->addSpacing(12);
    auto* confirm = new VLSecondaryButton(s.common_confirm(), [this] { _onConfirm(); }, {}, content);
    confirm->setObjectName(QStringLiteral("weeklyConfirm"));
    col->addWidget(confirm);
    col->addSpacing(64);
    static_cast<QVBoxLayout*>(layout())->addWidget(content);
    _content = content;
}
