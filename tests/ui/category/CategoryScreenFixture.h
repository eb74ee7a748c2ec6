/*
 * Gives each category screen test a signed-in user, a fresh fake server and a record of bus
 * events, then takes them down again afterwards. A test seeds rows into the database and sets the
 * server's answers first, then pushes a page; the window is made on the first push. The free
 * functions build categories and answers, so stored rows and served rows can come from the same
 * helpers. Results are read back from the database, the requests the server saw, the event texts
 * and the toasts.
 */
#pragma once

// The stage of the category screen tests: a signed-in user "A", the fake
// server for the category area, a shown window with a navigator, and
// helpers that click what a user would click.
#include "account/AccountManager.h"
#include "bean/Bill.h"
#include "book/BookManager.h"
#include "core/Clock.h"
#include "core/EventBus.h"
#include "core/HostConfig.h"
#include "core/KV.h"
#include "core/network/AbsRequest.h"
#include "core/platform/PlatformServices.h"
#include "database/BillDao.h"
#include "database/BookDao.h"
#include "database/CategoryDao.h"
#include "support/CategoryAnswers.h"
#include "support/FakeServer.h"
#include "support/KitWindow.h"
#include "support/ListClicks.h"
#include "support/TestSupport.h"
#include "ui/asset/run_deferred.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/category/CategoryPresenter.h"
#include "ui/category/CategoryRoutes.h"
#include "ui/category/category_item.h"
#include "ui/common/VLDialogReact.h"
#include "utils/functions.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>
#include <vector>

namespace category_screens {

// Two different ids, so a test can tell rows of one book from rows of the other; cat() takes the
// first unless told otherwise.
constexpr qint64 kBook = 1024;
constexpr qint64 kOtherBook = 2048;

class ScreensPackageInfo : public IPackageInfo {
public:
    PackageInfo info() const override { return {"Velmora", "com.corvantech.velmora", "3.1.0", "751", {}}; }
};

// Builds a row of user "A". A parent above 0 makes it a second-level category: parent 10 gives
// parentid 10 and level 2. With the default of -1, parentid and level stay as the constructor left
// them.
inline Category cat(qint64 id, const char* name, qint64 type, qint64 sort, qint64 book = kBook, qint64 parent = -1) {
    Category c(QString::fromUtf8(name), type);
    c.id = id;
    c.sort = sort;
    c.bookId = book;
    c.userid = QStringLiteral("A");
    // Deletable by default; a test for a fixed category sets this to 0 itself.
    c.editable = 1;
    if (parent > 0) {
        c.parentid = parent;
        c.level = 2;
    }
    return c;
}

// Children take the type and book of the parent and are numbered from 0 in the order given, so
// {11, 12, 13} get sort 0, 1, 2. The parent must already have an id, since it is dereferenced for
// each child.
inline Category withChildren(Category parent, std::vector<std::pair<qint64, const char*>> children) {
    QList<Category> subs;
    qint64 sort = 0;
    for (const auto& [id, name] : children)
        subs.append(cat(id, name, parent.type, sort++, parent.bookId.value_or(kBook), *parent.id));
    parent.subList = subs;
    return parent;
}

inline QStringList namesOf(const QList<Category>& list) {
    QStringList names;
    // A category without a name yields an empty string, so positions in the result still match the
    // list.
    for (const Category& c : list) names << c.name.value_or(QString());
    return names;
}

inline Json okAnswer(Json data = Json::object()) { return Json{{"ec", 200}, {"data", std::move(data)}}; }

class ScreenTest : public AppTestBase {
protected:
    void SetUp() override {
        AppTestBase::SetUp();
        // The managers are reached through static calls, so state left by one test would reach the
        // next. They are reset here as well as in TearDown.
        AccountManager::resetForTests();
        AccountManager::init();
        BookManager::resetForTests();
        User u;
        u.id = QStringLiteral("A");
        ASSERT_TRUE(AccountManager::onPreLogin(u, QStringLiteral("token")));
        BookManager::init();
        HostConfig::resetForTests();
        Platform::registerPackageInfo(std::make_shared<ScreensPackageInfo>());
        // Dropped before the new server exists, so that a client kept from an earlier test is not
        // used against this one.
        AbsRequest::dropCachedClient();
        server = std::make_unique<FakeServer>();
        HostConfig::updateConfigHost(server->baseUrl());
        // Default answer for the list: a screen that fetches it gets a well-formed empty list. A
        // test replaces it by replying to the same path again.
        server->replyJson(QStringLiteral("/category/listv2"), categoryListAnswer({}));
        installDialogReactHook();
        // The routes are one shared object that tests overwrite, for example chooseBook, so they
        // start from the defaults and are put back in TearDown.
        CategoryRoutes::instance() = CategoryRoutes::defaults();
        for (const char* name : {"category.update", "category.reorder", "category.delete", "bill.main_refresh_local"}) {
            const QString n = QString::fromLatin1(name);
            // Turns each event into one line of text by its payload: an int gives
            // "category.reorder 0", a list of ids gives "category.delete [20,0]", and other
            // payloads give the bare name. The pointer form of any_cast returns null on a type
            // mismatch, which lets the types be tried in turn. A list with fewer than two values
            // shows 0 for the absent ones.
            auto h = EventBus::makeHandler([this, n](const EventPayload& p) {
                if (const auto* t = std::any_cast<int>(&p))
                    events << QStringLiteral("%1 %2").arg(n).arg(*t);
                else if (const auto* l = std::any_cast<QList<qint64>>(&p))
                    events << QStringLiteral("%1 [%2,%3]").arg(n).arg(l->value(0)).arg(l->value(1));
                else
                    events << n;
            });
            EventBus::eventBus().addListener(n, h);
            // Kept with its name because removing the listener takes the same pair again.
            handlers.emplace_back(n, h);
        }
    }
    void TearDown() override {
        // The handlers capture this fixture, so they leave the bus before the fixture is
        // destroyed.
        for (const auto& [name, h] : handlers) EventBus::eventBus().removeListener(name, h);
        // The window goes first, so its pages are destroyed while the server and the managers they
        // use are still in place.
        window.reset();
        AbsRequest::dropCachedClient();
        // Lets events still queued after the window and client are gone run while the server
        // object exists.
        pumpEvents(10);
        server.reset();
        HostConfig::resetForTests();
        CategoryRoutes::instance() = CategoryRoutes::defaults();
        BookManager::resetForTests();
        AccountManager::resetForTests();
        AppTestBase::TearDown();
    }

    // A failed ASSERT in a void helper like this one leaves just the helper; the test is marked as
    // failed but runs on.
    static void seed(const QList<Category>& list, qint64 type) {
        ASSERT_TRUE(CategoryDao().saveNewList(QStringLiteral("A"), list, type, true));
    }
    // Stores the present time as the last refresh of this book and type, so a page opened next
    // works from the seeded rows instead of the server's list. It writes a per-user value, so the
    // user must be signed in.
    static void fresh(qint64 book, qint64 type) {
        KV::saveUserInt(ManagePresenter::refreshKey(book, type), Clock::nowMs());
    }
    static Book book(qint64 id, const char* name, qint64 members = 1) {
        Book b(id, QStringLiteral("A"));
        b.name = QString::fromUtf8(name);
        b.membercount = members;
        return b;
    }
    // Counts since the server started or since its requests were last cleared. To see a new
    // request, compare with a count taken beforehand.
    size_t requestsTo(const char* path) const { return server->requestsTo(QString::fromLatin1(path)).size(); }
    FakeServer::Request lastRequest(const char* path) const {
        const auto all = server->requestsTo(QString::fromLatin1(path));
        // With no request yet, an empty one is returned, since back() on an empty list is
        // undefined.
        return all.empty() ? FakeServer::Request{} : all.back();
    }

    QWidget* stage(QSize size = QSize(1200, 700)) {
        // Created once; a size passed on a later call has no effect. currentPage() and topRoute()
        // use the window without a check, so a page must be pushed before them.
        if (!window) window = std::make_unique<KitWindow>(size);
        return window->home();
    }
    // Pushes the page. The screens read their data a moment after they
    // show: callers wait for what they need.
    template <typename P>
    P* push(P* page) {
        gotoPage(stage(), page);
        runDeferred();
        return page;
    }
    QWidget* currentPage() const { return window->navigator()->currentPage(); }
    OverlayRoute* topRoute() const { return window->overlay()->topRoute(); }

    // The option rows of the dialog on top, by their text.
    QStringList dialogOptions() const {
        QStringList out;
        if (!topRoute()) return out;
        for (auto* row : topRoute()->findChildren<QWidget*>(QStringLiteral("simpleDialogOption")))
            for (auto* l : row->findChildren<QLabel*>()) out << l->text();
        return out;
    }
    // Matches the whole label text but clicks the row that holds it. False means no dialog is open
    // or no option has that text.
    bool clickDialogOption(const QString& text) {
        if (!topRoute()) return false;
        for (auto* row : topRoute()->findChildren<QWidget*>(QStringLiteral("simpleDialogOption")))
            for (auto* l : row->findChildren<QLabel*>())
                if (l->text() == text) {
                    QTest::mouseClick(row, Qt::LeftButton);
                    runDeferred();
                    // Leaves the loops right after the click, because the click may close the
                    // dialog and destroy the rows still to be visited.
                    return true;
                }
        return false;
    }
    // The confirm button of the shared dialog on top.
    bool confirmDialog() {
        auto* confirm = topRoute() ? topRoute()->findChild<QPushButton*>(QStringLiteral("dialogConfirm")) : nullptr;
        if (!confirm) return false;
        QTest::mouseClick(confirm, Qt::LeftButton);
        runDeferred();
        return true;
    }
    // Types the text into the widget key by key (QTest::keyClicks takes
    // Latin-1 only).
    static void typeText(QWidget* w, const QString& text) {
        for (const QChar ch : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
    QString dialogMessage() const {
        auto* label = topRoute() ? topRoute()->findChild<QLabel*>(QStringLiteral("dialogMessage")) : nullptr;
        return label ? label->text() : QString();
    }

    std::unique_ptr<KitWindow> window;
    std::unique_ptr<FakeServer> server;
    std::vector<std::pair<QString, EventHandler>> handlers;
    // Event texts in order of arrival; tests clear the list when just the events of the next step
    // matter.
    QStringList events;
    ToastRecorder toasts;
};

}  // namespace category_screens
