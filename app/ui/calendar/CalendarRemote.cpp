#include "core/network/api/BillAPI.h"
#include "core/network/background_requests.h"
#include "ui/calendar/CalendarHubContract.h"

namespace {
class BillApiMonth : public CalendarRemote {
public:
    QCoro::Task<APIResult> monthList(QString userId, qint64 bookId, int year, int month) override {
        // The calendar works on calendar months and sends no local changes;
        // moving between months is no request of the user's to reach the server.
        QCoro::Task<APIResult> request = [&] {
            background_requests::Scope quiet;
            return BillAPI().list(userId, bookId, year, month, std::nullopt, std::nullopt, std::nullopt, false);
        }();
        co_return co_await std::move(request);
    }
};
}  // namespace

std::shared_ptr<CalendarRemote> CalendarRemote::billApi() { return std::make_shared<BillApiMonth>(); }
