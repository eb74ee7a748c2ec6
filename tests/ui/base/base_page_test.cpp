#include "core/network/background_requests.h"
#include "generated/l10n.h"
#include "support/KeyboardWalk.h"
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/base/BasePage.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// A screen that records what it hears and when it started.
class ProbePage : public BasePage {
public:
    ProbePage(QString id, std::vector<QString>* log, std::vector<QString> events = {"bill.add"})
        : _id(std::move(id)), _log(log), _events(std::move(events)) {}
    int mapCalls = 0;
    std::vector<QString> extra;  // added to the map after the start

protected:
    EventMap initEventBus() override {
        ++mapCalls;
        if (_events.empty()) return {};
        EventMap map;
        for (const auto& name : _events) map.emplace_back(name, [this, name](const EventPayload&) { hear(name); });
        for (const auto& name : extra) map.emplace_back(name, [this, name](const EventPayload&) { hear(name); });
        return map;
    }
    void onStart() override {
        // The handlers are in place before the page's own start-up runs.
        _log->push_back(_id + ":start:" + QString::number(EventBus::eventBus().listenerCount("bill.add")));
    }
    void onEnd() override { _log->push_back(_id + ":end"); }

private:
    void hear(const QString& name) { _log->push_back(_id + ":" + name); }
    QString _id;
    std::vector<QString>* _log;
    std::vector<QString> _events;
};

class BasePageTest : public AppTestBase {};

TEST_F(BasePageTest, OpenPagesHearEventsInStartOrderAndClosingOneRemovesOnlyItsHandlers) {
    KitWindow w;
    std::vector<QString> log;
    auto* first = new ProbePage("a", &log);
    auto* second = new ProbePage("b", &log);  // the same screen opened twice would look alike
    gotoPage(w.home(), first);
    gotoPage(w.home(), second);
    EXPECT_EQ(log, (std::vector<QString>{"a:start:1", "b:start:2"}));
    EXPECT_EQ(w.navigator()->currentPage(), second);

    log.clear();
    // The covered page hears an event sent from the page that covers it.
    EventBus::eventBus().sendEvent("bill.add");
    EXPECT_EQ(log, (std::vector<QString>{"a:bill.add", "b:bill.add"}));

    log.clear();
    ASSERT_TRUE(w.navigator()->pop());
    // The popped page stops listening at once, before it is deleted.
    EXPECT_EQ(log, (std::vector<QString>{"b:end"}));
    EXPECT_EQ(EventBus::eventBus().listenerCount("bill.add"), 1);
    EventBus::eventBus().sendEvent("bill.add");
    EXPECT_EQ(log, (std::vector<QString>{"b:end", "a:bill.add"}));
    EXPECT_EQ(w.navigator()->currentPage(), first);
}

TEST_F(BasePageTest, APageWithoutEventsRegistersNothingAndLeavesTheBusAsItWas) {
    std::vector<QString> log;
    ProbePage other("x", &log);
    other.start();
    {
        ProbePage silent("s", &log, {});
        silent.start();
        EXPECT_EQ(EventBus::eventBus().listenerCount("bill.add"), 1);
    }
    EXPECT_EQ(EventBus::eventBus().listenerCount("bill.add"), 1);
    EXPECT_TRUE(EventBus::eventBus().sendEvent("bill.add"));
}

TEST_F(BasePageTest, TheMapIsReadOnceAndEventsAddedLaterAreNeverRegistered) {
    std::vector<QString> log;
    ProbePage page("p", &log);
    page.start();
    page.extra = {"book.switch"};
    page.start();  // a second start (a rebuild) changes nothing
    EXPECT_EQ(page.mapCalls, 1);
    EXPECT_FALSE(EventBus::eventBus().sendEvent("book.switch"));
}

TEST_F(BasePageTest, DestroyingAPageThatWasNeverEndedStillRemovesItsHandlers) {
    std::vector<QString> log;
    {
        ProbePage page("p", &log, {"bill.add", "bill.edit"});
        page.start();
        EXPECT_EQ(EventBus::eventBus().listenerCount("bill.edit"), 1);
    }
    EXPECT_EQ(EventBus::eventBus().listenerCount("bill.add"), 0);
    EXPECT_EQ(EventBus::eventBus().listenerCount("bill.edit"), 0);
}

TEST_F(BasePageTest, PopClosesTheTopDialogBeforeThePageAndNeverPopsTheHome) {
    KitWindow w;
    std::vector<QString> log;
    gotoPage(w.home(), new ProbePage("a", &log));
    showSheet(w.home(), [](QWidget* ctx) { return new QLabel("sheet", ctx); });
    ASSERT_EQ(w.overlay()->routeCount(), 1);

    EXPECT_TRUE(w.navigator()->pop());
    EXPECT_EQ(w.overlay()->routeCount(), 0);
    EXPECT_EQ(w.navigator()->depth(), 2);
    EXPECT_TRUE(w.navigator()->pop());
    EXPECT_EQ(w.navigator()->depth(), 1);
    EXPECT_FALSE(w.navigator()->pop());
    EXPECT_EQ(w.navigator()->currentPage(), w.home());
}

// Offline, "no network" is said once per screen visit: a page coming to the
// top (pushed, or uncovered by a pop) begins a visit; a sheet does not.
TEST_F(BasePageTest, EachPageComingToTheTopBeginsAScreenVisit) {
    KitWindow w;
    std::vector<QString> log;
    const QString words = S::of().request_failed_network();
    auto told = [&] { return background_requests::tellFailure(words, true, false); };
    auto toldOnceInThisVisit = [&] {
        const bool first = told();
        const bool second = told();
        return first && !second;
    };
    EXPECT_TRUE(toldOnceInThisVisit()) << "home";
    gotoPage(w.home(), new ProbePage("a", &log));
    EXPECT_TRUE(toldOnceInThisVisit()) << "pushed";
    showSheet(w.home(), [](QWidget* ctx) { return new QLabel("sheet", ctx); });
    EXPECT_FALSE(told()) << "a sheet is part of its page's visit";
    ASSERT_TRUE(w.navigator()->pop());  // the sheet
    EXPECT_FALSE(told());
    ASSERT_TRUE(w.navigator()->pop());  // the page
    EXPECT_TRUE(toldOnceInThisVisit()) << "home again";
}

// A page that closes gives the keyboard back to the control that had it when
// the page opened, whether it is popped or removes itself, and also when a
// page above it was removed first; nothing goes to an opener that is gone
// or hidden meanwhile. Another button comes first in the window's order of
// tab stops, where the keyboard would otherwise land.
TEST_F(BasePageTest, AClosedPageGivesTheKeyboardBackToItsOpener) {
    KitWindow w;
    w.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window()));
    Navigator* nav = w.navigator();
    const auto pop = [](Navigator* n, QWidget*) { return n->pop(); };
    const auto removeItself = [](Navigator* n, QWidget* page) { return n->removePage(page); };
    const struct {
        const char* what;
        std::function<bool(Navigator*, QWidget*)> close;
        std::function<void(QPointer<QPushButton>&)> meanwhile;
        bool backOnOpener;
    } cases[] = {
        {"popped", pop, {}, true},
        {"removing itself", removeItself, {}, true},
        {"the opener hidden meanwhile", pop, [](QPointer<QPushButton>& b) { b->hide(); }, false},
        {"the opener deleted meanwhile", pop, [](QPointer<QPushButton>& b) { delete b.data(); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* first = new QPushButton(QStringLiteral("first"), w.home());
        QPointer<QPushButton> opener = new QPushButton(QStringLiteral("opener"), w.home());
        opener->move(0, 40);
        first->show();
        opener->show();
        opener->setFocus(Qt::TabFocusReason);
        auto* page = new BasePage();
        new QLineEdit(page);
        nav->push(page);
        ASSERT_TRUE(waitUntil([&] { return page->isAncestorOf(QApplication::focusWidget()); }))
            << "the page did not take the keyboard";
        if (c.meanwhile) c.meanwhile(opener);
        ASSERT_TRUE(c.close(nav, page));
        ASSERT_EQ(nav->depth(), 1);
        if (c.backOnOpener) {
            EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == opener; }))
                << "the keyboard is on " << keyboard_walk::focusedName();
        } else {
            EXPECT_FALSE(opener && QApplication::focusWidget() == opener.data());
        }
        delete first;
        delete opener.data();
    }

    // Two pages: the upper one closes, then the lower, each giving the
    // keyboard back to what opened it.
    auto* opener = new QPushButton(QStringLiteral("opener"), w.home());
    opener->show();
    opener->setFocus(Qt::TabFocusReason);
    auto* lower = new BasePage();
    auto* inLower = new QPushButton(QStringLiteral("upper's opener"), lower);
    nav->push(lower);
    inLower->setFocus(Qt::TabFocusReason);
    auto* upper = new BasePage();
    new QLineEdit(upper);
    nav->push(upper);
    ASSERT_TRUE(nav->pop());
    EXPECT_EQ(QApplication::focusWidget(), inLower);
    ASSERT_TRUE(nav->pop());
    EXPECT_EQ(QApplication::focusWidget(), opener);
    delete opener;
}

// The control that opened a page or a sheet may be built anew while it is
// covered (a screen rebuilds its buttons on an event): the keyboard goes to
// the one shown control of the same name in the page that held it; never to
// a namesake elsewhere in the window, and to none when the name leads to
// several controls, the new one is hidden, or the opener had no name.
TEST_F(BasePageTest, TheKeyboardGoesToTheSuccessorOfARebuiltOpener) {
    KitWindow w;
    w.window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.window()));
    Navigator* nav = w.navigator();
    const QString name = QStringLiteral("addButton");
    auto* elsewhere = new QPushButton(QStringLiteral("elsewhere"), w.window());
    elsewhere->setObjectName(name);
    elsewhere->show();
    auto* holder = new BasePage();
    nav->push(holder);
    const struct {
        const char* what;
        int successors;
        bool hidden;
        bool named;
        bool back;
    } cases[] = {
        {"one successor", 1, false, true, true},
        {"two of the name", 2, false, true, false},
        {"the successor hidden", 1, true, true, false},
        {"an opener without a name", 1, false, false, false},
    };
    for (const bool sheet : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(sheet ? "sheet, " : "page, ") + c.what);
            auto* opener = new QPushButton(QStringLiteral("+"), holder);
            if (c.named) opener->setObjectName(name);
            opener->show();
            opener->setFocus(Qt::TabFocusReason);
            if (sheet) {
                showSheet(holder, [](QWidget* ctx) { return new QPushButton(QStringLiteral("in the sheet"), ctx); });
            } else {
                auto* page = new BasePage();
                new QLineEdit(page);
                nav->push(page);
            }
            ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() != opener; }));
            delete opener;
            // Built after the page or sheet: the next stop after it, where
            // the keyboard lands when nothing gives it back.
            auto* next = new QPushButton(QStringLiteral("next"), holder);
            next->show();
            QList<QWidget*> successors;
            for (int i = 0; i < c.successors; ++i) {
                auto* b = new QPushButton(QStringLiteral("+"), holder);
                if (c.named) b->setObjectName(name);
                b->move(0, 40 * (i + 1));
                b->setVisible(!c.hidden);
                successors << b;
            }
            ASSERT_TRUE(nav->pop());
            ASSERT_EQ(nav->depth(), 2);
            ASSERT_EQ(w.overlay()->topRoute(), nullptr);
            if (c.back) {
                EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == successors.first(); }))
                    << "the keyboard is on " << keyboard_walk::focusedName();
            } else {
                QCoreApplication::processEvents();
                EXPECT_FALSE(successors.contains(QApplication::focusWidget()))
                    << "the keyboard is on " << keyboard_walk::focusedName();
            }
            EXPECT_NE(QApplication::focusWidget(), elsewhere);
            qDeleteAll(successors);
            delete next;
        }
    }

    // Rebuilt just after the keyboard came back (a choice in the sheet
    // changes the page, which lays out again on the next turn): the
    // keyboard goes on to the successor, unless the user moved it first.
    for (const bool userMovesOn : {false, true}) {
        SCOPED_TRACE(userMovesOn ? "the user moved on" : "still on the control");
        QPointer<QPushButton> opener = new QPushButton(QStringLiteral("+"), holder);
        opener->setObjectName(name);
        opener->show();
        auto* other = new QPushButton(QStringLiteral("other"), holder);
        other->move(0, 120);
        other->show();
        opener->setFocus(Qt::TabFocusReason);
        showSheet(holder, [](QWidget* ctx) { return new QPushButton(QStringLiteral("in the sheet"), ctx); });
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() != opener; }));
        ASSERT_TRUE(nav->pop());
        ASSERT_EQ(QApplication::focusWidget(), opener);
        if (userMovesOn) other->setFocus(Qt::TabFocusReason);
        opener->hide();
        opener->deleteLater();
        auto* successor = new QPushButton(QStringLiteral("+"), holder);
        successor->setObjectName(name);
        QTimer::singleShot(0, successor, &QWidget::show);
        if (userMovesOn) {
            ASSERT_TRUE(waitUntil([&] { return successor->isVisible() && opener.isNull(); }));
            QCoreApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), other);
        } else {
            EXPECT_TRUE(waitUntil([&] { return QApplication::focusWidget() == successor; }))
                << "the keyboard is on " << keyboard_walk::focusedName();
        }
        delete successor;
        delete other;
    }
}

}  // namespace
