#pragma once

#include "account/AccountManager.h"
#include "bean/Asset.h"
#include "bean/Bill.h"
#include "book/BookManager.h"
#include "core/EventBus.h"
#include "support/FakeServer.h"
#include "support/TestSupport.h"
#include "ui/baoxiao/BxContract.h"

#include <QObject>
#include <QStringList>

// Records what a presenter hands its tab, one line per call:
// "list replace db 3", "list append api 2", "list replace api none",
// "done baoxiao true", "done undo false".
class RecordingBxView : public QObject, public IBxView {
public:
    void onGetList(bool replace, const std::optional<QList<Bill>>& list, bool fromServer) override;
    void onBaoxiaoDone(bool undo, bool success) override;
    QStringList calls;
};

// Logged in as "A" with book 7 current, Shanghai time, the request layer
// pointed at a fake server; records the bus events this area sends.
class BxTestBase : public AppTestBase {
protected:
    static constexpr qint64 kBook = 7;

    void SetUp() override;
    void TearDown() override;

    // A synchronised reimbursable bill of "A" in the current book.
    static Bill bxBill(qint64 id, double money, qint64 timeSec);
    static Bill reimbursed(Bill bill, qint64 assetId, double share);
    static Asset account(qint64 id, double money, const char* name = "Card");
    void store(const QList<Bill>& bills);
    void store(const Asset& asset);
    std::optional<Bill> storedBill(qint64 id) const;
    double balance(qint64 assetId) const;
    void pointAtClosedPort();
    // Runs an upload of the unsent bills, which the server acknowledges;
    // the changed bills it carried, as sent.
    QList<Bill> upload();

    std::unique_ptr<FakeServer> server;
    ToastRecorder toasts;
    QStringList events;
    ScopedTimeZone zone{"Asia/Shanghai"};

private:
    std::vector<std::pair<QString, EventHandler>> _handlers;
};

// The reimbursement area's server paths and the answers tests script.
namespace bx_answers {

inline const QString kList = QStringLiteral("/bill/listbaox3");
inline const QString kBaoxiao = QStringLiteral("/bill/baoxiaov3");
inline const QString kUndo = QStringLiteral("/bill/unbaoxiao");

inline Json ok(Json data = Json{{"list", Json::array({1})}}) { return Json{{"ec", 200}, {"data", data}}; }

// One page of the reimbursable list.
inline Json page(const QList<Bill>& bills, bool more = false) {
    Json list = Json::array();
    for (const Bill& b : bills) list.push_back(b.toJson());
    return ok(Json{{"list", list}, {"hasmore", more ? 1 : 0}});
}

}  // namespace bx_answers
