#pragma once

#include "book_fixture.h"
#include "bean/Bill.h"
#include "bean/BookMember.h"
#include "database/BillDao.h"
#include "support/ConfirmCode.h"
#include "ui/asset/run_deferred.h"
#include "ui/base/Navigator.h"

#include <QLineEdit>
#include <QPushButton>

// The book screens of one book against a fake server that, like the real
// one, refuses whoever does not own the book on the owner's operations.
class BookDetailTestBase : public BookServerTest {
protected:
    void SetUp() override {
        BookServerTest::SetUp();
        makeWindow(QSize(1200, 700));
        for (const char* name : {"book.delete", "bill.main_refresh_local"}) {
            const QString n = QString::fromLatin1(name);
            auto h = EventBus::makeHandler([this, n](const EventPayload& p) {
                events << n;
                if (const auto* ids = std::any_cast<QList<qint64>>(&p)) deletedIds << *ids;
            });
            EventBus::eventBus().addListener(n, h);
            _more.emplace_back(n, h);
        }
    }
    void TearDown() override {
        for (const auto& [name, h] : _more) EventBus::eventBus().removeListener(name, h);
        BookServerTest::TearDown();
    }

    // Answers 200 only to the owner of the book named in the request (owners:
    // book id -> owner id), and 403 to anybody else; a member may still
    // remove themself from a book.
    void ownerOnly(const QString& path, std::map<QString, QString> owners) {
        const bool quitting = path == QStringLiteral("/book/quit");
        server->replyWith(path, [owners, quitting](const FakeServer::Request& r) {
            const QString uid = r.field(QStringLiteral("uid"));
            const auto owner = owners.find(r.field(QStringLiteral("bookid")));
            const bool allowed = (owner != owners.end() && owner->second == uid) ||
                                 (quitting && r.field(QStringLiteral("v")) == uid);
            FakeServer::Reply reply;
            const Json body = allowed ? Json{{"ec", 200}, {"data", Json::object()}}
                                      : Json{{"ec", 403}, {"em", "无权操作"}};
            reply.body = QByteArray::fromStdString(body.dump());
            return reply;
        });
    }
    void answerMembers(qint64 bookId, const std::vector<std::pair<QString, QString>>& members) {
        Json list = Json::array();
        for (const auto& [id, name] : members)
            list.push_back({{"id", id.toStdString()}, {"name", name.toStdString()}, {"bookid", bookId}});
        server->replyJson(QStringLiteral("/book/members"), Json{{"ec", 200}, {"data", {{"list", list}}}});
    }

    // Clicks the named widget of the page and lets what it started run.
    void click(QWidget* page, const char* name) {
        auto* w = page->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr) << name;
        clickCentre(w);
        runDeferred();
    }
    Navigator* nav() const { return window->navigator(); }
    template <typename P>
    P* current() const {
        return qobject_cast<P*>(nav()->currentPage());
    }
    // Types the code the confirmation dialog asks for and confirms.
    void passConfirmCode() { confirm_code::pass(topRoute()); }
    void confirmDialog() {
        OverlayRoute* top = topRoute();
        ASSERT_NE(top, nullptr);
        auto* confirm = top->findChild<QPushButton*>(QStringLiteral("dialogConfirm"));
        ASSERT_NE(confirm, nullptr);
        QTest::mouseClick(confirm, Qt::LeftButton);
    }
    static Bill bill(qint64 id, const char* user, qint64 book, qint64 time, qint64 status = 1) {
        return *Bill::fromJson(Json{{"id", id}, {"userid", user}, {"bookid", book}, {"type", 0}, {"money", 10},
                                    {"status", status}, {"time", time}, {"cateid", 3}});
    }
    static QList<qint64> billIds() {
        QList<qint64> out;
        for (const Bill& b : BillDao().listAll(std::nullopt, {}).value_or(QList<Bill>())) out << b.id;
        std::sort(out.begin(), out.end());
        return out;
    }

    QList<qint64> deletedIds;

private:
    std::vector<std::pair<QString, EventHandler>> _more;
};
