#pragma once

#include "bean/Bill.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/BookMemberFilter.h"
#include "bean/filter/DateFilter.h"
#include "core/network/api/APIResult.h"
#include "core/sync/answer_store.h"
#include "ui/common/AbsListSheet.h"

#include <functional>

class BillListView;
#include <optional>

// A sheet of the bills behind one figure of the statistics screen: the bills
// of its period, books and members that pass the sheet's own rule, newest
// first. It reads the database first; sheets with a server list ask the
// server when their freshness stamp has run out, and a successful answer
// replaces the shown list. Editing a bill reloads the sheet from the
// database; deleting one takes it out at once.
class AbsBillListByFilterSheet : public AbsListSheet<Bill> {
public:
    // How long a server list stays fresh (12 hours).
    static constexpr qint64 kRefreshIntervalMs = 43'200'000;

    AbsBillListByFilterSheet(ListSheetConfig config, DateFilter dateFilter, std::optional<BookFilter> bookFilter,
                             std::optional<BookMemberFilter> memberFilter, QWidget* parent = nullptr);

    const DateFilter& dateFilter() const { return _dateFilter; }
    const std::optional<BookFilter>& bookFilter() const { return _bookFilter; }
    const std::optional<BookMemberFilter>& memberFilter() const { return _memberFilter; }
    // The rows show the year with the date when the period spans two years.
    bool fullDate() const { return _fullDate; }
    // The bill rows (tests).
    BillListView* rows();

protected:
    EventMap initEventBus() override;
    void onGetData(const std::optional<List>& list) override;
    QWidget* buildItem(const Bill& item, int index) override;
    QWidget* buildEmptyPlaceHolder() override;
    QWidget* rowsView() override;
    void showRowsInView() override;

    // The database list alone, by default.
    QCoro::Task<bool> needRefresh(std::optional<List> local) override;
    QCoro::Task<std::optional<List>> loadFromAPI() override;

    // The bills of the period and books that pass the rule, newest first per
    // book; nothing without books. The rule reads only what the statistics
    // read of a bill (BillDao::listKept); with `type`, only bills of that
    // type are read.
    List queryLocal(const std::function<bool(const Bill&)>& rule, std::optional<qint64> type = std::nullopt) const;
    // Whether the stamp under the key has run out (never while signed out).
    static bool isStale(const QString& stampKey);
    // A server answer as the list to show: on success the bills are stored
    // for the claim (answer_store) and the stamp recorded, and the list is
    // what the ledger then holds of them; none on failure or when the user
    // it was asked for left, so the shown list stays.
    static std::optional<List> takeServerList(const answer_store::Claim& claim, const APIResult& result,
                                              const QString& stampKey);

private:
    void _onDelete(const EventPayload& payload);

    DateFilter _dateFilter;
    std::optional<BookFilter> _bookFilter;
    std::optional<BookMemberFilter> _memberFilter;
    bool _fullDate = false;
    BillListView* _rows = nullptr;
};
