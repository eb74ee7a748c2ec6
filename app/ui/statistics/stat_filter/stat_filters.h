#pragma once

#include "bean/BookMember.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/BookMemberFilter.h"
#include "bean/filter/DateFilter.h"
#include "ui/base/BasePage.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/TapArea.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class QLabel;
class QGridLayout;
class QPainter;
class QScrollArea;
class StatFilterState;

// A rounded choice chip of the filter panel; a chosen chip is bold in the
// secondary colour on a faint secondary fill.
class StatChip : public QAbstractButton {
    Q_OBJECT
public:
    StatChip(const QString& text, bool chosen, std::function<void()> onTap, QWidget* parent = nullptr,
             bool filled = false);
    bool isChosen() const { return _chosen; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    bool _chosen;
    bool _filled;
};

// The period stepper: arrows around the period's title for a month or a
// year, and the title, which opens the month or year picker. It never
// changes the filter it shows: every choice goes to onChanged as a new one.
class DateFilterPickWidget : public QWidget {
    Q_OBJECT
public:
    DateFilterPickWidget(const DateFilter& dateFilter, const BookFilter& bookFilter,
                         std::function<void(const DateFilter&)> onChanged, QWidget* parent = nullptr);

    // The period before (-1) or after (+1) the filter's; none for a range or
    // all time.
    static std::optional<DateFilter> _onAdd(const DateFilter& filter, int step);

private:
    void _chooseMonth();
    DateFilter _filter;
    std::function<void(const DateFilter&)> _onChanged;
};

// The period row above the statistics: the stepper over the screen's
// period. A change within 500 ms of the last accepted one is dropped, so
// quick arrow taps do not queue reloads.
class StatDateFilterPickWidget : public DecoratedBox {
    Q_OBJECT
public:
    explicit StatDateFilterPickWidget(StatFilterState* filters, QWidget* parent = nullptr);
    void _change(int year, int month);

private:
    void _rebuild();
    StatFilterState* _filters;
    QPointer<QWidget> _picker;
    qint64 _lastChangeTime = -1;
};

// The filter list's own choices while it is shown.
struct StatFilterDraft {
    DateFilter date;
    BookFilter books;
    BookMemberFilter members;
};

// The date section: quick periods (side panel only) and a custom range.
class StatFilterTimePanel : public DecoratedBox {
    Q_OBJECT
public:
    StatFilterTimePanel(bool sidePanel, StatFilterState* filters, std::shared_ptr<StatFilterDraft> draft,
                        QWidget* parent = nullptr);
    void checkCustomFilter(const QDateTime& picked, bool isStart);

private:
    void _rebuild();
    void _onDateChanged(int year, int month);
    void _onDateRangeChanged(const QDateTime& start, const QDateTime& end, bool setOwn);
    bool _sidePanel;
    StatFilterState* _filters;
    std::shared_ptr<StatFilterDraft> _draft;
    QWidget* _body = nullptr;
};

// One member of the chosen books: a round letter over the name, in the
// secondary colour when chosen.
class StatMemberTile : public TapArea {
    Q_OBJECT
public:
    StatMemberTile(const BookMember& member, bool chosen, QWidget* parent = nullptr);
    bool isChosen() const { return _chosen; }
    const BookMember& member() const { return _member; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return w * 2; }
    QSize sizeHint() const override { return QSize(48, 72); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    BookMember _member;
    bool _chosen;
};

// The member section: every member of the chosen books once; a tap toggles
// the member. Hidden while nobody is logged in.
class BookMemberFilterList : public DecoratedBox {
    Q_OBJECT
public:
    BookMemberFilterList(bool sidePanel, StatFilterState* filters, std::shared_ptr<StatFilterDraft> draft,
                         QWidget* parent = nullptr);
    const QList<BookMember>& members() const { return _members; }
    void _onSelectBookChanged();

private:
    void _rebuildTiles();
    void _onChooseUser(const BookMember& member);
    bool _sidePanel;
    StatFilterState* _filters;
    std::shared_ptr<StatFilterDraft> _draft;
    QList<BookMember> _members;
    QWidget* _grid = nullptr;
};

// The filter list: the date section, then the member section. In the side
// panel every change goes to the screen at once; on the phone page the
// choices wait for the page's Confirm.
class BillStatFilterList : public QWidget {
    Q_OBJECT
public:
    BillStatFilterList(bool sidePanel, StatFilterState* filters, QWidget* parent = nullptr);
    const DateFilter& getDateFilter() const;
    const BookFilter& getBookFilter() const { return _draft->books; }
    const BookMemberFilter& getMemberFilter() const { return _draft->members; }
    StatFilterTimePanel* timePanel() const { return _time; }
    BookMemberFilterList* memberPanel() const { return _memberList; }

private:
    bool _sidePanel;
    StatFilterState* _filters;
    std::shared_ptr<StatFilterDraft> _draft;
    StatFilterTimePanel* _time;
    BookMemberFilterList* _memberList;
};

using StatFilterConfirm = std::function<void(const DateFilter&, const BookFilter&, const BookMemberFilter&)>;

// The phone's filter page: the filter list and a Confirm action that hands
// the three filters back.
class StatFilterPageForMobile : public BasePage {
    Q_OBJECT
public:
    StatFilterPageForMobile(StatFilterState* filters, StatFilterConfirm onConfirm, QWidget* parent = nullptr);
    BillStatFilterList* filterList() const { return _list; }

private:
    BillStatFilterList* _list;
};

// The filter funnel of the app bars, in the given ink.
void paintFilterFunnel(QPainter& p, const QRectF& r, const QColor& ink);

// The app-bar filter button of compact layouts; highlighted while a range,
// another book, several books or a member is chosen.
class StatFilterActionButtonForMobile : public QAbstractButton {
    Q_OBJECT
public:
    StatFilterActionButtonForMobile(StatFilterState* filters, StatFilterConfirm onConfirm, QWidget* parent = nullptr);
    static bool isActive(const StatFilterState& filters);
    QSize sizeHint() const override { return QSize(44, 44); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    StatFilterState* _filters;
};
