// The card notebook: its presenter without a window (loading, type chips,
// moving, deleting, copy texts) and the screen as a user meets it (masked
// numbers, the options dialog, copying with the clipboard emptied later,
// deleting, the sort mode, the sort guide, the signed-out state).
#include "card_fixture.h"

#include "core/Clock.h"
#include "core/KV.h"
#include "ui/base/Navigator.h"
#include "ui/card/card_clipboard.h"
#include "ui/card/list/CardManage.h"
#include "ui/card/submit/CardSubmit.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/VLRefreshButton.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>

namespace {

const QString kCardsPath = QStringLiteral("/usercard/mycards");
// The key is taken from the presenter, so a stamp written by a test is the very one the presenter
// reads.
const QString kCardStamp = QString::fromLatin1(CardManagePresenterImpl::kRefreshKey);

// Notes one flag per list report: false for stored cards, true for the server's answer. The order
// of the flags shows which came first.
struct RecordingCardView : ICardManageView {
    QList<bool> lists;
    int deletes = 0;
    const CardManagePresenterImpl* presenter = nullptr;
    void onGetList(bool fromServer) override { lists << fromServer; }
    void onDelete() override { ++deletes; }
    // Asks the presenter, so its pointer has to be set before the first refresh.
    bool isEmptyList() const override { return presenter->shownCards().isEmpty(); }
};

// Keeps the order of the cards, so comparing ids also checks the sorting.
QList<qint64> idsOf(const QList<Card>& cards) {
    QList<qint64> ids;
    for (const Card& c : cards) ids << c.id;
    return ids;
}

class CardPresenterTest : public CardServerTest {
protected:
    void SetUp() override {
        CardServerTest::SetUp();
        presenter = std::make_unique<CardManagePresenterImpl>(&view);
        // The view and the presenter point at each other. The presenter takes the view when it is
        // built, so the way back can be set only afterwards.
        view.presenter = presenter.get();
    }
    void run(QCoro::Task<> task) { ASSERT_TRUE(runTask(std::move(task), 15000)) << "the presenter did not finish"; }
    // Declared before the presenter, so it is still there while the presenter is destroyed.
    RecordingCardView view;
    std::unique_ptr<CardManagePresenterImpl> presenter;
};

TEST_F(CardPresenterTest, StoredCardsFirstAndTheServerWhenStaleOrEmpty) {
    // Stored with card 2 first but a higher sort value, so the expected order 1, 2 cannot come
    // from the order of storing.
    storeCards({card(2, 0, "1111", "B", "", "", 1), card(1, 2, "2222", "A", "", "", 0)});
    server->replyJson(kCardsPath, cardList({card(7, 3, "9999")}));
    struct Case {
        const char* name;
        std::optional<qint64> stampAgeMs;
        bool asks;
    };
    // The clock stands still: a second's margin must not melt on a slow run.
    FakeClock clock(Clock::nowMs());
    // The limit is two hours, 7,200,000 ms. A stamp aged 7,199,000 ms still counts as fresh, and
    // one aged 7,200,001 ms makes the presenter ask.
    for (const Case& c : {Case{"fresh", 7'200'000 - 1000, false}, Case{"2 h + 1 ms", 7'200'001, true}}) {
        SCOPED_TRACE(c.name);
        // Requests and reports are cleared for each case, so the counts below belong to one
        // refresh.
        server->clearRequests();
        view.lists.clear();
        ASSERT_TRUE(KV::saveUserInt(kCardStamp, Clock::nowMs() - *c.stampAgeMs));
        if (c.asks) storeCards({card(2, 0, "1111", "B", "", "", 1), card(1, 2, "2222", "A", "", "", 0)});
        run(presenter->refreshAuto());
        EXPECT_EQ(server->requestsTo(kCardsPath).size(), c.asks ? 1u : 0u);
        if (c.asks) {
            // The stored cards are shown first and the server's list replaces them, so the user
            // does not look at an empty screen while waiting.
            EXPECT_EQ(view.lists, (QList<bool>{false, true}));
            // The answer replaces the list and is not merged into it: cards 1 and 2 are gone.
            EXPECT_EQ(idsOf(presenter->allCards()), QList<qint64>{7});
            // The server's list replaced the user's stored cards.
            EXPECT_EQ(idsOf(CardDao().listAll(QStringList{QStringLiteral("userid")}, {QStringLiteral("A")}).value()),
                      QList<qint64>{7});
        } else {
            EXPECT_EQ(view.lists, QList<bool>{false});
            EXPECT_EQ(idsOf(presenter->allCards()), (QList<qint64>{1, 2})) << "by sort";
        }
    }
    // A failed request ends the refresh and keeps the list.
    server->replyJson(kCardsPath, refused());
    view.lists.clear();
    run(presenter->refreshByUser());
    // The report comes even though the request was refused, because the view needs it to end its
    // refresh. A refresh by the user does not report the stored cards first.
    EXPECT_EQ(view.lists, QList<bool>{true});
    EXPECT_EQ(idsOf(presenter->allCards()), QList<qint64>{7});
}

TEST_F(CardPresenterTest, ChipsFilteringMovingAndDeleting) {
    storeCards({card(1, 0, "1", "B", "", "", 0), card(2, 2, "2", "B", "", "", 1), card(3, 0, "3", "B", "", "", 2)});
    // A stamp of this moment keeps the refresh to the stored cards.
    ASSERT_TRUE(KV::saveUserInt(kCardStamp, Clock::nowMs()));
    run(presenter->refreshAuto());
    using Counts = QList<QPair<qint64, int>>;
    // The entry -1 stands for all types and holds the total. After it come the types that the
    // cards really have, with their counts.
    EXPECT_EQ(presenter->typeCounts(), (Counts{{-1, 3}, {0, 2}, {2, 1}}));

    // Moves as a drop reports them: the first card below the last one.
    presenter->moveShown(0, 3);
    // The target is a gap counted before the card is taken out, so 3 means behind the third card,
    // and 1, 2, 3 becomes 2, 3, 1.
    EXPECT_EQ(idsOf(presenter->shownCards()), (QList<qint64>{2, 3, 1}));
    presenter->moveShown(2, 0);
    EXPECT_EQ(idsOf(presenter->shownCards()), (QList<qint64>{1, 2, 3}));

    presenter->changeType(2);
    EXPECT_EQ(idsOf(presenter->shownCards()), QList<qint64>{2});
    // Deleting the last card of the chosen type shows every card again.
    server->replyJson(QStringLiteral("/usercard/delete"), refused());
    // A refused deletion leaves the view, the stored row and the shown list as they were, so the
    // same card can be tried again below.
    run(presenter->delete_(presenter->shownCards().at(0)));
    EXPECT_EQ(view.deletes, 0);
    EXPECT_TRUE(CardDao().findById(Json(2)));
    server->replyJson(QStringLiteral("/usercard/delete"), ok());
    run(presenter->delete_(presenter->shownCards().at(0)));
    EXPECT_EQ(server->requestsTo(QStringLiteral("/usercard/delete")).back().field("did"), "2");
    EXPECT_EQ(view.deletes, 1);
    EXPECT_FALSE(CardDao().findById(Json(2)));
    // Card 2 was the one card of type 2. Keeping that filter would leave an empty list with no
    // chip for it, so the choice falls back to all.
    EXPECT_EQ(presenter->chosenType(), -1);
    EXPECT_EQ(idsOf(presenter->shownCards()), (QList<qint64>{1, 3}));
    EXPECT_EQ(presenter->typeCounts(), (Counts{{-1, 2}, {0, 2}}));
}

// The server deleted the card but this device could not: the user is told
// and the list is fetched again, so it shows what the server keeps.
TEST_F(CardPresenterTest, ADeletionTheServerTookButThisDeviceDidNotIsToldAndTheListFetchedAgain) {
    storeCards({card(1, 0, "1", "B", "", "", 0), card(2, 0, "2", "B", "", "", 1)});
    ASSERT_TRUE(KV::saveUserInt(kCardStamp, Clock::nowMs()));
    run(presenter->refreshAuto());
    ASSERT_EQ(idsOf(presenter->shownCards()), (QList<qint64>{1, 2}));
    // Gone from this device behind the screen's back: the local delete
    // finds no row.
    ASSERT_TRUE(CardDao().deleteById(Json(2)));
    server->replyJson(QStringLiteral("/usercard/delete"), ok());
    server->replyJson(kCardsPath, cardList({card(1, 0, "1", "B", "", "", 0), card(3, 2, "3", "B", "", "", 1)}));
    view.lists.clear();
    // The presenter still lists card 2 from its earlier reading, so the server is asked to delete
    // it and the local step then finds nothing.
    run(presenter->delete_(presenter->shownCards().at(1)));
    EXPECT_EQ(toasts.texts(), QStringList{"操作失败，请稍后重试"});
    // The list is fetched although the stamp is fresh; the age of the stamp does not matter after
    // a deletion that went half through.
    EXPECT_EQ(server->requestsTo(kCardsPath).size(), 1u);
    EXPECT_EQ(view.lists, QList<bool>{true});
    EXPECT_EQ(idsOf(presenter->shownCards()), (QList<qint64>{1, 3}));
    // The stored rows are polled, so the test does not depend on the saving being done when the
    // task ends.
    ASSERT_TRUE(waitUntil([] {
        return idsOf(CardDao().listAll(QStringList{QStringLiteral("userid")}, {QStringLiteral("A")}).value()) ==
               QList<qint64>({1, 3});
    }));
}

TEST_F(CardPresenterTest, SavingAnOrderStoresItOnlyOnceTheServerTookIt) {
    storeCards({card(1, 0, "1", "B", "", "", 0), card(2, 0, "2", "B", "", "", 1), card(3, 0, "3", "B", "", "", 2)});
    ASSERT_TRUE(KV::saveUserInt(kCardStamp, Clock::nowMs()));
    run(presenter->refreshAuto());
    presenter->moveShown(0, 3);
    const QString kReorder = QStringLiteral("/usercard/reorder");
    // Refused first, then accepted, with no second move in between: the refusal has to keep the
    // new order for another try.
    for (const bool accepted : {false, true}) {
        server->replyJson(kReorder, accepted ? ok() : refused());
        // Starts as the opposite of what is expected, so a result that is never written fails the
        // check.
        bool result = !accepted;
        // Wraps the save so that its result gets out, since run() takes a task without one. The
        // presenter and the result are parameters, not captures: a coroutine copies its parameters
        // into its frame, while captures live in the lambda object.
        auto save = [](CardManagePresenterImpl* p, bool& out) -> QCoro::Task<> { out = co_await p->saveOrders(); };
        run(save(presenter.get(), result));
        EXPECT_EQ(result, accepted);
        // The field is a JSON array of the ids in shown order.
        EXPECT_EQ(server->requestsTo(kReorder).back().field("v"), "[2,3,1]");
        // The stored sort value is the position in the list. Card 1 is now third and gets 2, but
        // keeps 0 while the server refuses.
        EXPECT_EQ(CardDao().findById(Json(1))->sort, accepted ? 2 : 0);
    }
    EXPECT_EQ(CardDao().findById(Json(2))->sort, 0);
    EXPECT_EQ(CardDao().findById(Json(3))->sort, 1);
}

TEST(CardShareText, NumberAloneOrWithTheSetDetails) {
    // Number alone gives the bare digits. Otherwise there is a labelled line each for number and
    // bank, then owner and remark when they are set, joined by a carriage return and line feed.
    struct Case {
        const char* name;
        Card card;
        bool numberOnly;
        QString text;
    };
    const auto make = [](const char* number, const char* bank, const char* owner, const char* remark) {
        return Card(1, QStringLiteral("A"), 0, QString::fromLatin1(number), QString::fromUtf8(bank),
                    QString::fromUtf8(owner), QString::fromUtf8(remark));
    };
    const std::vector<Case> cases = {
        {"bank only", make("6222 0202 0011 2233", "B", "", ""), false,
         QStringLiteral("卡号: 6222020200112233\r\n银行: B")},
        {"number only", make("6222 0202 0011 2233", "B", "王五", "工资"), true, QStringLiteral("6222020200112233")},
        {"everything", make("6222", "B", "王五", "工资"), false,
         QStringLiteral("卡号: 6222\r\n银行: B\r\n户主: 王五\r\n备注: 工资")},
        {"remark without owner", make("6222", "B", "", "工资"), false,
         QStringLiteral("卡号: 6222\r\n银行: B\r\n备注: 工资")},
    };
    // Spaces typed into the number are dropped in both forms: "6222 0202 0011 2233" is shared as
    // "6222020200112233".
    for (const Case& c : cases) EXPECT_EQ(CardManagePresenterImpl::shareText(c.card, c.numberOnly), c.text) << c.name;
}

TEST(CardMaskedNumber, LastFourDigitsOnly) {
    // Twelve of the sixteen digits are hidden, and the result is split into groups of four.
    EXPECT_EQ(CardManage::maskedNumber(QStringLiteral("6222020200112233")),
              QStringLiteral("•••• •••• •••• 2233"));
    // The spaces are removed before counting. Of the 15 digits 11 are hidden and 1223 stays;
    // grouping from the left puts the 1 at the end of the third group.
    EXPECT_EQ(CardManage::maskedNumber(QStringLiteral("6222 0202 0011 223")), QStringLiteral("•••• •••• •••1 223"));
    // With four digits the last four would be the whole number, so all of them are hidden.
    EXPECT_EQ(CardManage::maskedNumber(QStringLiteral("1234")), QStringLiteral("••••"));
}

class CardManageTest : public CardServerTest {
protected:
    void TearDown() override {
        // The delay is set for the whole process, not for a page. Left at a short value, it would
        // carry over into the next test; -1 brings the default back.
        card_clipboard::setClearDelayMs(-1);
        CardServerTest::TearDown();
    }
    // Opens the notebook and waits until it showed the stored cards (it
    // starts a moment after it shows). When it asks the server, callers
    // wait for what the answer brings.
    CardManage* open() {
        page = new CardManage();
        window->navigator()->push(page);
        // The presenter appears once the page has started. The wait also ends when the page is
        // gone, as the QPointer then turns null and the call on it would crash.
        EXPECT_TRUE(waitUntil([this] { return !page || page->presenter(); })) << "the cards were not read";
        runDeferred();
        return page;
    }
    bool refreshing() const {
        // A missing page or button counts as not refreshing, so a wait for the end does not hang
        // on it.
        auto* refresh = page ? page->findChild<VLRefreshAppBarButton*>(QStringLiteral("cardRefresh")) : nullptr;
        return refresh && refresh->isRefreshing();
    }
    // Waits until the refresh the user asked for has its answer.
    void settle() {
        EXPECT_TRUE(waitUntil([this] { return !refreshing(); })) << "the refresh has no answer";
        runDeferred();
    }
    QStringList chips() const {
        // Chips that are hidden are left out. Being visible is judged relative to the page, so it
        // does not depend on the window around it.
        QStringList out;
        for (auto* b : page->findChildren<QPushButton*>(QStringLiteral("cardTypeChip")))
            if (b->isVisibleTo(page)) out << b->text();
        return out;
    }
    QStringList numbers() const {
        QStringList out;
        for (int i = 0; i < page->list()->count(); ++i) out << page->list()->item(i)->text();
        return out;
    }
    void tapCard(int row, bool onRevealLink = false) {
        QListWidget* list = page->list();
        // The rectangle is in viewport coordinates, and so the click goes to the viewport and not
        // to the list itself.
        const QRect r = list->visualRect(list->model()->index(row, 0));
        // The link that reveals the number is near the top right corner of a card. Other taps go
        // to the lower left, well away from it, so they open the options.
        const QPoint at = onRevealLink ? QPoint(r.right() - 40, r.top() + 24) : QPoint(r.left() + 60, r.bottom() - 30);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        // The tap is handled after the click.
        runDeferred();
    }
    // Taps the option of the dialog on top; what it starts runs before this
    // returns unless told otherwise (the clipboard's clearing is on a timer).
    void chooseOption(const QString& text, bool letItRun = true) {
        OverlayRoute* top = window->overlay()->topRoute();
        ASSERT_NE(top, nullptr);
        for (QWidget* row : top->findChildren<QWidget*>(QStringLiteral("simpleDialogOption"))) {
            for (QLabel* l : row->findChildren<QLabel*>()) {
                if (l->text() != text) continue;
                // The option may be a tap area itself or have one inside, and the click has to
                // land on whichever it is.
                auto* tap = qobject_cast<TapArea*>(row);
                clickCentre(tap ? tap : row->findChild<TapArea*>());
                // Left out when a test must look at the clipboard first: running events here could
                // let the clearing timer fire before the check.
                if (letItRun) runDeferred();
                return;
            }
        }
        // Reached when no label matched the text exactly.
        FAIL() << "no option " << text.toStdString();
    }

    // Turns null by itself when the page is destroyed, which the helpers above rely on.
    QPointer<CardManage> page;
};

TEST_F(CardManageTest, ChipsAndMaskedNumbersUntilRevealed) {
    // Marks the sort guide as seen. With two cards it would otherwise open over the page and take
    // the taps.
    ASSERT_TRUE(KV::saveUserBool(QString::fromLatin1(CardManage::kSortGuideKey), true));
    server->replyJson(kCardsPath, cardList({card(1, 0, "6222020200112233", "B"), card(2, 2, "1234567890", "C")}));
    open();
    waitUntil([this] { return numbers().size() == 2; });
    EXPECT_EQ(server->requestsTo(kCardsPath).size(), 1u) << "nothing stored yet";
    EXPECT_EQ(chips(), (QStringList{"全部(2)", "储蓄卡(1)", "银行存折(1)"}));
    // Of the ten digits of the second card six are hidden, and 7890 is split by the grouping into
    // 78 and 90.
    EXPECT_EQ(numbers(), (QStringList{"•••• •••• •••• 2233", "•••• ••78 90"}));
    tapCard(0, true);
    // Revealing concerns the tapped card alone; the second stays masked.
    EXPECT_EQ(numbers(), (QStringList{"6222020200112233", "•••• ••78 90"}));
    EXPECT_EQ(window->overlay()->routeCount(), 0) << "the link opens no dialog";
    tapCard(0, true);
    EXPECT_EQ(numbers().at(0), QStringLiteral("•••• •••• •••• 2233"));

    const auto chipButtons = page->findChildren<QPushButton*>(QStringLiteral("cardTypeChip"));
    ASSERT_GT(chipButtons.size(), 2);
    // The chips stand as all, type 0, type 2, so index 2 picks the second card's type. The check
    // above keeps the index within the list.
    clickCentre(chipButtons.at(2));
    runDeferred();
    EXPECT_EQ(numbers(), QStringList{"•••• ••78 90"});
    // One type only: no chips.
    storeCards({});
    server->replyJson(kCardsPath, cardList({card(1, 0, "1"), card(3, 0, "3")}));
    clickCentre(page->findChild<QWidget*>(QStringLiteral("cardRefresh")));
    settle();
    EXPECT_TRUE(chips().isEmpty());
    // The bar goes along with its chips, so no empty strip is left above the list.
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("cardTypeBar"))->isVisibleTo(page));
}

TEST_F(CardManageTest, CopyingPutsTheTextOnTheClipboardForAWhile) {
    ASSERT_TRUE(KV::saveUserBool(QString::fromLatin1(CardManage::kSortGuideKey), true));
    storeCards({card(1, 0, "6222020200112233", "B")});
    ASSERT_TRUE(KV::saveUserInt(kCardStamp, Clock::nowMs()));
    // A short delay in place of the default minute, so the test can see the clipboard being
    // emptied.
    card_clipboard::setClearDelayMs(150);
    QClipboard* cb = QGuiApplication::clipboard();
    open();
    // The fresh stamp keeps the server out, so the copied text comes from the stored card.
    EXPECT_TRUE(server->requestsTo(kCardsPath).empty());

    tapCard(0);
    // Read before any event is handled: the clipboard empties after the delay.
    chooseOption(QStringLiteral("复制全部"), false);
    // The clipboard gets the full number, although the list shows it masked.
    EXPECT_EQ(cb->text(), QStringLiteral("卡号: 6222020200112233\r\n银行: B"));
    EXPECT_EQ(toasts.texts(), QStringList{"复制成功"});
    waitUntil([cb] { return cb->text().isEmpty(); });
    EXPECT_TRUE(cb->text().isEmpty()) << "cleared after the delay";

    // A copy of the user's own in the meantime stays.
    tapCard(0);
    chooseOption(QStringLiteral("复制卡号"), false);
    EXPECT_EQ(cb->text(), QStringLiteral("6222020200112233"));
    // Replaces the copied number before the timer fires. The clearing therefore has to check that
    // the clipboard still holds its own text.
    cb->setText(QStringLiteral("自己的文字"));
    // Past the clearing delay.
    pumpEvents(300);
    EXPECT_EQ(cb->text(), QStringLiteral("自己的文字"));
    EXPECT_EQ(card_clipboard::clearDelayMs(), 150);
    card_clipboard::setClearDelayMs(-1);
    // A delay of -1 selects the default, 60,000 ms, which is one minute.
    EXPECT_EQ(card_clipboard::clearDelayMs(), 60'000);
}

TEST_F(CardManageTest, DeletingAfterConfirmingAndEditingFromTheOptions) {
    ASSERT_TRUE(KV::saveUserBool(QString::fromLatin1(CardManage::kSortGuideKey), true));
    storeCards({card(1, 0, "1111", "B", "", "", 0), card(2, 0, "2222", "C", "", "", 1)});
    ASSERT_TRUE(KV::saveUserInt(kCardStamp, Clock::nowMs()));
    server->replyJson(QStringLiteral("/usercard/delete"), ok());
    open();
    tapCard(1);
    chooseOption(QStringLiteral("删除"));
    EXPECT_EQ(overlayText("dialogMessage"), QStringLiteral("确定要删除此卡号吗？"));
    press("dialogCancel");
    // Cancelling sends no request, and the card can be tapped again right away.
    EXPECT_TRUE(server->requestsTo(QStringLiteral("/usercard/delete")).empty());
    tapCard(1);
    chooseOption(QStringLiteral("删除"));
    // The condition is waited for after the press: one card is left, and its four digits are all
    // hidden.
    press("dialogConfirm", [this] { return numbers() == QStringList{"••••"}; });
    EXPECT_EQ(server->requestsTo(QStringLiteral("/usercard/delete")).size(), 1u);
    EXPECT_EQ(numbers(), QStringList{"••••"}) << "four digits or fewer are fully masked";
    // The stored row goes too, after the server has accepted the deletion.
    EXPECT_FALSE(CardDao().findById(Json(2)));

    // The remaining card is now in row 0.
    tapCard(0);
    chooseOption(QStringLiteral("修改"));
    waitUntil([this] { return currentPageAs<CardSubmit>() != nullptr; });
    EXPECT_NE(currentPageAs<CardSubmit>(), nullptr);
}

TEST_F(CardManageTest, SortModeMovesCardsAndSavesTheOrder) {
    storeCards({card(1, 0, "1", "A", "", "", 0), card(2, 0, "2", "B", "", "", 1), card(3, 0, "3", "C", "", "", 2)});
    ASSERT_TRUE(KV::saveUserInt(kCardStamp, Clock::nowMs()));
    open();
    // The guide shows once, for more than one card, a moment after the list.
    waitUntil([this] { return inOverlay<QWidget>("cardSortGuide") != nullptr; });
    auto* guide = inOverlay<QWidget>("cardSortGuide");
    ASSERT_NE(guide, nullptr);
    auto* iSee = guide->findChild<QPushButton*>();
    ASSERT_NE(iSee, nullptr);
    // Closing the guide with its button is what stores that it was seen, under a user's key.
    iSee->click();
    runDeferred();
    EXPECT_TRUE(KV::getUserBool(QString::fromLatin1(CardManage::kSortGuideKey)));
    EXPECT_EQ(window->overlay()->routeCount(), 0);

    // Outside the sort mode dragging is off, so a swipe over the list cannot change the order.
    EXPECT_EQ(page->list()->dragDropMode(), QAbstractItemView::NoDragDrop);
    clickCentre(page->findChild<QWidget*>(QStringLiteral("cardSortAction")));
    runDeferred();
    ASSERT_TRUE(page->isSortMode());
    EXPECT_EQ(page->list()->dragDropMode(), QAbstractItemView::InternalMove);
    QPointer<QWidget> bar = page->findChild<QWidget*>(QStringLiteral("cardSaveBar"));
    ASSERT_NE(bar, nullptr);
    // The save bar stays hidden until a card has really moved.
    EXPECT_FALSE(bar->isVisibleTo(page));
    // Moves the row in the model, in place of a drop with the mouse. Qt counts the target before
    // the removal, so 3 means behind the last of three rows, just as moveShown expects.
    ASSERT_TRUE(page->list()->model()->moveRow(QModelIndex(), 0, QModelIndex(), 3));
    waitUntil([&] { return bar->isVisibleTo(page); });
    EXPECT_TRUE(bar->isVisibleTo(page));
    EXPECT_EQ(idsOf(page->presenter()->shownCards()), (QList<qint64>{2, 3, 1}));

    server->replyJson(QStringLiteral("/usercard/reorder"), refused());
    clickCentre(page->findChild<QWidget*>(QStringLiteral("cardSaveOrders")));
    EXPECT_TRUE(waitUntil([this] { return toasts.texts().contains(QStringLiteral("忙")); }));
    runDeferred();
    // After a refusal the bar and the new order stay, so the same save can be sent again without
    // another move.
    EXPECT_TRUE(bar->isVisibleTo(page)) << "kept for another try";
    server->replyJson(QStringLiteral("/usercard/reorder"), ok());
    clickCentre(page->findChild<QWidget*>(QStringLiteral("cardSaveOrders")));
    // Leaving the sort mode is the sign that the server accepted the order; the stored sort value
    // below is checked after that.
    waitUntil([this] { return !page->isSortMode(); });
    runDeferred();
    EXPECT_FALSE(bar->isVisibleTo(page));
    EXPECT_FALSE(page->isSortMode());
    EXPECT_EQ(CardDao().findById(Json(1))->sort, 2);

    // A second screen does not show the guide again.
    window->navigator()->pop();
    open();
    // Past the guide's delay after the list.
    pumpEvents(400);
    // Something that must not appear cannot be waited for, so the test lets the guide's delay pass
    // and then looks.
    EXPECT_EQ(window->overlay()->routeCount(), 0);
}

TEST_F(CardManageTest, SignedOutShowsTheEmptyStateAndAsksNothing) {
    storeCards({card(1, 0, "1")});
    // Signs the user out after the card was stored. The card belongs to user "A" and must not be
    // shown now.
    AccountManager::resetForTests();
    open();
    EXPECT_TRUE(server->requests().empty());
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("cardEmpty"))->isVisibleTo(page));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("cardEmptyText"))->text(), QStringLiteral("暂无备份记录"));
    // The help entry is not merely hidden in this state: the page does not have it.
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("cardHelp")), nullptr);
    clickCentre(page->findChild<QWidget*>(QStringLiteral("cardAddAction")));
    waitUntil([this] { return !toasts.texts().isEmpty(); });
    EXPECT_EQ(toasts.texts(), QStringList{"请先登录"});
    // Adding a card without a login ends with the message, and the notebook stays the current
    // page.
    EXPECT_EQ(window->navigator()->currentPage(), page);
}

TEST_F(CardManageTest, LooksRightInBothThemes) {
    ASSERT_TRUE(KV::saveUserBool(QString::fromLatin1(CardManage::kSortGuideKey), true));
    storeCards({card(1, 0, "6222020200112233", "招商银行", "王五", "工资卡"), card(2, 2, "1234567890", "建设银行"),
                card(3, 3, "88889999", "招商证券")});
    ASSERT_TRUE(KV::saveUserInt(kCardStamp, Clock::nowMs()));
    // The scene has one revealed and two masked numbers, so a picture shows both forms along with
    // three card types.
    lookInBothThemes(QStringLiteral("cards"), QStringLiteral("cards"), [this] {
        open();
        tapCard(0, true);
    });
}

}  // namespace
