#pragma once

#include "bean/Book.h"
#include "bean/BookConfig.h"
#include "bean/filter/DateFilter.h"
#include "core/sync/DataSyncer.h"
#include "core/sync/answer_store.h"
#include "ui/home/RangeBillListContract.h"
#include "utils/app_platform.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <optional>

// Loads a month of the current book for its view: the local copy at once,
// then the server's month list when the local copy may be stale or local
// changes wait to be sent (the month request carries them). The server's
// answer is saved, stamped and handed over as well. While the ledger cannot
// be used nothing is read, asked for or handed over.
//
// The presenter lives as a child of its view's object; once that is gone
// results are no longer handed over, but what the server sent is still
// saved. Refreshes run side by side; a request that carries unsent bills
// takes turns with the others that carry them and with the sync, until its
// acknowledgement is stored. A request is asked for the user signed in when
// its turn comes, and its answer stored only while that user is signed in.
// After an answer is stored the view gets the month as the ledger holds it,
// by the road of the local read; a result for another month or book than
// the one last asked for is not handed over, so a late answer cannot
// replace a newer month on screen.
class RangeBillListPresenterImpl : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kRefreshInterval = 21600000;          // 6 hours
    static constexpr qint64 kFirstDayRefreshInterval = 43200000;  // 12 hours

    RangeBillListPresenterImpl(RangeBillListView* view, QObject* viewObject,
                               AppPlatform platform = currentAppPlatform());

    // The one entry point: `filter` a month filter (the home month), `force`
    // asks the server whatever the stamp says, `isInitRefresh` marks the
    // first load after the list opened.
    QCoro::Task<> startRefresh(const DateFilter& filter, bool force, bool isInitRefresh);

    // How long a month's server copy counts as fresh: 12 hours for the
    // current month on its first day, else 6 hours.
    static qint64 getRefreshInterval(const DateFilter& filter);
    // "main_bill_refresh_<book>_<year>_<month>", with "_<range>" for a book
    // with a range text.
    static QString _getRefreshTimeKey(qint64 bookId, int year, int month, const std::optional<BookConfig>& config);
    // Refreshes the home-screen widget data when the filter's book month of
    // the current book holds the present moment; true when it did.
    static bool refreshWidget(const DateFilter& filter);

private:
    struct Job;

    static QCoro::Task<> _refresh(QPointer<RangeBillListPresenterImpl> self, Job job);
    static std::shared_ptr<MonthBillList> _loadFromDB(const QPointer<RangeBillListPresenterImpl>& self,
                                                      const Job& job);
    // The month as the ledger holds it, with its stored budgets when asked.
    static std::shared_ptr<MonthBillList> _readMonth(const Job& job, bool withBudget);
    static QCoro::Task<> _loadFromAPI(QPointer<RangeBillListPresenterImpl> self, Job job, bool carriesUnsent);
    // Replaces the month's synchronised bills and, when the answer brings
    // them, its budgets by the server's (answer_store), and stamps the month;
    // false when it did not complete.
    static QCoro::Task<bool> _saveBillList(Job job, answer_store::Claim claim, QList<Bill> bills,
                                           std::optional<QList<UserBudget>> budgets);
    static bool _shouldAskServer(const Job& job, bool hasUnsynced);
    // Whether the view still shows the job's month of the job's book.
    static bool _shows(const QPointer<RangeBillListPresenterImpl>& self, const Job& job);
    static void _handOver(const QPointer<RangeBillListPresenterImpl>& self, const Job& job,
                          std::shared_ptr<MonthBillList> list, bool fromDB);

    RangeBillListView* _view;
    AppPlatform _platform;
    int _shownYear = -1;
    int _shownMonth = -1;
    qint64 _shownBook = 0;
};
