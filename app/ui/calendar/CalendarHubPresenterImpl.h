#pragma once

#include "core/sync/answer_store.h"
#include "ui/calendar/CalendarHubContract.h"

#include <QObject>
#include <QPointer>

// Loads a month for the calendar: the database first, the server when the
// month's stamp is older than a day (or when forced). The server's month
// replaces the stored synchronised bills of that month, and the screen is
// then shown the stored month, so bills changed or deleted on this device
// and not yet sent keep their local state.
class CalendarHubPresenterImpl : public QObject, public CalenderHubPresenter {
    Q_OBJECT
public:
    static constexpr qint64 kRefreshIntervalMs = 86'400'000;

    explicit CalendarHubPresenterImpl(CalenderHubView* view,
                                      std::shared_ptr<CalendarRemote> remote = CalendarRemote::billApi(),
                                      QObject* parent = nullptr);

    QCoro::Task<> loadMonthData(bool force, int year, int month, int day) override;
    void loadBillsByDay(int year, int month, int day) override;
    void detachView() { _view = nullptr; }

    // "main_bill_refresh_<book>_<year>_<month>", a user key (the current
    // book unless one is given).
    static QString _getRefreshTimeKey(int year, int month);
    static QString _getRefreshTimeKey(qint64 bookId, int year, int month);

private:
    // The month from the database, reported; false when the view is gone.
    void _loadFromDBOfMonth(int year, int month, int day);
    static QList<Bill> _loadFromDBOfDay(int year, int month, int day);
    static RangeBillListDay _monthFromDB(int year, int month);
    static QCoro::Task<> _loadFromAPI(QPointer<CalendarHubPresenterImpl> self, std::shared_ptr<CalendarRemote> remote,
                                      int year, int month, int day);
    // Replaces the claimed calendar month by the server's (answer_store) and
    // stamps it; false when it did not complete.
    static QCoro::Task<bool> _saveBillList(answer_store::Claim claim, QList<Bill> bills, int year, int month);

    CalenderHubView* _view;
    std::shared_ptr<CalendarRemote> _remote;
};
