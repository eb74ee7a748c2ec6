// A book's settings screen as its owner, a member and the default book's
// owner meet it: the member rows and their buttons, removing a member,
// quitting a shared book, the owner-only rows, hiding, and the invitation.
#include "book_detail_fixture.h"
#include "database/BookDao.h"
#include "generated/l10n.h"
#include "support/SignIn.h"
#include "ui/book/clear/ClearBookPage.h"
#include "ui/book/detail/BookDetailPage.h"
#include "ui/book/invite/BookInviteCodeSheet.h"
#include "ui/book/list/BookListPresenterImpl.h"
#include "ui/book/member/BookMemberItemWidget.h"
#include "ui/widget/buttons.h"
#include "ui/widget/switches.h"

#include <QClipboard>
#include <QVBoxLayout>
#include <QGuiApplication>

namespace {

using book_fixture::ServerBook;

// Steps shared by the tests of the settings screen. The rows come back from top to bottom, so a
// test names a member by index in the order its answer listed them.
class BookDetailPageTest : public BookDetailTestBase {
protected:
    // The stored row and the page's book are made from the same data, so they agree at the start.
    // The members' answer must be set up before this call, or the wait runs out and the test
    // fails.
    BookDetailPage* open(const ServerBook& b) {
        store({b});
        gotoPage(window->home(), new BookDetailPage(book_fixture::toBook(b)));
        // The page is watched through a QPointer because events run during the wait: if it is
        // destroyed meanwhile, the caller gets null and not a dangling pointer.
        QPointer<BookDetailPage> page = current<BookDetailPage>();
        // Every test here answers with at least one member.
        EXPECT_TRUE(waitUntil([&] { return page && !page->members().isEmpty(); })) << "no members came";
        runDeferred();
        return page;
    }
    // A hidden row does not count, even if it is still a child of the page. findChildren gives no
    // order on screen, so the rows are sorted by y, which is comparable as long as they share one
    // parent.
    static QList<BookMemberItemWidget*> rows(QWidget* page) {
        QList<BookMemberItemWidget*> out;
        for (auto* r : page->findChildren<BookMemberItemWidget*>()) {
            if (r->isVisible()) out << r;
        }
        std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->y() < b->y(); });
        return out;
    }
    // A row without a button reads as an empty string, so the buttons of all rows can be compared
    // as one list.
    static QString buttonOf(BookMemberItemWidget* row) {
        return row->quitButton() ? row->quitButton()->findChild<QLabel*>()->text() : QString();
    }
    static QString roleOf(BookMemberItemWidget* row) {
        return row->findChild<QLabel*>(QStringLiteral("bookMemberRole"))->text();
    }
    // The assertion returns from this helper only; the calling test goes on after a missing row.
    void tapRow(BookDetailPage* page, const char* name) {
        auto* row = page->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(row, nullptr) << name;
        clickCentre(row);
        runDeferred();
    }
};

// Builds the rows alone, without page or server. With A as the owner, A's row has no button and B
// and C can be removed. With B as the owner, A can only quit: neither B's row nor C's offers
// anything.
TEST_F(BookDetailPageTest, MemberRowsOfferRemoveToTheOwnerAndQuitToTheMemberThemself) {
    struct Case {
        const char* what;
        QString owner;
        std::vector<QString> members;
        QStringList roles, buttons;
    };
    const QString A = QStringLiteral("A"), B = QStringLiteral("B"), C = QStringLiteral("C");
    const QString owner = QStringLiteral("创建者"), member = QStringLiteral("普通成员");
    const QString remove = QStringLiteral("移除"), quit = QStringLiteral("退出");
    const Case cases[] = {
        {"signed in as the owner", A, {A, B, C}, {owner, member, member}, {QString(), remove, remove}},
        {"signed in as a member", B, {B, A, C}, {owner, member, member}, {QString(), quit, QString()}},
    };
    for (const Case& c : cases) {
        const Book book = book_fixture::toBook({.id = 7, .owner = c.owner});
        // The box owns the rows through Qt's parent link, so each case's rows are destroyed at the
        // end of its turn.
        QWidget box;
        auto* column = new QVBoxLayout(&box);
        QStringList roles, buttons;
        for (const QString& id : c.members) {
            auto* row = new BookMemberItemWidget(book, BookMember(id, 7, id), {}, &box);
            column->addWidget(row);
            roles << roleOf(row);
            buttons << buttonOf(row);
        }
        EXPECT_EQ(roles, c.roles) << c.what;
        EXPECT_EQ(buttons, c.buttons) << c.what;
    }

    // The member cells of the filters: only the chosen one is marked.
    BookMemberForChoose chosen(BookMember(A, 7, A), true, {}), plain(BookMember(B, 7, B), false, {});
    EXPECT_TRUE(chosen.findChild<MemberAvatar*>()->isChosen());
    EXPECT_FALSE(plain.findChild<MemberAvatar*>()->isChosen());
}

TEST_F(BookDetailPageTest, TheOwnerRemovesExactlyThatMemberAfterConfirming) {
    answerMembers(5, {{"A", "我"}, {"B", "乙"}, {"C", "丙"}});
    // The server accepts this request only from A for book 5, so a wrong user or book would be
    // refused and the row would stay.
    ownerOnly(QStringLiteral("/book/quit"), {{"5", "A"}});
    BookDetailPage* page = open({.id = 5, .owner = QStringLiteral("A")});
    ASSERT_NE(page, nullptr);
    const auto shown = rows(page);
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(buttonOf(shown[0]), QString());
    EXPECT_EQ(BookMemberDao().listByBook(5).size(), 3);
    ASSERT_NE(page->findChild<QWidget*>(QStringLiteral("bookHideRow")), nullptr);

    // The members were answered as A, B, C, so index 1 is B.
    QTest::mouseClick(shown[1]->quitButton(), Qt::LeftButton);
    runDeferred();
    ASSERT_NE(inOverlay<QLabel>(QStringLiteral("dialogMessage")), nullptr);
    EXPECT_EQ(inOverlay<QLabel>(QStringLiteral("dialogMessage"))->text(), QStringLiteral("确定要将此人移除吗？"));
    confirmDialog();
    // Waits for the row to go, which needs the server's answer; the request and the page's list
    // are checked after that.
    ASSERT_TRUE(waitUntil([&] { return rows(page).size() == 2; }));
    const auto sent = server->requestsTo(QStringLiteral("/book/quit"));
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].field("bookid"), "5");
    // The field v names the member to be removed, here B, and not the user who asks.
    EXPECT_EQ(sent[0].field("v"), "B");
    EXPECT_EQ(page->members().size(), 2);
    // With B gone, C moves up from index 2 to 1.
    EXPECT_EQ(page->members()[1].id, "C");
    // The stored members wait for the next load.
    EXPECT_EQ(BookMemberDao().listByBook(5).size(), 3);
    // The dialog has closed but the page stays open, since the owner removed somebody else and
    // still holds the book.
    EXPECT_EQ(window->overlay()->routeCount(), 0);
    EXPECT_EQ(current<BookDetailPage>(), page);
}

TEST_F(BookDetailPageTest, AMemberIsRefusedTheOwnersRowsAndQuittingTheCurrentBookEndsOnTheDefault) {
    answerMembers(6, {{"B", "乙"}, {"A", "我"}});
    ownerOnly(QStringLiteral("/book/quit"), {{"6", "B"}});
    const ServerBook shared{.id = 6, .owner = QStringLiteral("B")};
    // The shared book is made the current one, so that quitting has to move the current book back
    // to the default.
    makeCurrent(shared);
    BookDetailPage* page = open(shared);
    ASSERT_NE(page, nullptr);
    // The hide row is missing altogether for a member, while the four rows tapped next exist and
    // answer with a message.
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("bookHideRow")), nullptr);
    // The whole list of messages is compared, so each tap must give exactly one, in the order of
    // the taps.
    for (const char* row : {"bookEditRow", "bookClearRow", "bookDeleteRow", "bookInviteRow"}) tapRow(page, row);
    EXPECT_EQ(toasts.texts(), QStringList({QStringLiteral("暂不支持修改他人账本"), QStringLiteral("只有账本拥有者才能清除账单"),
                                           QStringLiteral("不能删除他人账本"), QStringLiteral("只有账本创建者才能邀请成员")}));
    EXPECT_EQ(current<BookDetailPage>(), page);
    EXPECT_EQ(window->overlay()->routeCount(), 0);

    const auto shown = rows(page);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(buttonOf(shown[0]), QString());
    EXPECT_EQ(buttonOf(shown[1]), QStringLiteral("退出"));
    // Cleared so that the wait below ends on an event raised by quitting and not on an earlier
    // one.
    events.clear();
    QTest::mouseClick(shown[1]->quitButton(), Qt::LeftButton);
    runDeferred();
    confirmDialog();
    ASSERT_TRUE(waitUntil([&] { return events.contains("bill.main_refresh_local"); }));
    // The result is not checked here; the expectation on the current page further down fails if
    // the page is still there.
    waitUntil([&] { return current<BookDetailPage>() == nullptr; });
    // Here v is A, the asker. The server lets this through although B owns the book, because
    // members may remove themselves.
    EXPECT_EQ(server->requestsTo(QStringLiteral("/book/quit"))[0].field("v"), "A");
    EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), BookManager::DEFAULT_BOOK_ID);
    // Ids are collected from both events the fixture listens to, so a single 6 means the book was
    // announced as deleted just once.
    EXPECT_EQ(deletedIds, QList<qint64>({6}));
    EXPECT_FALSE(BookDao().findByUserAndId(Json(6), QStringLiteral("A"))) << "the book is still the leaver's";
    EXPECT_EQ(current<BookDetailPage>(), nullptr);
    EXPECT_EQ(window->overlay()->routeCount(), 0);
}

// A member leaving a shared book: a sync is tried first; bills of the book
// that are still unsent are counted in the confirmation as discarded; once
// the server accepted, the book leaves the device with every bill in it:
// its owner never used this device, so nobody here holds it any more.
TEST_F(BookDetailPageTest, LeavingASharedBookSyncsFirstAndTakesTheBooksBillsAlong) {
    struct Case {
        const char* name;
        Json syncAnswer;
        QString message;
    };
    const S s = S::of();
    // In the first case the sync reports id 2 as taken, so no bill of A's is unsent and the plain
    // question is shown. In the second it fails, bill 2 stays unsent, and a second line gives the
    // count of 1.
    const std::vector<Case> cases = {
        {"the sync goes through", Json{{"ec", 200}, {"data", {{"sync_result", {{"bill", {{"new_ids", {2}}}}}}}}},
         s.book_member_quit_confirm()},
        {"offline", Json{{"ec", 500}, {"em", "busy"}},
         s.book_member_quit_confirm() + QLatin1Char('\n') + s.book_member_quit_unsent().arg(1)},
    };
    answerMembers(6, {{"B", "乙"}, {"A", "我"}});
    ownerOnly(QStringLiteral("/book/quit"), {{"6", "B"}});
    const ServerBook shared{.id = 6, .owner = QStringLiteral("B")};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Requests are forgotten between the cases, so that the count of one sync below holds for
        // this case alone.
        server->clearRequests();
        // Bills 1, 2 and 3 are in book 6 and bill 4 is in book 7. They are saved in each turn
        // because leaving the book in the turn before removed the first three.
        ASSERT_TRUE(BillDao().saveAll({bill(1, "A", 6, 100), bill(3, "B", 6, 100), bill(4, "A", 7, 100)}));
        ASSERT_TRUE(BillDao().insertOrReplace(bill(2, "A", 6, 100, Bill::STATUS_CHANGED)));
        server->replyJson(QStringLiteral("/bill/syncall"), c.syncAnswer);
        BookDetailPage* page = open(shared);
        ASSERT_NE(page, nullptr);
        // The page is destroyed when the book is left, so only the guard may be asked about it
        // afterwards.
        QPointer<BookDetailPage> guard(page);
        const auto shown = rows(page);
        ASSERT_EQ(shown.size(), 2);
        QTest::mouseClick(shown[1]->quitButton(), Qt::LeftButton);
        // The dialog comes up only after the sync has been answered, so it is polled for.
        ASSERT_TRUE(::waitUntil([&] {
            OverlayRoute* top = topRoute();
            return top && top->findChild<QLabel*>(QStringLiteral("dialogMessage"));
        }));
        EXPECT_EQ(server->requestsTo(QStringLiteral("/bill/syncall")).size(), 1u) << "a sync is tried first";
        EXPECT_EQ(topRoute()->findChild<QLabel*>(QStringLiteral("dialogMessage"))->text(), c.message);
        confirmDialog();
        ASSERT_TRUE(::waitUntil([&] { return !guard; }));
        EXPECT_FALSE(BookDao().findItemById(Json(6)));
        EXPECT_EQ(billIds(), (QList<qint64>{4})) << "only the other book's bill stays";
    }
}

// Leaving a shared book removes what the leaver holds of it (their bills,
// sent or not, their membership and their name on the book) and nothing of
// B, another user of this device: B's unsent bill of 88.00 and synchronised
// bill stay, and so does the book in B's list when B owns it. An answer
// that comes after B signed in (a member of C's book) removes nothing.
TEST_F(BookDetailPageTest, LeavingRemovesOnlyWhatTheLeaverHoldsOfTheBook) {
    const struct {
        const char* name;
        const char* owner;
        bool otherUserMeanwhile;
    } cases[] = {{"the leaver signed in throughout", "B", false},
                 {"the answer after another user signed in", "C", true}};
    // The sync fails in both cases, so bill 2 is still unsent when the book is left.
    server->replyJson(QStringLiteral("/bill/syncall"), Json{{"ec", 500}, {"em", "busy"}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString owner = QString::fromLatin1(c.owner);
        // Members and the server's owner are set inside the loop because the owner changes: B in
        // the first case, C in the second.
        answerMembers(6, {{owner, "主"}, {"A", "我"}});
        ownerOnly(QStringLiteral("/book/quit"), {{"6", owner}});
        const ServerBook shared{.id = 6, .owner = owner};
        // Each case starts as A, whoever the case before left signed in.
        signInAs(QStringLiteral("A"));
        ASSERT_TRUE(BillDao().deleteAll().has_value());
        Bill ownersUnsent = bill(3, "B", 6, 100, Bill::STATUS_CHANGED);
        // The helper gives each bill an amount of 10. With 88 instead, a row that was lost and
        // written again from other data would be noticed.
        ownersUnsent.money = 88;
        // A holds 1 and 2 in book 6 and 5 in book 7; B holds 3 and 4 in book 6. Leaving book 6 as
        // A must therefore leave 3, 4 and 5.
        ASSERT_TRUE(BillDao().saveAll({bill(1, "A", 6, 100), bill(2, "A", 6, 100, Bill::STATUS_CHANGED), ownersUnsent,
                                       bill(4, "B", 6, 100), bill(5, "A", 7, 100)}));
        makeCurrent(shared);
        BookDetailPage* page = open(shared);
        ASSERT_NE(page, nullptr);
        QPointer<BookDetailPage> guard(page);
        // As the leaver's book list stores it: the owner's book held as a member.
        ASSERT_TRUE(BookDao().updateFields(Json(6), Json{{"memberid", "A"}}));
        const auto shown = rows(page);
        ASSERT_EQ(shown.size(), 2);
        // Held only once the page is open and its members are in, so that just the answer to
        // quitting is delayed.
        server->holdReplies(QStringLiteral("/book/quit"));
        QTest::mouseClick(shown[1]->quitButton(), Qt::LeftButton);
        ASSERT_TRUE(::waitUntil([&] {
            OverlayRoute* top = topRoute();
            return top && top->findChild<QLabel*>(QStringLiteral("dialogMessage"));
        }));
        confirmDialog();
        // The held request shows that A's question has gone out. Only then may B sign in, or B
        // would be the one asking.
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; })) << "no request held";
        if (c.otherUserMeanwhile) signInAs(QStringLiteral("B"));
        // The current book and the stored row are read after the change of user, so that what
        // signing in itself alters is not put down to the late answer. A missing row reads as null
        // JSON on both sides of the comparison.
        const qint64 currentBook = BookManager::bookManager().getCurrentBookId();
        const Json bookRow = BookDao().findItemById(Json(6)).value_or(Json());
        events.clear();
        deletedIds.clear();
        server->releaseHeld();
        // Finishing the requests, seeing the overlays close and running deferred work gives a late
        // write time to happen. Without this, the checks that nothing was removed could pass too
        // early.
        ASSERT_TRUE(waitForRequests());
        ASSERT_TRUE(waitUntil([&] { return window->overlay()->routeCount() == 0; }));
        runDeferred();

        const std::optional<Bill> kept = BillDao().findById(Json(3));
        EXPECT_TRUE(kept && kept->money == 88 && kept->status == Bill::STATUS_CHANGED) << "B's unsent bill was lost";
        QStringList members;
        for (const BookMember& m : BookMemberDao().listByBook(6)) members << m.id;
        members.sort();
        if (c.otherUserMeanwhile) {
            // Even A's own bills 1 and 2 stay, since A is no longer the user signed in when the
            // answer comes.
            EXPECT_EQ(billIds(), (QList<qint64>{1, 2, 3, 4, 5}));
            EXPECT_EQ(BookDao().findItemById(Json(6)).value_or(Json()), bookRow);
            EXPECT_EQ(members, (QStringList{"A", "C"}));
            EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), currentBook);
            EXPECT_TRUE(deletedIds.isEmpty());
            EXPECT_TRUE(guard) << "the screen closed for an answer nobody here asked for";
            // The page is still open here, so the test closes it; the wait at the end of the turn
            // needs it gone.
            if (guard) nav()->pop();
        } else {
            // Leaving closes the page, and the database is read only after that.
            EXPECT_TRUE(::waitUntil([&] { return !guard; })) << "the screen stayed";
            EXPECT_EQ(billIds(), (QList<qint64>{3, 4, 5}));
            EXPECT_FALSE(BookDao().findByUserAndId(Json(6), QStringLiteral("A")));
            EXPECT_TRUE(BookDao().findByUserAndId(Json(6), QStringLiteral("B"))) << "the owner's list lost the book";
            // A's membership is removed from the book and the owner's is kept.
            EXPECT_EQ(members, QStringList{"B"});
            EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), BookManager::DEFAULT_BOOK_ID);
            EXPECT_EQ(deletedIds, QList<qint64>{6});
        }
        // In both cases the page must be destroyed before the next turn opens its own.
        EXPECT_TRUE(::waitUntil([&] { return !guard; }));
    }
}

// The default book has id -1. Each refusal is a message only: the switch stays off and no request
// to hide the book is sent.
TEST_F(BookDetailPageTest, TheDefaultBookRefusesHidingDeletingAndInvitingButMayBeCleared) {
    answerMembers(-1, {{"A", "我"}});
    BookDetailPage* page = open({.id = -1, .owner = QStringLiteral("A")});
    ASSERT_NE(page, nullptr);
    auto* hide = page->findChild<VLSwitchWidget*>(QStringLiteral("bookHideSwitch"));
    ASSERT_NE(hide, nullptr);
    QTest::mouseClick(hide, Qt::LeftButton);
    runDeferred();
    EXPECT_FALSE(hide->value());
    tapRow(page, "bookDeleteRow");
    tapRow(page, "bookInviteRow");
    EXPECT_EQ(toasts.texts(), QStringList({QStringLiteral("默认账本不支持隐藏"), QStringLiteral("暂不支持删除默认账本"),
                                           QStringLiteral("默认账本属于私人所有，暂不支持共享")}));
    EXPECT_TRUE(server->requestsTo(QStringLiteral("/book/visible")).empty());

    // Clearing is the one action allowed here, and the page it opens must have been given this
    // same book.
    tapRow(page, "bookClearRow");
    auto* clear = current<ClearBookPage>();
    ASSERT_NE(clear, nullptr);
    ASSERT_TRUE(clear->bookToClear().has_value());
    EXPECT_EQ(clear->bookToClear()->bookId, -1);
}

// The first answer refuses and the second accepts, so one run shows both that a refusal changes
// nothing and that an accepted request is carried through.
TEST_F(BookDetailPageTest, HidingFollowsOnlyWhatTheServerAccepted) {
    answerMembers(9, {{"A", "我"}});
    const ServerBook travel{.id = 9, .owner = QStringLiteral("A")};
    makeCurrent(travel);
    server->replySequence(QStringLiteral("/book/visible"),
                          {{.body = R"({"ec":500,"em":"busy"})"}, {.body = R"({"ec":200,"data":{}})"}});
    BookDetailPage* page = open(travel);
    ASSERT_NE(page, nullptr);
    // A QPointer, so that after the refusal the test can first check that the switch still exists
    // and then read it.
    QPointer<VLSwitchWidget> hide = page->findChild<VLSwitchWidget*>(QStringLiteral("bookHideSwitch"));
    ASSERT_NE(hide, nullptr);
    events.clear();

    QTest::mouseClick(hide, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return server->requestsTo(QStringLiteral("/book/visible")).size() == 1; }));
    // The refusal is told once its answer was read.
    ASSERT_TRUE(waitUntil([&] { return toasts.texts().contains(QStringLiteral("busy")); }));
    runDeferred();
    ASSERT_NE(hide, nullptr);
    // The switch shows the opposite of the stored flag: off goes with visible 1, on with visible
    // 0.
    EXPECT_FALSE(hide->value());
    EXPECT_EQ(page->book().visible, 1);
    EXPECT_EQ(BookDao().findById(Json(9))->visible, 1);
    EXPECT_FALSE(events.contains("book_refresh_local"));
    // After the refusal book 9 is still the current one. Once hiding is accepted, the current book
    // falls back to the default.
    EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), 9);

    // The row as well as the switch toggles.
    tapRow(page, "bookHideRow");
    ASSERT_TRUE(waitUntil([&] { return events.contains("book_refresh_local"); }));
    EXPECT_TRUE(hide->value());
    EXPECT_EQ(BookDao().findById(Json(9))->visible, 0);
    EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), BookManager::DEFAULT_BOOK_ID);
}

// Hiding writes only the visible flag onto the stored book, for the user
// who asked: what the book list stored meanwhile stays, a book deleted
// meanwhile does not come back, and an answer after another user signed in
// writes nothing.
TEST_F(BookDetailPageTest, HidingWritesOnlyTheFlagOntoTheStoredBookForTheUserWhoAsked) {
    enum class Meanwhile { ListRefreshed, BookDeleted, OtherUser };
    const struct {
        const char* name;
        Meanwhile what;
    } cases[] = {
        {"the book list refreshed", Meanwhile::ListRefreshed},
        {"the book deleted", Meanwhile::BookDeleted},
        {"another user signed in", Meanwhile::OtherUser},
    };
    answerMembers(9, {{"A", "我"}});
    const ServerBook travel{.id = 9, .name = QStringLiteral("旅行"), .owner = QStringLiteral("A")};
    // The page was opened with the old name and the list brings the new one, so the stored name
    // tells whether the page's copy was written over the row.
    ServerBook renamed = travel;
    renamed.name = QStringLiteral("出差");
    // The list left before the server flipped the flag.
    server->replyJson(QStringLiteral("/book/list"), book_fixture::listAnswer({renamed}));
    server->replyJson(QStringLiteral("/book/visible"), Json{{"ec", 200}, {"data", Json::object()}});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The last case leaves B signed in, so each turn signs A in before it opens the page.
        signInAs(QStringLiteral("A"));
        BookDetailPage* page = open(travel);
        ASSERT_NE(page, nullptr);
        QPointer<BookDetailPage> guard(page);
        // Holding the answer makes sure that the change below happens after the request and before
        // its answer.
        server->holdReplies(QStringLiteral("/book/visible"));
        tapRow(page, "bookHideRow");
        ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; })) << "no request held";
        switch (c.what) {
        case Meanwhile::ListRefreshed: {
            BookListPresenterImpl presenter;
            ASSERT_TRUE(runTask(presenter.refresh(-1, true)));
            // The new name must be stored before the answer is released; otherwise the later check
            // of the name would prove nothing.
            ASSERT_EQ(BookDao().findById(Json(9))->name, QStringLiteral("出差"));
            break;
        }
        case Meanwhile::BookDeleted:
            ASSERT_TRUE(BookDao().deleteWithData(9));
            break;
        case Meanwhile::OtherUser:
            signInAs(QStringLiteral("B"));
            break;
        }
        // Taken after the change, so the comparison covers only what the answer writes.
        const std::optional<Json> before = BookDao().findItemById(Json(9));
        events.clear();
        server->releaseHeld();
        ASSERT_TRUE(waitForRequests());
        runDeferred();
        const std::optional<Book> stored = BookDao().findById(Json(9));
        switch (c.what) {
        case Meanwhile::ListRefreshed:
            ASSERT_TRUE(stored);
            EXPECT_EQ(stored->visible, 0);
            EXPECT_EQ(stored->name, QStringLiteral("出差")) << "the page's older copy was written back";
            EXPECT_TRUE(events.contains("book_refresh_local"));
            ASSERT_NE(guard, nullptr);
            EXPECT_TRUE(guard->findChild<VLSwitchWidget*>(QStringLiteral("bookHideSwitch"))->value());
            break;
        case Meanwhile::BookDeleted:
            // A write that inserts a missing row would bring the book back here, so the flag may
            // only be set on a row that still exists.
            EXPECT_FALSE(stored) << "the deleted book came back";
            break;
        case Meanwhile::OtherUser:
            // The whole row is compared and not just the flag, so a write to another field is
            // noticed too.
            EXPECT_EQ(BookDao().findItemById(Json(9)), before) << "the answer wrote for a user who left";
            EXPECT_FALSE(events.contains("book_refresh_local"));
            break;
        }
        // A page that is still open is closed, so that the next case starts without it.
        if (guard) nav()->pop();
        EXPECT_TRUE(::waitUntil([&] { return !guard; }));
    }
}

// The server gives a code once and then fails, so the second opening shows whether the sheet asks
// again or repeats the old code.
TEST_F(BookDetailPageTest, TheInviteSheetFetchesAFreshCodeEachTimeAndCopiesIt) {
    answerMembers(5, {{"A", "我"}});
    server->replySequence(QStringLiteral("/book/invitecode"),
                          {{.body = R"({"ec":200,"data":{"v":"80421736"}})"}, {.body = R"({"ec":500,"em":"busy"})"}});
    BookDetailPage* page = open({.id = 5, .owner = QStringLiteral("A")});
    ASSERT_NE(page, nullptr);
    QGuiApplication::clipboard()->clear();

    tapRow(page, "bookInviteRow");
    // The pointer is set again after the sheet is reopened, because the first sheet is closed in
    // between.
    QPointer<BookInviteCodeSheet> sheet = inOverlay<BookInviteCodeSheet>();
    ASSERT_NE(sheet, nullptr);
    // The label is read only when the sheet has stopped waiting for its answer.
    ASSERT_TRUE(waitUntil([&] { return !sheet->isWaiting(); }));
    EXPECT_EQ(server->requestsTo(QStringLiteral("/book/invitecode"))[0].field("bookid"), "5");
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("inviteCodeText"))->text(), "80421736");
    QTest::mouseClick(sheet->findChild<QAbstractButton*>(QStringLiteral("inviteCopyButton")), Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "80421736");

    window->overlay()->closeTop();
    runDeferred();
    // Emptied again so that the first code is not left there: after the failed fetch, a click must
    // leave the clipboard empty, without the error text.
    QGuiApplication::clipboard()->clear();
    tapRow(page, "bookInviteRow");
    sheet = inOverlay<BookInviteCodeSheet>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(waitUntil([&] { return !sheet->isWaiting(); }));
    // Two openings, two requests: the code from the first is not reused.
    EXPECT_EQ(server->requestsTo(QStringLiteral("/book/invitecode")).size(), 2u);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("inviteCodeText"))->text(), QStringLiteral("加载错误！"));
    clickCentre(sheet);
    EXPECT_TRUE(QGuiApplication::clipboard()->text().isEmpty());

    // The guide opens in the system browser.
    QTest::mouseClick(sheet->findChild<QAbstractButton*>(QStringLiteral("inviteGuideButton")), Qt::LeftButton);
    // The result is not checked here, because the count of launched addresses right below fails if
    // nothing was opened.
    waitUntil([this] { return !urlLauncher->launched.empty(); });
    ASSERT_EQ(urlLauncher->launched.size(), 1u);
    EXPECT_TRUE(urlLauncher->launched[0].toString().startsWith(QStringLiteral("https://docs.velmora.app/guide/share-book.html")));
}

}  // namespace
