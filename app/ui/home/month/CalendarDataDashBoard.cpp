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
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

using namespace home_month;

namespace {

// One day: the number, then up to two money lines, painted so that they
// always fit the cell: the sizes shrink with the cell and amounts are elided
// to its width. Its height follows its width, so the grid never has to be
// laid out again from a resize.
class CalendarDayCell : public QWidget {
public:
    CalendarDayCell(int day, const BillGroupDay* group, bool selected, std::function<void()> onTap, QWidget* parent)
        : QWidget(parent), _day(day), _selected(selected), _onTap(std::move(onTap)) {
        setObjectName(QStringLiteral("calendarDay%1").arg(day));
        setCursor(Qt::PointingHandCursor);
        if (group) _lines = calendarMoneyLines(group->getTotalSpend(), group->getTotalIncome());
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        QStringList texts;
        for (const MoneyLine& line : _lines) texts << line.text;
        setAccessibleName(texts.isEmpty() ? QString::number(day)
                                          : QString::number(day) + QLatin1Char(' ') + texts.join(QLatin1Char(' ')));
    }

    // The money lines as shown (tests read them).
    QStringList moneyTexts() const {
        QStringList out;
        for (const MoneyLine& line : _lines) out << line.text;
        return out;
    }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override {
        const QWidget* win = window();
        return qMax(24, int(width / calendarCellRatio(win ? win->width() : width * 7)));
    }
    QSize sizeHint() const override { return {48, heightForWidth(48)}; }
    QSize minimumSizeHint() const override { return {24, 24}; }

    // Pixel sizes of the number and the money lines for an inner height:
    // the preferred 15 and 10, shrunk together until all lines fit.
    static std::pair<int, int> fontSizes(int innerHeight, int lines, const QFont& base) {
        int number = 15, money = 10;
        for (;;) {
            QFont nf = base, mf = base;
            nf.setPixelSize(number);
            mf.setPixelSize(money);
            const int need = QFontMetrics(nf).height() + lines * QFontMetrics(mf).height();
            if (need <= innerHeight || (number <= 7 && money <= 6)) break;
            number = qMax(7, number - 1);
            money = qMax(6, money - 1);
        }
        return {number, money};
    }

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

        const QRect inner = rect().adjusted(2, 2, -2, -2);
        const int lines = int(_lines.size());
        const auto [numberPx, moneyPx] = fontSizes(inner.height(), lines, font());
        QFont nf = font(), mf = font();
        nf.setPixelSize(numberPx);
        mf.setPixelSize(moneyPx);
        const QFontMetrics nm(nf), mm(mf);
        const int total = nm.height() + lines * mm.height();
        // The block sits at the top, or is centred when the cell is roomy.
        int y = inner.top() + qMax(0, (inner.height() - total) / (lines ? 3 : 2));
        p.setFont(nf);
        p.setPen(_selected ? accent : t.bodyMedium.color.value_or(t.scheme.onSurface));
        p.drawText(QRect(inner.left(), y, inner.width(), nm.height()), Qt::AlignHCenter | Qt::AlignVCenter,
                   QString::number(_day));
        y += nm.height();
        p.setFont(mf);
        for (const MoneyLine& line : _lines) {
            p.setPen(_selected ? accent : getBillColor(line.isSpend ? 0 : 1));
            const QString text = mm.elidedText(line.text, Qt::ElideRight, inner.width());
            p.drawText(QRect(inner.left(), y, inner.width(), mm.height()), Qt::AlignHCenter | Qt::AlignVCenter, text);
            y += mm.height();
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && _onTap) _onTap();
    }

private:
    int _day;
    bool _selected;
    std::vector<MoneyLine> _lines;
    std::function<void()> _onTap;
};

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

QStringList CalendarDataDashBoard::moneyTextsOf(int day) const {
    if (!_content) return {};
    for (auto* cell : _content->findChildren<QWidget*>(QStringLiteral("calendarDay%1").arg(day)))
        if (auto* dayCell = dynamic_cast<CalendarDayCell*>(cell)) return dayCell->moneyTexts();
    return {};
}

std::pair<int, int> CalendarDataDashBoard::cellFontSizes(int innerHeight, int lines, const QFont& base) {
    return CalendarDayCell::fontSizes(innerHeight, lines, base);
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
    const auto& list = _data->monthList().dayList;
    for (int row = 0; row < list.size(); ++row)
        if (const BillGroupDay* g = list.groupAt(row)) _days.insert(QDateTime::fromSecsSinceEpoch(g->time).date().day(), *g);

    auto* card = new DecoratedBox(buildCardBg({.bgColor = t.cardColor}), this);
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);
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
    _grid->setHorizontalSpacing(4);
    _grid->setVerticalSpacing(4);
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
        auto* w = new CalendarDayCell(day, it == _days.constEnd() ? nullptr : &*it, day == _selected,
                              [this, day] { tapDay(day); }, card);
        _grid->addWidget(w, cell / 7, cell % 7);
    }
    col->addLayout(_grid);
    static_cast<QVBoxLayout*>(layout())->addWidget(card);
    _content = card;
}
