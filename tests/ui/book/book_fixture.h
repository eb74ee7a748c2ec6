/*
 * Gives tests of the book screens a fake server, shared singletons in a known state and short
 * builders for book data. SetUp clears the singletons, signs in, starts the server and points the
 * host configuration at it; TearDown takes this apart again. A ServerBook becomes answer JSON
 * through toServer, and toBook parses that same JSON, so a stored book and a served one come from
 * one description. The window is not made by SetUp: a test calls makeWindow before it opens a
 * screen or looks into the overlay.
 */
#pragma once

#include "account/AccountManager.h"
#include "bean/Book.h"
#include "bean/User.h"
#include "book/BookManager.h"
#include "core/EventBus.h"
#include "core/HostConfig.h"
#include "core/network/AbsRequest.h"
#include "database/BookDao.h"
#include "support/FakeServer.h"
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/book/BookRoutes.h"
#include "ui/common/VLDialogReact.h"
#include "ui/home/HomeRoutes.h"
#include "utils/functions.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

namespace book_fixture {

// A book as the server lists it.
struct ServerBook {
    qint64 id;
    qint64 visible = 1;
    // Without a value the key is left out of the JSON, which is a different answer from sending 0.
    std::optional<qint64> sort = 0;
    qint64 createtime = 0;
    QString name;
    std::optional<QString> cover;
    std::optional<QString> range;
    qint64 membercount = 1;
    QString owner = QStringLiteral("A");
    std::vector<QString> members;
};

// Optional parts appear in the JSON only when set: {.id = 7} gives the name 账本7 and sort 0, but no
// cover, config or members.
inline Json toServer(const ServerBook& b) {
    Json j = {{"bookid", b.id},       {"userid", b.owner.toStdString()},
              {"name", b.name.isEmpty() ? QStringLiteral("账本%1").arg(b.id).toStdString() : b.name.toStdString()},
              {"createtime", b.createtime}, {"visible", b.visible}, {"membercount", b.membercount}};
    if (b.sort) j["sort"] = *b.sort;
    if (b.cover) j["cover"] = b.cover->toStdString();
    if (b.range) j["config"] = Json{{"range", b.range->toStdString()}};
    if (!b.members.empty()) {
        Json list = Json::array();
        for (const QString& m : b.members) list.push_back({{"id", m.toStdString()}, {"bookid", b.id}});
        j["members"] = list;
    }
    return j;
}

inline Book toBook(const ServerBook& b) { return *Book::fromJson(toServer(b)); }

// Keeps the order of the books; the list starts as an explicit array, so no books give [] rather
// than null.
inline Json listAnswer(const std::vector<ServerBook>& books) {
    Json list = Json::array();
    for (const auto& b : books) list.push_back(toServer(b));
    return Json{{"ec", 200}, {"data", Json{{"list", list}}}};
}

}  // namespace book_fixture

// Signed in as "A" with the current book chosen, the request layer pointed at
// a fake server, a window to show screens in; records the book events.
class BookServerTest : public AppTestBase {
protected:
    // The order matters: the account is signed in before BookManager::init, and the host is set
    // after the server exists because its address is known only then.
    void SetUp() override {
        AppTestBase::SetUp();
        AccountManager::resetForTests();
        BookManager::resetForTests();
        AccountManager::init();
        installDialogReactHook();
        User u;
        u.id = QStringLiteral("A");
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
        BookManager::init();
        HostConfig::resetForTests();
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        HostConfig::updateConfigHost(server->baseUrl());
        HomeRoutes::instance() = builtRoutes();
        BookRoutes::instance() = BookRoutes::defaults();
        for (const char* name : {"book.submit", "book.rangechanged", "book_refresh_local", "book.switch"}) {
            const QString n = QString::fromLatin1(name);
            auto h = EventBus::makeHandler([this, n](const EventPayload& p) {
                events << n;
                // The pointer form of any_cast gives null for another payload type, so such an
                // event is noted by name alone and refreshPayloads can be shorter than events.
                if (const auto* l = std::any_cast<QVariantList>(&p)) refreshPayloads << *l;
            });
            EventBus::eventBus().addListener(n, h);
            _handlers.emplace_back(n, h);
        }
    }
    // The handlers capture this fixture, so they leave the shared bus first. The window goes
    // before the server its screens talk to.
    void TearDown() override {
        for (const auto& [name, h] : _handlers) EventBus::eventBus().removeListener(name, h);
        window.reset();
        AbsRequest::dropCachedClient();
        pumpEvents(10);
        server.reset();
        HostConfig::resetForTests();
        HomeRoutes::instance() = HomeRoutes::defaults();
        BookManager::resetForTests();
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }
    // SetUp calls this after construction, so a subclass's override takes effect.
    virtual HomeRoutes builtRoutes() { return HomeRoutes::defaults(); }

    void makeWindow(QSize size) { window = std::make_unique<KitWindow>(size); }

    // A failed ASSERT here leaves this helper, not the calling test.
    static void store(const std::vector<book_fixture::ServerBook>& books) {
        for (const auto& b : books) ASSERT_TRUE(BookDao().insertOrReplace(book_fixture::toBook(b)));
    }
    static void makeCurrent(const book_fixture::ServerBook& b) {
        store({b});
        BookManager& manager = BookManager::bookManager();
        if (manager.getCurrentBookId() == b.id) {
            ASSERT_TRUE(manager.updateCurrentBook(book_fixture::toBook(b)));
        } else {
            ASSERT_TRUE(manager.switchBook(book_fixture::toBook(b), false));
        }
    }
    // Marks both lists as just refreshed, so a list opened next works from the stored books
    // without asking the server.
    static void freshStamps() {
        ASSERT_TRUE(functions::recordExpire(QStringLiteral("book_refresh_1")));
        ASSERT_TRUE(functions::recordExpire(QStringLiteral("book_refresh_0")));
    }
    static QList<qint64> ids(const QList<Book>& books) {
        QList<qint64> out;
        for (const Book& b : books) out << b.bookId;
        return out;
    }
    static void clickCentre(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    }
    OverlayRoute* topRoute() const { return window->overlay()->topRoute(); }
    // Searches the topmost overlay route and gives null when there is none; an empty name matches
    // the first child of type T.
    template <typename T>
    T* inOverlay(const QString& name = {}) const {
        OverlayRoute* top = topRoute();
        return top ? top->findChild<T*>(name) : nullptr;
    }

    std::unique_ptr<FakeServer> server;
    std::unique_ptr<KitWindow> window;
    QStringList events;
    QList<QVariantList> refreshPayloads;
    ToastRecorder toasts;

private:
    std::vector<std::pair<QString, EventHandler>> _handlers;
};
