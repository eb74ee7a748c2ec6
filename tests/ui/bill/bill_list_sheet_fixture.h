/*
 * Lets a test store bills, open a list sheet in a window, wait for it to load and read its rows
 * back as plain strings. Sheets take their bills from the real database layer and from a fake
 * server on the configured host. SetUp and TearDown reset the global login, routes, host and HTTP
 * client, so that nothing carries over between tests. The usual order is store, set the server's
 * reply, open, settle, then rows, because a sheet may ask the server as soon as events run.
 */
#pragma once

#include "bill_fixture.h"

#include "account/AccountManager.h"
#include "bean/Bill.h"
#include "bean/User.h"
#include "core/platform/PlatformServices.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/DateFilter.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "core/network/AbsRequest.h"
#include "database/BillDao.h"
#include "support/FakeServer.h"
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/base/base.h"
#include "ui/bill/list/AbsBillListByFilterSheet.h"
#include "ui/bill/list/BillListByTypeSheet.h"
#include "ui/bill/widget/BillItemRoutes.h"
#include "ui/bill/widget/SpanTextView.h"
#include "ui/common/BillListView.h"

#include <QElapsedTimer>
#include <QLabel>

// GoogleTest finds this by argument-dependent lookup, so it must stay in the global namespace,
// where QString lives. With it a failed comparison prints readable text.
inline void PrintTo(const QString& s, std::ostream* os) { *os << s.toStdString(); }

// Signed in as "A" (unless a test signs out), Shanghai time (from the bill fixture), the request
// layer pointed at a fake server, the clock fixed at 2026-03-20 noon.
class BillListSheetTest : public BillTestBase {
protected:
    static constexpr qint64 kBook = 7;

    class SheetPackageInfo : public IPackageInfo {
    public:
        PackageInfo info() const override { return {"Velmora", "com.corvantech.velmora", "3.1.0", "751", {}}; }
    };

    // The cached client is dropped before the fake server's address becomes the host, so no
    // request reuses a client set up for an earlier host.
    void SetUp() override {
        BillTestBase::SetUp();
        AccountManager::resetForTests();
        AccountManager::init();
        User u;
        u.id = QStringLiteral("A");
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
        BillItemRoutes::instance() = BillItemRoutes::defaults();
        HostConfig::resetForTests();
        Platform::registerPackageInfo(std::make_shared<SheetPackageInfo>());
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        HostConfig::updateConfigHost(server->baseUrl());
    }
    // The client goes first and events are pumped while both servers still exist, so late network
    // events don't meet a destroyed server. The base class is torn down last.
    void TearDown() override {
        AbsRequest::dropCachedClient();
        pumpEvents(10);
        server.reset();
        brokenPeer.reset();
        HostConfig::resetForTests();
        BillItemRoutes::instance() = BillItemRoutes::defaults();
        AccountManager::resetForTests();
        BillTestBase::TearDown();
    }

    static DateFilter march() {
        DateFilter f;
        f.setMonthFilter(2026, 3, false);
        return f;
    }
    // The list must not be empty, because its first id is read for the constructor. That id is
    // added again in the loop, yet a filter for book 7 still reads "7" in the request.
    static BookFilter books(std::initializer_list<qint64> ids) {
        BookFilter f(Book(*ids.begin(), QStringLiteral("A")));
        for (qint64 id : ids) f.addBook(Book(id, QStringLiteral("A")));
        return f;
    }
    // A synchronised bill of "A" in book 7, on the day of March 2026; the
    // remark names it in the rows.
    static Bill bill(qint64 id, const char* remark, qint64 type = Bill::TYPE_SPEND, double money = 10, int day = 10) {
        // The qualified call is needed because this bill hides the base one, which takes type,
        // money and id in that order.
        Bill b = BillTestBase::bill(type, money, id);
        b.userid = QStringLiteral("A");
        b.bookId = kBook;
        b.remark = QString::fromUtf8(remark);
        b.time = secAt(2026, 3, day);
        return b;
    }
    static Bill withFee(Bill b, double fee) {
        b.setFeeOrCoupon(fee);
        return b;
    }
    // A failed assertion here returns from store alone; the calling test is marked failed but runs
    // on.
    static void store(const QList<Bill>& bills) { ASSERT_TRUE(BillDao().saveAll(bills)); }

    static Json answer(const QList<Bill>& bills) {
        // Starting from an array keeps "list" as [] when there are no bills.
        Json list = Json::array();
        for (const Bill& b : bills) list.push_back(b.toJson());
        return Json{{"ec", 200}, {"data", Json{{"list", list}}}};
    }

    template <typename Sheet>
    Sheet* open(KitWindow& w, std::function<Sheet*()> make) {
        // The result is set inside the builder callback, so it stays null if showSheet has not
        // called the builder by the time it returns; settle checks for that.
        Sheet* sheet = nullptr;
        showSheet(w.home(), [&](QWidget*) { return sheet = make(); });
        return sheet;
    }
    // Lets the sheet load: until it stops loading (its mark stays while the
    // server is asked) and what it replaced is gone.
    static void settle(const AbsBillListByFilterSheet* sheet) {
        ASSERT_NE(sheet, nullptr);
        EXPECT_TRUE(waitUntil([sheet] { return !sheet->isLoading(); }));
        // Objects given to deleteLater wait for this event, and pumping events alone may leave
        // them alive, where findChild would still find them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The statistics' refund sheet of March in book 7, loaded; its server
    // list is fresh, so it asks nothing.
    BillListByTypeSheet* openRefundSheet(KitWindow& w) {
        // The key must match the sheet's own refreshKey to the letter, or the sheet would ask the
        // server. Its tail "207" is type 20 followed directly by book 7.
        KV::saveUserInt(QStringLiteral("type_bill_list_2026,3_207"), clock.now());
        auto* sheet = open<BillListByTypeSheet>(w, [] {
            return new BillListByTypeSheet(QStringLiteral("退款"), Bill::TYPE_REFUND, march(), books({kBook}),
                                           std::nullopt);
        });
        settle(sheet);
        return sheet;
    }
    // Each row as the user reads it: "remark amount date".
    static QStringList rows(const AbsBillListByFilterSheet* sheet) {
        // An empty result can mean no rows, no list view or a hidden one. Model rows without a
        // bill are skipped, and an empty remark or date reads "-" so that the three parts stay
        // apart.
        QStringList out;
        auto* view = const_cast<AbsBillListByFilterSheet*>(sheet)->rows();
        if (!view || !view->isVisibleTo(sheet->rowsBox())) return out;
        const BillListModel* model = view->billModel();
        const auto dash = [](const QString& t) { return t.isEmpty() ? QStringLiteral("-") : t; };
        for (int i = 0; i < model->rowCount(); ++i) {
            const Bill* b = model->billAt(i);
            if (!b) continue;
            const BillRowDelegate::ShownTexts t = view->rowDelegate()->shownTexts(*b);
            out << QStringLiteral("%1 %2 %3").arg(dash(t.remark), t.money, dash(t.date));
        }
        return out;
    }
    static QString textOf(const QWidget* w, const char* name) {
        const QWidget* p = w->findChild<QWidget*>(QString::fromLatin1(name));
        if (!p) return QStringLiteral("-");
        if (auto* l = qobject_cast<const QLabel*>(p)) return l->text();
        if (auto* s = dynamic_cast<const SpanTextView*>(p)) return s->text();
        return p->accessibleName();
    }
    static std::optional<Bill> stored(qint64 id) { return BillDao().findById(Json(id)); }

    // Requests go to a peer that answers with broken bytes.
    void pointAtBrokenPeer() {
        // The fake server stays alive and keeps its request count, but gets no more requests: the
        // host stays on the peer until something sets it again.
        brokenPeer = std::make_unique<RawPeer>();
        brokenPeer->setRawAnswer("not http\r\n\r\n");
        AbsRequest::dropCachedClient();
        HostConfig::updateConfigHost(brokenPeer->baseUrl());
    }

    // The base class's zone is constructed before this member, so noon here is noon in Shanghai.
    FakeClock clock{QDateTime(QDate(2026, 3, 20), QTime(12, 0)).toMSecsSinceEpoch()};
    std::unique_ptr<FakeServer> server;
    std::unique_ptr<RawPeer> brokenPeer;
    ToastRecorder toasts;
};
