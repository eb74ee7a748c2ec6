#include "ui/home/month/CalendarDataDashBoard.h"

#include "core/Clock.h"
#include "ui/base/base.h"
#include "ui/home/home_state.h"
#include "ui/home/month/home_controls.h"
#include "ui/home/month/month_logic.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/KitIcon.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

using namespace home_month;

namespace {

// One size for every cell and window: the day number and the money lines.
constexpr int kNumberPx = 14;
constexpr int kMoneyPx = 10;
// Inner padding of a cell (the width is what the amounts need most), and
// the gap above the day number.
constexpr int kPad = 2;
constexpr int kSidePad = 1;
constexpr int kTopGap = 2;

QFont pixelFont(const QFont& base, int px) {
    QFont f = base;
    f.setPixelSize(px);
    return f;
}

// A cell only ever writes digits, signs, points and the units k and w: its
// lines are as tall as those glyphs reach, not the font's full line height
// (a Chinese font's is half again as tall, for its ideographs).
constexpr auto kCellGlyphs = "0123456789+-.kw";
constexpr int kLineGap = 2;

struct CellLine {
    qreal height = 0;
    qreal capHeight = 0;  // how far the glyphs reach above the baseline
};

// Measured on the glyphs' outlines, which are the same at every scale (the
// font's hinted boxes grow by a pixel at some scales, and six rows of three
// lines add that up); once per font, not on every paint.
CellLine cellLine(const QFont& base, int px) {
    static QHash<QString, CellLine> measured;
    const QFont font = pixelFont(base, px);
    const QString key = font.key();
    if (const auto it = measured.constFind(key); it != measured.constEnd()) return *it;
    QPainterPath outline;
    outline.addText(0, 0, font, QString::fromLatin1(kCellGlyphs));
    const QRectF glyphs = outline.boundingRect();
    const CellLine line{glyphs.height() + kLineGap, -glyphs.top()};
    measured.insert(key, line);
    return line;
}

// Windows at least this tall give the cells the proportions of the
// window's width; shorter ones keep the cells as tall as their lines, so the
// month's list keeps its room under the calendar.
constexpr int kRoomyWindowHeight = 800;

}  // namespace

// One day: the number, then up to two money lines in the grid's one size and
// one amount form. Its height follows its width by the window's ratio, but
// never below what the number and two lines need, so nothing is clipped.
class CalendarDayCell : public QWidget {
public:
    CalendarDayCell(const CalendarDataDashBoard* board, int day, const BillGroupDay* group, bool selected,
                    std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), _board(board), _day(day), _selected(selected), _onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("calendarDay%1").arg(day));
        setCursor(Qt::PointingHandCursor);
        if (group) {
            _spend = group->getTotalSpend();
            _income = group->getTotalIncome();
        }
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        QStringList texts;
        for (const MoneyLine& line : calendarMoneyLines(_spend, _income)) texts << line.text;
        setAccessibleName(texts.isEmpty() ? QString::number(day)
                                          : QString::number(day) + QLatin1Char(' ') + texts.join(QLatin1Char(' ')));
    }

    std::pair<double, double> amounts() const { return {_spend, _income}; }
    // The money lines in the grid's form, and as last painted (elided when
    // even the short form is too wide).
    QStringList moneyTexts() const {
        QStringList out;
        for (const MoneyLine& line : _lines()) out << line.text;
        return out;
    }
    QStringList paintedTexts() const { return _painted; }

    // What the number and two money lines need.
    static int neededHeight(const QFont& base) {
        return int(std::ceil(2 * kPad + kTopGap + cellLine(base, kNumberPx).height + 2 * cellLine(base, kMoneyPx).height));
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const QWidget* win = window();
        const int needed = neededHeight(font());
        if (win && win->height() < kRoomyWindowHeight) return needed;
        return qMax(needed, int(width / calendarCellRatio(win ? win->width() : width * 7)));
    }
    QSize sizeHint() const override { return {48, heightForWidth(48)}; }
    QSize minimumSizeHint() const override { return {24, neededHeight(font())}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& t = themeProvider().current();
        const QColor accent = t.scheme.secondary;
        QColor bg = t.cardColor;
        if (_selected) {
            bg = t.scheme.secondary;
            bg.setAlphaF(0.2f);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(bg);
        p.drawRoundedRect(QRectF(rect()), 4, 4);

        const QRect inner = rect().adjusted(kSidePad, kPad, -kSidePad, -kPad);
        const QFont nf = pixelFont(font(), kNumberPx), mf = pixelFont(font(), kMoneyPx);
        const QFontMetrics mm(mf);
        const CellLine nl = cellLine(font(), kNumberPx), ml = cellLine(font(), kMoneyPx);
        const std::vector<MoneyLine> lines = _lines();
        const qreal total = kTopGap + nl.height + 2 * ml.height;
        // The block sits at the top, or is centred when the cell is roomy;
        // days with one line or none keep their number where the others have it.
        qreal y = inner.top() + kTopGap + qMax(0.0, (inner.height() - total) / 2);
        // Each text stands on the baseline that centres its glyphs in its line.
        const auto drawLine = [&](const QString& text, const CellLine& line, const QFontMetricsF& fm) {
            const qreal baseline = y + (line.height + line.capHeight) / 2;
            const qreal x = inner.left() + (inner.width() - fm.horizontalAdvance(text)) / 2;
            p.drawText(QPointF(x, baseline), text);
            y += line.height;
        };
        p.setFont(nf);
        p.setPen(_selected ? accent : t.bodyMedium.color.value_or(t.scheme.onSurface));
        drawLine(QString::number(_day), nl, QFontMetricsF(nf));
        p.setFont(mf);
        _painted.clear();
        for (const MoneyLine& line : lines) {
            p.setPen(_selected ? accent : getBillColor(line.isSpend ? 0 : 1));
            const QString text = mm.elidedText(line.text, Qt::ElideRight, inner.width());
            _painted << text;
            drawLine(text, ml, QFontMetricsF(mf));
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _onTap) _onTap();
    }

private:
    std::vector<MoneyLine> _lines() const { return calendarMoneyLines(_spend, _income, _board->amountForm()); }

    const CalendarDataDashBoard* _board;
    int _day;
    bool _selected;
    double _spend = 0;
    double _income = 0;
    QStringList _painted;
    std::function<void()> _onTap;
};

namespace {

QToolButton* roundButton(QWidget* parent, KitIconKind icon, const QString& name) {
    const auto& t = themeProvider().current();
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setIcon(kitIcon(icon, 18, *t.bodyLarge.color));
    b->setFixedSize(32, 32);
    b->setStyleSheet(QStringLiteral("QToolButton { border-radius: 16px; background: %1; }").arg(cssColor(t.pageBackground)));
    return b;
}

}  // namespace

CalendarDataDashBoard::CalendarDataDashBoard(OnDayTap onDayTap, QWidget* parent)
    : QWidget(parent), _onDayTap(std::move(onDayTap)) {
    setObjectName(QStringLiteral("calendarDashBoard"));
    // As tall as its days need, never stretched by the column around it.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    const DateFilter& month = home_page::homeTimeProvider();
    const QDate today = Clock::now().date();
    if (month.year == today.year() && month.month == today.month()) _selected = today.day();
    _data = home_page::homeDataProvider().watch();
    _listener = ChangeNotifier::makeListener([this] { _rebuild(); });
    _data->addListener(_listener);
    home_page::homeTimeProvider().addListener(_listener);
    _rebuild();
}

CalendarDataDashBoard::~CalendarDataDashBoard() {
    _data->removeListener(_listener);
    home_page::homeTimeProvider().removeListener(_listener);
}

void CalendarDataDashBoard::tapDay(int day) {
    _selected = toggledDay(_selected, day);
    const DateFilter& month = home_page::homeTimeProvider();
    const int y = month.year, m = month.month;
    _rebuild();
    if (_onDayTap) _onDayTap(y, m, day);
}

void CalendarDataDashBoard::_setMonth(int year, int month) { home_page::homeTimeProvider().setMonthFilter(year, month); }

namespace {
CalendarDayCell* dayCell(const QWidget* content, int day) {
    if (!content) return nullptr;
    for (auto* cell : content->findChildren<QWidget*>(QStringLiteral("calendarDay%1").arg(day)))
        if (auto* found = dynamic_cast<CalendarDayCell*>(cell)) return found;
    return nullptr;
}
}  // namespace

QStringList CalendarDataDashBoard::moneyTextsOf(int day) const {
    const CalendarDayCell* cell = dayCell(_content, day);
    return cell ? cell->moneyTexts() : QStringList();
}

QStringList CalendarDataDashBoard::paintedTextsOf(int day) const {
    const CalendarDayCell* cell = dayCell(_content, day);
    return cell ? cell->paintedTexts() : QStringList();
}

int CalendarDataDashBoard::moneyPixelSize() { return kMoneyPx; }

home_month::AmountForm CalendarDataDashBoard::amountForm() const {
    // The narrowest cell decides for all: cells of one grid may differ by a pixel.
    int narrowest = std::numeric_limits<int>::max();
    std::vector<std::pair<double, double>> days;
    for (const CalendarDayCell* cell : _cells) {
        narrowest = qMin(narrowest, cell->width());
        days.push_back(cell->amounts());
    }
    if (days.empty()) return AmountForm::Cents;
    const int inner = narrowest - 2 * kSidePad;
    if (inner != _formWidth) {
        const QFontMetrics mm(pixelFont(font(), kMoneyPx));
        _form = calendarAmountForm(days, [&](const QString& text) { return mm.horizontalAdvance(text) <= inner; });
        _formWidth = inner;
    }
    return _form;
}

void CalendarDataDashBoard::_rebuild() {
    if (_content) {
        _content->hide();
        _content->deleteLater();
    }
    const auto& t = themeProvider().current();
    const DateFilter& month = home_page::homeTimeProvider();
    const int y = month.year, m = month.month;
    _days.clear();
    _cells.clear();
    _formWidth = -1;
    const auto& list = _data->monthList().dayList;
    for (int row = 0; row < list.size(); ++row)
        if (const BillGroupDay* g = list.groupAt(row)) _days.insert(QDateTime::fromSecsSinceEpoch(g->time).date().day(), *g);

    auto* card = new DecoratedBox(buildCardBg({.bgColor = t.cardColor}), this);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(8, 8, 8, 12);
    col->setSpacing(6);
    auto* header = new QHBoxLayout();
    auto* prev = roundButton(card, KitIconKind::ArrowLeft, QStringLiteral("calendarPrev"));
    auto* next = roundButton(card, KitIconKind::ArrowRight, QStringLiteral("calendarNext"));
    connect(prev, &QToolButton::clicked, this, [this, y, m] {
        const auto [py, pm] = stepMonth(y, m, -1);
        _setMonth(py, pm);
    });
    connect(next, &QToolButton::clicked, this, [this, y, m] {
        const auto [ny, nm] = stepMonth(y, m, 1);
        _setMonth(ny, nm);
    });
    auto* chooser = new AppBarChoseMonthWidget(
        [this](const DateFilter&, const DateFilter& picked) {
            if (picked.isMonthMode()) _setMonth(picked.year, picked.month);
        },
        y, m, {.showRangeConfig = true, .onCard = true}, card);
    header->addStretch(1);
    header->addWidget(prev);
    header->addWidget(chooser);
    header->addWidget(next);
    header->addStretch(1);
    col->addLayout(header);

    _grid = new QGridLayout();
    _grid->setHorizontalSpacing(2);
    _grid->setVerticalSpacing(2);
    static const char* const labels[] = {"周一", "周二", "周三", "周四", "周五", "周六", "周日"};
    auto* week = new QHBoxLayout();
    for (const char* label : labels) {
        auto* l = new QLabel(QString::fromUtf8(label), card);
        l->setAlignment(Qt::AlignCenter);
        t.bodySmall.applyTo(l);
        week->addWidget(l, 1);
    }
    col->addLayout(week);
    const CalendarGrid grid = calendarGrid(y, m);
    _cellCount = grid.cells();
    for (int c = 0; c < 7; ++c) _grid->setColumnStretch(c, 1);
    for (int day = 1; day <= grid.days; ++day) {
        const int cell = grid.blanks + day - 1;
        const auto it = _days.constFind(day);
        auto* w = new CalendarDayCell(this, day, it == _days.constEnd() ? nullptr : &*it, day == _selected,
                                      [this, day] { tapDay(day); }, card);
        _cells.push_back(w);
        _grid->addWidget(w, cell / 7, cell % 7);
    }
    col->addLayout(_grid);
    static_cast<QVBoxLayout*>(layout())->addWidget(card);
    _content = card;
}
