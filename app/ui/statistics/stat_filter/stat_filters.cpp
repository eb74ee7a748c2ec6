/*
 * Builds the controls that pick the period and the members for the statistics. Two objects hold
 * the choices: the StatFilterState shared with the screen, and a draft shared by the date and
 * member sections of one filter list. In the side panel, taps on quick periods and members go on
 * to the screen's state; on the phone page choices stay in the draft until the confirm action
 * hands them to a callback. The period stepper has no draft and passes a choice to the state
 * directly. Sections are rebuilt from their data after a change, so data is written first and the
 * rebuild or bump() follows.
 */
#include "ui/statistics/stat_filter/stat_filters.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/Clock.h"
#include "database/BookDao.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/common/MonthPickers.h"
#include "ui/statistics/stat_filter/StatFilterState.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/VLAppBar.h"
#include "utils/date_utils.h"
#include "utils/functions.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>

namespace {

// Starts from the label's own font, so family and size stay as they are and the weight alone
// changes.
QLabel* statBoldLabel(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setWeight(QFont::Bold);
    label->setFont(f);
    return label;
}

// A card of the filter list holding its title and a body.
QVBoxLayout* statFilterCard(DecoratedBox* card, const QString& title) {
    // The column is installed as the card's layout and already holds the title, so a caller just
    // appends its body to what is returned.
    auto* col = new QVBoxLayout(card);
    col->setContentsMargins(12, 12, 12, 12);
    col->setSpacing(8);
    col->addWidget(statBoldLabel(title, card));
    return col;
}

}  // namespace

// ---------------------------------------------------------------- chip

StatChip::StatChip(const QString& text, bool chosen, std::function<void()> onTap, QWidget* parent, bool filled)
    : QAbstractButton(parent), _chosen(chosen), _filled(filled) {
    setText(text);
    setCursor(Qt::PointingHandCursor);
    // An empty callback stays unconnected, because calling an empty std::function throws
    // std::bad_function_call.
    if (onTap) QObject::connect(this, &QAbstractButton::clicked, this, [onTap] { onTap(); });
}

// Measures in bold even for a chip that is drawn in normal weight, so choosing it does not change
// its width. The extra 24 leaves 12 on either side: a text 50 wide gives a chip of 74 by 32.
QSize StatChip::sizeHint() const {
    QFont f = font();
    f.setWeight(QFont::Bold);
    return QSize(QFontMetrics(f).horizontalAdvance(text()) + 24, 32);
}

void StatChip::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData& t = theme();
    const QColor secondary = t.scheme.secondary;
    QColor fill = withAlpha(t.hintColor, 0.12);
    QColor ink = palette().color(QPalette::WindowText);
    QFont f = font();
    // A filled chip takes this branch whatever _chosen says, so its text keeps the normal weight.
    if (_filled) {
        fill = secondary;
        ink = t.scheme.onSecondary;
    } else if (_chosen) {
        fill = withAlpha(secondary, 0.2);
        ink = secondary;
        f.setWeight(QFont::Bold);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    // The inset leaves room for the smoothed edge. At the hinted height of 32 the shape is 28
    // high, and half of that, 14, as the radius makes the ends full half circles.
    const QRectF r = QRectF(rect()).adjusted(1, 2, -1, -2);
    p.drawRoundedRect(r, r.height() / 2, r.height() / 2);
    p.setFont(f);
    p.setPen(ink);
    p.drawText(r, Qt::AlignCenter, text());
}

// ---------------------------------------------------------------- stepper

namespace {

// The tappable middle of the stepper: the period's name, a second line for some months, and an
// arrow. It reads both filters once while it is built and keeps neither, so a new period needs a
// new title widget.
class StatPeriodTitle : public TapArea {
public:
    StatPeriodTitle(const DateFilter& date, const BookFilter& books, QWidget* parent) : TapArea(parent) {
        setObjectName(QStringLiteral("statPeriodTitle"));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 2, 4, 2);
        row->setSpacing(4);
        auto* col = new QVBoxLayout();
        col->setSpacing(0);
        auto* title = new QLabel(DateFilter::getTitleForStat(date), this);
        title->setObjectName(QStringLiteral("statPeriodText"));
        title->setAlignment(Qt::AlignCenter);
        theme().appBarTitleText.withoutColor().applyTo(title);
        col->addWidget(title);
        // A book whose month is a custom one gets the real date range under the title, since the
        // month's name alone would not tell which days are counted. Without a config or a range
        // text the line is left out.
        if (date.isMonthMode()) {
            const auto config = books.getBookConfig();
            if (config && config->isCustomMonth()) {
                if (const auto range = BookConfig::getRangDisplay(config, date.year, date.month)) {
                    auto* sub = new QLabel(*range, this);
                    sub->setObjectName(QStringLiteral("statPeriodRange"));
                    sub->setAlignment(Qt::AlignCenter);
                    buildHintTextStyle(std::nullopt, 11).applyTo(sub);
                    col->addWidget(sub);
                }
            }
        }
        row->addLayout(col);
        auto* arrow = new QLabel(QStringLiteral("▾"), this);
        arrow->setAlignment(Qt::AlignCenter);
        row->addWidget(arrow);
    }
};

}  // namespace

DateFilterPickWidget::DateFilterPickWidget(const DateFilter& dateFilter, const BookFilter& bookFilter,
                                           std::function<void(const DateFilter&)> onChanged, QWidget* parent)
    : QWidget(parent), _filter(dateFilter), _onChanged(std::move(onChanged)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch(1);
    // A range has year -1 (see checkCustomFilter), so it gets no arrows; the title remains as the
    // way to pick another period.
    const bool quick = _filter.year > 0;
    // Both arrows hold their own copy of this lambda, which outlives the constructor. onChanged
    // must not be empty, as it is called here without a test.
    auto step = [this](int by) {
        if (auto next = _onAdd(_filter, by)) _onChanged(*next);
    };
    if (quick) {
        auto* left = new MonthSwitchArrowButton(true, [step] { step(-1); }, this);
        left->setObjectName(QStringLiteral("statPrevPeriod"));
        row->addWidget(left);
    }
    // The stretches at both ends of the row keep the title centred, with or without arrows.
    auto* title = new StatPeriodTitle(_filter, bookFilter, this);
    title->setOnTap([this] { _chooseMonth(); });
    row->addWidget(title);
    if (quick) {
        auto* right = new MonthSwitchArrowButton(false, [step] { step(1); }, this);
        right->setObjectName(QStringLiteral("statNextPeriod"));
        row->addWidget(right);
    }
    row->addStretch(1);
}

// Works on the numbers alone and leaves the given filter untouched. Year mode is tested first and
// moves by whole years; a filter that is neither a year nor a month has no neighbour and yields
// nullopt, which the arrows ignore.
std::optional<DateFilter> DateFilterPickWidget::_onAdd(const DateFilter& filter, int step) {
    if (filter.isYearMode()) return DateFilter::newYearFilter(filter.year + step);
    if (!filter.isMonthMode()) return std::nullopt;
    int year = filter.year;
    int month = filter.month + step;
    // Carries over the year's edge: December 2023 plus 1 gives month 13, which becomes January
    // 2024, and January 2024 minus 1 gives 0, which becomes December 2023. The carry covers one
    // month, so step has to be -1 or 1 here.
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    DateFilter next;
    next.setMonthFilter(year, month, false);
    return next;
}

void DateFilterPickWidget::_chooseMonth() {
    // The pickers' callbacks hold this copy and not the widget, so an answer does not read members
    // of a stepper that may have been replaced meanwhile.
    auto onChanged = _onChanged;
    if (_filter.isYearMode()) {
        showYearPicker(this, [onChanged](const QDate& picked) { onChanged(DateFilter::newYearFilter(picked.year())); },
                       QDate(_filter.year, 1, 1));
        return;
    }
    // A range or all time has no month to preselect, so the sheet then opens on the current month
    // of Clock.
    const QDate today = Clock::now().date();
    const int year = _filter.isMonthMode() ? _filter.year : today.year();
    const int month = _filter.isMonthMode() ? _filter.month : today.month();
    showSheet(this, [&](QWidget*) -> QWidget* {
        return buildChooseMonthSheet(year, month, [onChanged](const DateFilter& chosen) {
            DateFilter next;
            next.setMonthFilter(chosen.year, chosen.month, false);
            // The month sheet can also return a whole year. In that case the month filter set just
            // above is replaced completely.
            if (chosen.isYearMode()) next = DateFilter::newYearFilter(chosen.year);
            onChanged(next);
        });
    });
}

StatDateFilterPickWidget::StatDateFilterPickWidget(StatFilterState* filters, QWidget* parent)
    : DecoratedBox(BoxDecoration{}, parent), _filters(filters) {
    setObjectName(QStringLiteral("statDatePickRow"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 4, 0, 4);
    _rebuild();
    // Listening to the state, and not just to its own picker, keeps the row right when another
    // control changes the period. Passing this as context ends the connection with the widget.
    QObject::connect(_filters, &StatFilterState::refreshChanged, this, [this] { _rebuild(); });
}

void StatDateFilterPickWidget::_rebuild() {
    // deleteLater keeps the old picker alive until control is back in the event loop. A rebuild
    // can start from inside that picker's own callback, where a direct delete would destroy the
    // object still running.
    if (_picker) _picker->deleteLater();
    _picker = new DateFilterPickWidget(_filters->date, _filters->books, [this](const DateFilter& next) {
        _change(next.year, next.month);
    }, this);
    layout()->addWidget(_picker);
}

// Compares with the last accepted change, not the last tap. After one accepted at 1000 ms, a tap
// at 1499 is dropped and one at 1500 passes. Dropped taps do not move the time, so steady tapping
// cannot block the row for good. The initial -1 lets the first change through.
void StatDateFilterPickWidget::_change(int year, int month) {
    const qint64 now = Clock::nowMs();
    if (_lastChangeTime >= 0 && now - _lastChangeTime <= 499) return;
    _lastChangeTime = now;
    _filters->applyPeriod(year, month);
}

// ---------------------------------------------------------------- date section

StatFilterTimePanel::StatFilterTimePanel(bool sidePanel, StatFilterState* filters,
                                         std::shared_ptr<StatFilterDraft> draft, QWidget* parent)
    : DecoratedBox(buildCardBg(), parent), _sidePanel(sidePanel), _filters(filters), _draft(std::move(draft)) {
    setObjectName(QStringLiteral("statTimePanel"));
    // The phone page begins with the screen's period, because its confirm returns the draft's date
    // even when nobody touched it. The side panel keeps the month that BillStatFilterList put into
    // the draft.
    if (!_sidePanel) _draft->date.copy(_filters->date, false);
    auto* col = statFilterCard(this, S::of().date());
    // The title stays in the card while _rebuild() empties and refills this body, which is why the
    // body has a layout of its own.
    _body = new QWidget(this);
    new QVBoxLayout(_body);
    _body->layout()->setContentsMargins(0, 0, 0, 0);
    col->addWidget(_body);
    _rebuild();
}

// Recreates the contents from the draft, so highlights and date texts follow from its current
// value. Methods that change the draft therefore call this last.
void StatFilterTimePanel::_rebuild() {
    discardLayoutWidgets(_body->layout());
    auto* col = static_cast<QVBoxLayout*>(_body->layout());
    const DateFilter& own = _draft->date;
    const QDate today = Clock::now().date();
    if (_sidePanel) {
        auto* chips = new QWidget(_body);
        auto* grid = new QGridLayout(chips);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(6);
        const DateFilter last = DateFilter::newLastMonthFilter();
        struct Quick {
            const char* name;
            QString text;
            bool chosen;
            std::function<void()> tap;
        };
        const QList<Quick> quick = {
            {"statChipThisMonth", S::of().date_filter_this_month(), own.isThisMonth(),
             [this, today] { _onDateChanged(today.year(), today.month()); }},
            {"statChipLastMonth", S::of().date_filter_last_month(), own.isLastMonth(),
             [this, last] { _onDateChanged(last.year, last.month); }},
            {"statChipThisYear", S::of().date_filter_this_year(), own.isThisYear(),
             [this, today] { _onDateChanged(today.year(), -1); }},
            {"statChipLastYear", S::of().date_filter_last_year(), own.isLastYear(),
             [this, today] { _onDateChanged(today.year() - 1, -1); }},
            {"statChipLast2Years",
             QString::number(today.year() - 1) + QLatin1Char('-') + QString::number(today.year()), own.isLast2Year(),
             [this, today] {
                 // Spans two calendar years: with today in 2024 it runs from 1 January 2023 to 31
                 // December 2024. The final false means that the range goes to the screen's filter
                 // and the draft keeps its date.
                 _onDateRangeChanged(QDateTime(QDate(today.year() - 1, 1, 1), QTime(0, 0)),
                                     QDateTime(QDate(today.year(), 12, 31), QTime(0, 0)), false);
             }},
        };
        // Fills rows of three in list order, so the fifth chip, index 4, lands in row 1, column 1.
        for (int i = 0; i < quick.size(); ++i) {
            auto* chip = new StatChip(quick[i].text, quick[i].chosen, quick[i].tap, chips);
            chip->setObjectName(QString::fromLatin1(quick[i].name));
            grid->addWidget(chip, i / 3, i % 3);
        }
        col->addWidget(chips);
        auto* line = new QWidget(_body);
        line->setFixedHeight(1);
        // A plain QWidget paints no background by itself; with this flag Qt fills it with the
        // palette's Window colour, which is set to the divider's below.
        line->setAutoFillBackground(true);
        QPalette pal = line->palette();
        pal.setColor(QPalette::Window, theme().dividerColor);
        line->setPalette(pal);
        col->addWidget(line);
        auto* custom = new QLabel(S::of().date_title_custom(), _body);
        buildHintTextStyle(std::nullopt, 12).applyTo(custom);
        col->addWidget(custom);
    }
    auto* range = new QWidget(_body);
    auto* row = new QHBoxLayout(range);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    auto pick = [this](bool isStart) {
        // The date is read at the time of the tap, so the picker opens on the draft's present
        // value for that end.
        const auto& d = isStart ? _draft->date.start : _draft->date.end;
        // The picker's answer may come after the panel is gone. The guarded pointer turns null
        // then, and the pick is ignored.
        QPointer<StatFilterTimePanel> self(this);
        date_utils::showCupertinoDatePicker(this, d, [self, isStart](const QDateTime& picked) {
            if (self) self->checkCustomFilter(picked, isStart);
        });
    };
    auto* start = new StatChip(own.start ? date_utils::format2Date(*own.start) : S::of().common_start_date(),
                               own.start.has_value(), [pick] { pick(true); }, range);
    start->setObjectName(QStringLiteral("statRangeStart"));
    auto* end = new StatChip(own.end ? date_utils::format2Date(*own.end) : S::of().common_end_date(),
                             own.end.has_value(), [pick] { pick(false); }, range);
    end->setObjectName(QStringLiteral("statRangeEnd"));
    row->addWidget(start, 1);
    row->addWidget(new QLabel(QStringLiteral("-"), range));
    row->addWidget(end, 1);
    // Picked dates reach the screen's filter through this chip. Its callback dereferences both
    // ends, so it is offered only once hasRange() holds; the phone page has its own confirm action
    // instead.
    if (_sidePanel && own.hasRange()) {
        auto* confirm = new StatChip(S::of().common_confirm(), false, [this] {
            _onDateRangeChanged(*_draft->date.start, *_draft->date.end, true);
        }, range, true);
        confirm->setObjectName(QStringLiteral("statRangeConfirm"));
        row->addWidget(confirm);
    }
    col->addWidget(range);
}

// Takes one picked end and keeps the range in order by dropping the other end if it would
// contradict. With 10 to 20 March, a new start of 25 March clears the end and leaves it to be
// picked again, while a start of 20 March is kept as a single day. Dates are compared without
// their time of day.
void StatFilterTimePanel::checkCustomFilter(const QDateTime& picked, bool isStart) {
    std::optional<QDateTime> start = _draft->date.start;
    std::optional<QDateTime> end = _draft->date.end;
    if (isStart) {
        start = picked;
        if (end && picked.date() > end->date()) end.reset();
    } else {
        end = picked;
        if (start && picked.date() < start->date()) start.reset();
    }
    DateFilter& own = _draft->date;
    // Year and month are cleared so that the filter no longer counts as a month or a year.
    // Listeners are told once, after all four fields agree.
    own.year = -1;
    own.month = -1;
    own.start = start;
    own.end = end;
    own.notifyListeners();
    _rebuild();
}

// A month below 1 stands for the whole year, which is how the year chips call it with -1. The
// draft changes before _rebuild(), since the chips' highlights are read from it.
void StatFilterTimePanel::_onDateChanged(int year, int month) {
    if (month < 1) {
        _draft->date.setYearFilter(year);
    } else {
        _draft->date.setMonthFilter(year, month);
    }
    if (_sidePanel) _filters->applyPeriod(year, month);
    _rebuild();
}

void StatFilterTimePanel::_onDateRangeChanged(const QDateTime& start, const QDateTime& end, bool setOwn) {
    if (_sidePanel) {
        _filters->date.setTimeRangeFilter(start, end);
        // The range is written before bump(), so whatever bump() sets off already reads the new
        // dates.
        _filters->bump();
    }
    // The confirm chip passes true and the two-year chip false, so the draft follows a custom
    // range alone.
    if (setOwn) _draft->date.setTimeRangeFilter(start, end);
    _rebuild();
}

// ---------------------------------------------------------------- members

StatMemberTile::StatMemberTile(const BookMember& member, bool chosen, QWidget* parent)
    : TapArea(parent), _member(member), _chosen(chosen) {
    setCursor(Qt::PointingHandCursor);
    setToolTip(member.name.value_or(QString()));
}

void StatMemberTile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData& t = theme();
    // The circle shrinks with a narrow tile and stops at 40. A width of 48 gives exactly 40 with 4
    // to spare on either side; a width of 30 gives 22.
    const qreal d = std::min<qreal>(width() - 8, 40);
    const QRectF circle((width() - d) / 2, 4, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(_chosen ? t.scheme.secondary : withAlpha(t.hintColor, 0.2));
    p.drawEllipse(circle);
    // A member without a name is shown by id, for both the letter and the label. The tooltip stays
    // empty in that case.
    const QString name = _member.name.value_or(_member.id);
    p.setPen(_chosen ? t.scheme.onSecondary : palette().color(QPalette::WindowText));
    p.drawText(circle, Qt::AlignCenter, functions::getCategoryFirstChar(name));
    p.setPen(_chosen ? t.scheme.secondary : palette().color(QPalette::WindowText));
    const QRectF label(0, circle.bottom() + 4, width(), fontMetrics().height());
    p.drawText(label, Qt::AlignCenter, fontMetrics().elidedText(name, Qt::ElideRight, width()));
}

BookMemberFilterList::BookMemberFilterList(bool sidePanel, StatFilterState* filters,
                                           std::shared_ptr<StatFilterDraft> draft, QWidget* parent)
    : DecoratedBox(buildCardBg(), parent), _sidePanel(sidePanel), _filters(filters), _draft(std::move(draft)) {
    setObjectName(QStringLiteral("statMemberPanel"));
    auto* col = statFilterCard(this, S::of().book_member_title());
    auto* hint = new QLabel(S::of().member_filter_hint(), this);
    buildHintTextStyle(std::nullopt, 12).applyTo(hint);
    col->addWidget(hint);
    _grid = new QWidget(this);
    auto* grid = new QGridLayout(_grid);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    col->addWidget(_grid);
    setVisible(AccountManager::isLogin());
    _onSelectBookChanged();
}

// Collects the members of the draft's books and rebuilds the tiles. It has to be called again when
// those books change, as nothing here watches them. Without a login it returns before touching the
// database.
void BookMemberFilterList::_onSelectBookChanged() {
    if (!AccountManager::isLogin()) return;
    QList<BookMember> found;
    QSet<QString> seen;
    const BookMemberDao dao;
    for (const Book& book : _draft->books.books) {
        for (const BookMember& m : dao.listByBook(book.bookId)) {
            // Someone who belongs to two books is listed once, at the place where the first of
            // them brought the member in.
            if (seen.contains(m.id)) continue;
            seen.insert(m.id);
            found << m;
        }
    }
    _members = found;
    _rebuildTiles();
}

void BookMemberFilterList::_rebuildTiles() {
    auto* grid = static_cast<QGridLayout*>(_grid->layout());
    discardLayoutWidgets(grid);
    for (int i = 0; i < _members.size(); ++i) {
        const BookMember m = _members.at(i);
        // The highlight comes from the draft, so a toggle shows after a rebuild. The tap action
        // below keeps its own copy of the member, independent of _members.
        auto* tile = new StatMemberTile(m, _draft->members.contains2(m), _grid);
        tile->setObjectName(QStringLiteral("statMember_") + m.id);
        tile->setOnTap([this, m] { _onChooseUser(m); });
        grid->addWidget(tile, i / 5, i % 5);
    }
    // Five equal columns are set even for fewer members. Two tiles then take a fifth of the width
    // each and not half.
    for (int c = 0; c < 5; ++c) grid->setColumnStretch(c, 1);
}

// member can refer to the copy inside the tapped tile's own action, so it must not be used after
// _rebuildTiles() has discarded that tile.
void BookMemberFilterList::_onChooseUser(const BookMember& member) {
    _draft->members.toggle(member);
    if (_sidePanel) {
        // The whole list is copied over, so removing a member reaches the screen just like adding
        // one.
        _filters->members.members = _draft->members.members;
        _filters->bump();
    }
    _rebuildTiles();
}

// ---------------------------------------------------------------- list, page, button

BillStatFilterList::BillStatFilterList(bool sidePanel, StatFilterState* filters, QWidget* parent)
    : QWidget(parent), _sidePanel(sidePanel), _filters(filters) {
    setObjectName(sidePanel ? QStringLiteral("statFilterSidePanel") : QStringLiteral("statFilterList"));
    // The list's own choices: this month, the screen's books and members.
    DateFilter thisMonth = DateFilter::newMonthFilter();
    // One draft is shared by both sections and this list, so the getters see what the sections
    // wrote. Books and members are copies, which leaves the screen's own untouched while somebody
    // is still choosing.
    _draft = std::make_shared<StatFilterDraft>(StatFilterDraft{thisMonth, filters->books, filters->members});
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("statFilterScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(8);
    _time = new StatFilterTimePanel(sidePanel, filters, _draft, content);
    _memberList = new BookMemberFilterList(sidePanel, filters, _draft, content);
    col->addWidget(_time);
    col->addWidget(_memberList);
    // The stretch takes the spare height, so the cards stay at the top when the list is taller
    // than they are.
    col->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);
}

// The side panel must answer with the screen's date: the two-year chip writes there without
// changing the draft, and a custom range sits in the draft before it is confirmed. On the phone
// the draft is where the choice is.
const DateFilter& BillStatFilterList::getDateFilter() const { return _sidePanel ? _filters->date : _draft->date; }

StatFilterPageForMobile::StatFilterPageForMobile(StatFilterState* filters, StatFilterConfirm onConfirm,
                                                 QWidget* parent)
    : BasePage(parent) {
    setObjectName(QStringLiteral("statFilterPage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    _list = new BillStatFilterList(false, filters, this);
    AppBarOptions bar;
    VLAppBar::SimpleActionOptions confirm;
    confirm.title = S::of().common_confirm();
    QAbstractButton* action = VLAppBar::buildSimpleBarAction(this, [this, onConfirm] {
        // The getters return references into the list's draft, so the callback runs before the
        // route is closed. A receiver that needs the filters later has to copy them.
        onConfirm(_list->getDateFilter(), _list->getBookFilter(), _list->getMemberFilter());
        closeRoute(this);
    }, confirm);
    action->setObjectName(QStringLiteral("statFilterConfirm"));
    bar.actions << action;
    col->addWidget(AppTheme::buildAppBar(this, S::of().stat_title_custom(), bar));
    col->addWidget(_list, 1);
}

StatFilterActionButtonForMobile::StatFilterActionButtonForMobile(StatFilterState* filters, StatFilterConfirm onConfirm,
                                                                 QWidget* parent)
    : QAbstractButton(parent), _filters(filters) {
    setObjectName(QStringLiteral("statFilterButton"));
    setCursor(Qt::PointingHandCursor);
    setToolTip(S::of().stat_title_custom());
    QObject::connect(this, &QAbstractButton::clicked, this, [this, onConfirm] {
        // A new page for each tap means a new draft, so choices left without confirming do not
        // come back.
        auto* page = new StatFilterPageForMobile(_filters, onConfirm);
        gotoPage(this, page);
    });
    // Nothing about the highlight is stored; paintEvent() asks isActive() again, so a repaint is
    // enough.
    QObject::connect(_filters, &StatFilterState::refreshChanged, this, [this] { update(); });
}

// With one book chosen, the button lights up if it is not the current book; two or more books
// light it up whichever they are. A month or year as such does not count, but a date range or one
// chosen member does.
bool StatFilterActionButtonForMobile::isActive(const StatFilterState& f) {
    const auto& books = f.books.books;
    const qint64 current = BookManager::bookManager().getCurrentBookId();
    return f.date.hasRange() || (books.size() < 2 && !f.books.contains(current)) || books.size() >= 2 ||
           !f.members.members.empty();
}

void StatFilterActionButtonForMobile::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const ThemeData& t = theme();
    // At the hinted size of 44 by 44 this leaves a funnel 20 wide and 18 high in the middle.
    paintFilterFunnel(p, QRectF(rect()).adjusted(12, 13, -12, -13),
                      isActive(*_filters) ? t.scheme.secondary : t.appBarIcons);
}

// Draws an outline without a fill. save() and restore() keep the pen, brush and hints set here
// away from the caller's painter.
void paintFilterFunnel(QPainter& p, const QRectF& r, const QColor& ink) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath funnel;
    funnel.moveTo(r.topLeft());
    funnel.lineTo(r.topRight());
    // The neck reaches 12 percent of the width to either side of the centre. For a width of 20
    // that is 2.4, so the neck is 4.8 wide.
    funnel.lineTo(r.center().x() + r.width() * 0.12, r.center().y() + 1);
    funnel.lineTo(r.center().x() + r.width() * 0.12, r.bottom());
    // The left side ends 3 higher than the right, which gives the spout its slanted end.
    funnel.lineTo(r.center().x() - r.width() * 0.12, r.bottom() - 3);
    funnel.lineTo(r.center().x() - r.width() * 0.12, r.center().y() + 1);
    funnel.closeSubpath();
    p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(funnel);
    p.restore();
}
