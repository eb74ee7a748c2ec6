#pragma once

#include "bean/TimeRangeStatistics.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

class BookFilter;
class BookMemberFilter;
class DateFilter;

// The statistics screen as its presenter sees it.
class StatView {
public:
    virtual ~StatView() = default;
    // New figures, or none when the server could not give any (the figures
    // shown stay).
    virtual void onGetData(const std::optional<TimeRangeStatistics>& statistics) = 0;
};

// Loads a period's statistics: computed from the database first, then the
// server's figures when the period's stamp is older than a day, or always
// for a range, several books or chosen members. The server's bills replace
// the stored synchronised bills of exactly the range it answered.
class StatPresenterImpl : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kRefreshIntervalMs = 86'400'000;

    explicit StatPresenterImpl(StatView* view = nullptr, QObject* parent = nullptr);
    void setView(StatView* view) { _view = view; }

    // Logged out: local figures only. Logged in: local figures unless
    // forced, then the server when the rules ask for it.
    QCoro::Task<> refresh(const DateFilter& date, const BookFilter& books, const BookMemberFilter* members,
                          bool force);
    // At once, in one turn of the event loop (a change of a bill). Drops a
    // computation running in slices.
    TimeRangeStatistics refreshFromLocal(const DateFilter& date, const BookFilter& books,
                                         const BookMemberFilter* members);

    static bool _needRefresh(const DateFilter& date, const BookFilter& books, const BookMemberFilter* members);
    // "stat_refresh_<book ids>_<period>[_<range>]"; none for the choices
    // that always go to the server.
    static std::optional<QString> _refreshKey(const DateFilter& date, const BookFilter& books,
                                              const BookMemberFilter* members);

private:
    static TimeRangeStatistics _loadFromDB(const DateFilter& date, const BookFilter& books,
                                           const BookMemberFilter* members);
    // The local figures computed in slices of the event loop's turns, then
    // shown; nothing is shown when the presenter is gone or another local
    // computation started meanwhile. Parameters by value: the caller's
    // filters may change in between.
    static QCoro::Task<> _loadFromDBInSlices(QPointer<StatPresenterImpl> self, DateFilter date, BookFilter books,
                                             std::optional<BookMemberFilter> members);
    // Parameters by value: the caller's filters may change while the
    // request runs.
    static QCoro::Task<> _loadFromAPI(QPointer<StatPresenterImpl> self, const DateFilter* live, DateFilter snapshot,
                                      BookFilter books, std::optional<BookMemberFilter> members);
    void _deliver(const std::optional<TimeRangeStatistics>& statistics);

    StatView* _view;
    // Counts the local computations started; a running one whose number is
    // no longer the last stops.
    quint64 _localRuns = 0;
};
