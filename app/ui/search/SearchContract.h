#pragma once

#include "bean/Bill.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "bean/filter/MoneyFilter.h"
#include "bean/filter/TypesFilter.h"
#include "core/network/api/APIResult.h"

#include <QCoroTask>
#include <QList>
#include <memory>
#include <optional>

// What the search screen shows.
class SearchView {
public:
    virtual ~SearchView() = default;
    virtual void onGetListFromLocal(const QList<Bill>& bills) = 0;
    // One server page and whether more follow.
    virtual void onGetListFromServer(const QList<Bill>& bills, bool hasMore) = 0;
    // The server could not be asked: what is shown stays, another try stays open.
    virtual void onServerSearchFailed() {}
};

// The server's search (the bill area), behind an interface so the screen's
// logic runs against a fake. Arguments by value: they live in the request.
class SearchRemote {
public:
    virtual ~SearchRemote() = default;
    virtual QCoro::Task<APIResult> search(QString userId, qint64 mt, QString keyword, DateFilter date,
                                          std::optional<MoneyFilter> money, std::optional<TypesFilter> types,
                                          std::optional<BookFilter> books) = 0;
    // The bill area of the server.
    static std::shared_ptr<SearchRemote> billApi();
};

class SearchPresenter {
public:
    virtual ~SearchPresenter() = default;
    virtual void searchFromLocal(const QString& text, const DateFilter& date, const MoneyFilter* money,
                                 const TypesFilter* types, const BookFilter* books) = 0;
    virtual QCoro::Task<> searchFromServer(const QString& text, const DateFilter& date, const MoneyFilter* money,
                                           const TypesFilter* types, const BookFilter* books, qint64 mt) = 0;
};
