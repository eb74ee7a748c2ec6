/*
 * Connects the search to the bill API, handing the optional filters on as pointers that are null
 * when unset.
 */
#include "core/network/api/BillAPI.h"
#include "ui/search/SearchContract.h"

namespace {
class BillApiSearch : public SearchRemote {
public:
    QCoro::Task<APIResult> search(QString userId, qint64 mt, QString keyword, DateFilter date,
                                  std::optional<MoneyFilter> money, std::optional<TypesFilter> types,
                                  std::optional<BookFilter> books) override {
        // The arguments live in this frame until the answer is in.
        co_return co_await BillAPI().search(userId, mt, keyword, date, money ? &*money : nullptr,
                                            types ? &*types : nullptr, books ? &*books : nullptr);
    }
};
}  // namespace

// Each call makes a new object. It has no fields, so separate pages share nothing through it.
std::shared_ptr<SearchRemote> SearchRemote::billApi() { return std::make_shared<BillApiSearch>(); }
