#include "core/network/api/BillAPI.h"
#include "ui/calendar/CalendarHubContract.h"

namespace {
class BillApiMonth : public CalendarRemote {
public:
    QCoro::Task<APIResult> monthList(QString userId, qint64 bookId, int year, int month) override {
        // The calendar works on calendar months and sends no local changes;
        // moving between months is no request of the user's to reach the server.
        co_return co_await BillAPI().list(userId, bookId, year, month, std::nullopt, std::nullopt, std::nullopt,
                                          false, true);
    }
};
}  // namespace

std::shared_ptr<CalendarRemote> CalendarRemote::billApi() { return std::make_shared<BillApiMonth>(); }
