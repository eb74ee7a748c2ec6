/*
 * Drives the list sheets in an offscreen-style test window and checks what they show while they
 * load, after they load and after they close. A Script holds the answers, two timers that act as
 * gates, and a log; FakeSheet's loaders write to the log, wait at their gate and then hand back
 * the scripted answer. A test can so stop between two steps, look at the spinner and the rows, and
 * release the next answer. The option sheet tests need no script, since their rows are given up
 * front, and look at taps, custom rows and geometry.
 */
#include "support/KitWindow.h"
#include "support/TestSupport.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/common/AbsListSheet.h"
#include "ui/common/SimpleOptionListSheet.h"
#include "ui/widget/ActivityIndicator.h"

#include <QCoroTimer>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

// What a fake loader answers and what the sheet asked for.
// The database and the server answer when the test releases them.
struct Script {
    // Unset and empty differ: unset means the loader answers nullopt, an empty vector means it
    // answered a list with no rows.
    std::optional<std::vector<QString>> db;
    bool refresh = true;
    std::optional<std::vector<QString>> api;
    // Calls in the order the sheet made them. An entry is written as the loader starts, so "db"
    // alone means the read is still waiting at its gate.
    std::vector<QString> calls;
    QTimer dbGate, apiGate;

    Script() {
        // Awaiting a QTimer that is not running returns at once, so both gates must already run
        // when a loader reaches them. One hour is far beyond a test's length and keeps them shut
        // until released.
        for (QTimer* gate : {&dbGate, &apiGate}) {
            gate->setSingleShot(true);
            gate->start(3'600'000);
        }
    }
    // Restarts the running timer with no delay, so the waiting loader goes on in a later turn of
    // the event loop and not inside this call.
    void releaseDb() { dbGate.start(0); }
    void releaseApi() { apiGate.start(0); }
    // May also come before the sheet opens: a loader then waits one event loop turn at most, or
    // none if the timer has already fired.
    void releaseAll() {
        releaseDb();
        releaseApi();
    }
};

// A list sheet that loads texts from a scripted database and server.
class FakeSheet : public AbsListSheet<QString> {
public:
    // With initial unset the sheet loads by itself; a given list, even an empty one, stops it from
    // loading.
    FakeSheet(Script* script, ListSheetConfig config, std::optional<List> initial = std::nullopt,
              bool placeholder = false)
        : AbsListSheet<QString>(std::move(config), std::move(initial)), _s(script), _placeholder(placeholder) {}

    // Finds labels by the name buildItem() gives them, so the placeholder label is not counted as
    // a row.
    QStringList rowTexts() const {
        QStringList texts;
        for (auto* label : rowsBox()->findChildren<QLabel*>("row")) texts << label->text();
        return texts;
    }

protected:
    QCoro::Task<std::optional<List>> loadFromDB() override {
        _s->calls.push_back("db");
        co_await _s->dbGate;
        co_return _s->db;
    }
    // Has no gate, so the log moves from "needRefresh" to what follows without a release.
    QCoro::Task<bool> needRefresh(std::optional<List>) override {
        _s->calls.push_back("needRefresh");
        co_return _s->refresh;
    }
    QCoro::Task<std::optional<List>> loadFromAPI() override {
        _s->calls.push_back("api");
        co_await _s->apiGate;
        co_return _s->api;
    }
    QWidget* buildItem(const QString& item, int) override {
        auto* label = new QLabel(item);
        label->setObjectName("row");
        return label;
    }
    // A null result means the sheet has no placeholder row.
    QWidget* buildEmptyPlaceHolder() override {
        if (!_placeholder) return nullptr;
        auto* label = new QLabel(QStringLiteral("去添加"));
        label->setObjectName("placeholder");
        return label;
    }
    std::vector<ActionItem> buildActions() override {
        ActionItem add;
        add.text = QStringLiteral("添加");
        return {add};
    }

private:
    // Not owned. The script must live until the sheet's loads have finished, since they read it
    // again after their gate opens.
    Script* _s;
    bool _placeholder;
};

class ListSheetTest : public AppTestBase {
protected:
    // The sheet is built inside showSheet's callback and handed out through the captured pointer.
    // The default {} for initial is an unset optional, not an empty list, so such a sheet loads.
    FakeSheet* open(KitWindow& w, Script* s, ListSheetConfig config, std::optional<std::vector<QString>> initial = {},
                    bool placeholder = false) {
        FakeSheet* sheet = nullptr;
        showSheet(w.home(), [&](QWidget*) { return sheet = new FakeSheet(s, std::move(config), initial, placeholder); });
        return sheet;
    }
};

TEST_F(ListSheetTest, LoadsFromTheDatabaseThenTheServerWithSpinnerAndEmptyState) {
    KitWindow w(QSize(1200, 700));
    Script s;
    // An empty answer rather than an unset one, so the empty block has a reason to stay while the
    // server is asked.
    s.db = std::vector<QString>{};
    s.api = std::vector<QString>{"工商银行", "招商银行"};
    FakeSheet* sheet = open(w, &s, {.title = QStringLiteral("银行"), .emptyHint = QStringLiteral("暂无")});
    ASSERT_NE(sheet, nullptr);
    // First drawn with the spinner over the empty-state block.
    EXPECT_TRUE(sheet->isLoading());
    EXPECT_TRUE(sheet->spinner()->isVisible());
    EXPECT_TRUE(sheet->emptyBlock()->isVisible());
    // Loading starts only after the sheet is up, which lets the first look see it before any
    // loader has run.
    EXPECT_TRUE(s.calls.empty());

    (void)waitUntil([&] { return s.calls == std::vector<QString>{"db"}; });
    EXPECT_EQ(s.calls, (std::vector<QString>{"db"}));
    s.releaseDb();
    (void)waitUntil([&] { return s.calls.size() >= 3; });
    // The database gave nothing and asked for the server: still loading.
    EXPECT_EQ(s.calls, (std::vector<QString>{"db", "needRefresh", "api"}));
    EXPECT_TRUE(sheet->spinner()->isVisible());
    EXPECT_TRUE(sheet->emptyBlock()->isVisible());
    // The server's two names arrive after the database's empty list and become the rows.
    s.releaseApi();
    (void)waitUntil([&] { return !sheet->isLoading(); });
    EXPECT_FALSE(sheet->isLoading());
    EXPECT_FALSE(sheet->spinner()->isVisible());
    EXPECT_FALSE(sheet->emptyBlock()->isVisible());
    EXPECT_EQ(sheet->rowTexts(), (QStringList{"工商银行", "招商银行"}));
    EXPECT_NE(sheet->findChild<QWidget*>("listSheetTitle"), nullptr);
    // buildActions() gives the same item to all sheets here; the button shows on this one because
    // it has a title.
    EXPECT_NE(sheet->findChild<QWidget*>("sheetAction"), nullptr);
}

TEST_F(ListSheetTest, NoRefreshMeansOneDatabaseReadAndAServerWithNothingKeepsTheDatabaseList) {
    KitWindow w(QSize(1200, 700));
    Script quiet;
    quiet.db = std::vector<QString>{"现金"};
    // A false answer ends the load after the database, so "api" must be missing from the log.
    quiet.refresh = false;
    quiet.releaseAll();
    FakeSheet* a = open(w, &quiet, {});
    ASSERT_NE(a, nullptr);
    (void)waitUntil([&] { return !a->isLoading(); });
    EXPECT_EQ(quiet.calls, (std::vector<QString>{"db", "needRefresh"}));
    EXPECT_FALSE(a->spinner()->isVisible());
    EXPECT_EQ(a->rowTexts(), QStringList{"现金"});
    // Without a title there is no title row and no action button.
    EXPECT_EQ(a->findChild<QWidget*>("listSheetTitle"), nullptr);
    EXPECT_EQ(a->findChild<QWidget*>("sheetAction"), nullptr);

    // Here refresh stays true and api stays unset: the server is asked, answers nullopt, and the
    // row from the database must survive.
    Script empty;
    empty.db = std::vector<QString>{"支付宝"};
    empty.releaseAll();
    FakeSheet* b = open(w, &empty, {});
    ASSERT_NE(b, nullptr);
    (void)waitUntil([&] { return !b->isLoading(); });
    EXPECT_EQ(empty.calls.back(), QStringLiteral("api"));
    EXPECT_FALSE(b->isLoading());
    EXPECT_EQ(b->rowTexts(), QStringList{"支付宝"});
}

TEST_F(ListSheetTest, GivenListNeverLoadsAndEmptyLoadedListShowsOnlyThePlaceholderRow) {
    KitWindow w(QSize(1200, 700));
    Script s;
    s.releaseAll();
    // The list is given but empty, and a placeholder is on offer, so only the loading rule can
    // keep the placeholder away.
    FakeSheet* given = open(w, &s, {.emptyHint = QStringLiteral("暂无")}, std::vector<QString>{}, true);
    pumpEvents(20);  // a short look for a load
    EXPECT_TRUE(s.calls.empty());
    EXPECT_EQ(given->spinner(), nullptr);
    EXPECT_TRUE(given->emptyBlock()->isVisible());
    EXPECT_EQ(given->findChild<QLabel*>("placeholder"), nullptr);  // the loading mark never clears

    Script none;
    none.db = std::vector<QString>{};
    // Ends the load right after the empty database list, the state in which the placeholder row
    // belongs.
    none.refresh = false;
    none.releaseAll();
    FakeSheet* loaded = open(w, &none, {}, std::nullopt, true);
    ASSERT_NE(loaded, nullptr);
    (void)waitUntil([&] { return !loaded->isLoading(); });
    EXPECT_EQ(loaded->rowsBox()->findChildren<QLabel*>("placeholder").size(), 1);
    EXPECT_TRUE(loaded->rowTexts().isEmpty());
}

TEST_F(ListSheetTest, AnswersAfterTheSheetClosedAreDropped) {
    KitWindow w(QSize(1200, 700));
    Script s;
    s.db = std::vector<QString>{"a"};
    // Both answers are ready and refresh is true, so a sheet that went on after closing would add
    // "needRefresh" and "api" to the log.
    s.api = std::vector<QString>{"b"};
    FakeSheet* sheet = open(w, &s, {});
    // Closed while the database read is under way.
    (void)waitUntil([&] { return !s.calls.empty(); });
    // From here on the test looks only at the script and the overlay, as the closed sheet may be
    // gone.
    closeRoute(sheet);
    s.releaseAll();
    pumpEvents(20);  // a short look for a server call
    EXPECT_EQ(s.calls, (std::vector<QString>{"db"}));
    EXPECT_EQ(w.overlay()->routeCount(), 0);
}

class OptionListSheetTest : public AppTestBase {};

TEST_F(OptionListSheetTest, RowsCallBackWithIndexAndTextAndNeverCloseTheSheet) {
    KitWindow w(QSize(1200, 700));
    std::vector<std::pair<int, QString>> picks;
    SimpleOptionListSheet* sheet = nullptr;
    OverlayRoute* route = showSheet(w.home(), [&](QWidget*) {
        // One hint for three options: the first row gets it and the others go without.
        return sheet = new SimpleOptionListSheet({"支出", "收入", "转账"}, QStringLiteral("类型"),
                                                 [&](int i, const QString& t) { picks.emplace_back(i, t); },
                                                 {.hints = QStringList{"日常花费"}});
    });
    // The click below aims at the row's centre, which means something only once the rows have
    // their sizes.
    EXPECT_TRUE(waitForLayout());
    auto rows = sheet->rowsBox()->findChildren<TapArea*>("optionRow");
    ASSERT_EQ(rows.size(), 3);
    ASSERT_TRUE(rows[1]->isVisible());
    EXPECT_EQ(sheet->rowsBox()->findChildren<QLabel*>("optionHint").size(), 1);  // a shorter hint list
    QTest::mouseClick(rows[1], Qt::LeftButton, {}, rows[1]->rect().center());
    ASSERT_EQ(picks.size(), 1u);
    EXPECT_EQ(picks[0], std::make_pair(1, QStringLiteral("收入")));
    EXPECT_FALSE(route->isClosed());
    // The loading mark alone is no failure, as a sheet with given rows may keep it; only the mark
    // together with a spinner would be.
    EXPECT_FALSE(sheet->isLoading() && sheet->spinner());
    EXPECT_NE(sheet->findChild<QWidget*>("listSheetTitle"), nullptr);

    // A builder replaces the whole row; hints and icons are not used.
    SimpleOptionListSheet* custom = nullptr;
    showSheet(w.home(), [&](QWidget*) {
        return custom = new SimpleOptionListSheet({"a", "b"}, std::nullopt, {},
                                                  {.builder = [](QWidget*, int i) {
                                                       auto* l = new QLabel(QStringLiteral("自定义%1").arg(i));
                                                       l->setObjectName("custom");
                                                       return l;
                                                   },
                                                   .hints = QStringList{"x", "y"}});
    });
    EXPECT_TRUE(waitForLayout());
    EXPECT_EQ(custom->rowsBox()->findChildren<QLabel*>("custom").size(), 2);
    EXPECT_TRUE(custom->rowsBox()->findChildren<QLabel*>("optionHint").isEmpty());
    EXPECT_EQ(custom->findChild<QWidget*>("listSheetTitle"), nullptr);
}

// A short list fits its sheet: every row lies whole inside the sheet and no
// scrollbar shows, whatever the rows' heights and the window's size.
TEST_F(OptionListSheetTest, AShortListFitsItsSheetWithoutAScrollbar) {
    for (const QSize size : {QSize(900, 700), QSize(1200, 700), QSize(450, 800)}) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        KitWindow w(size);
        SimpleOptionListSheet* sheet = nullptr;
        OverlayRoute* route = showSheet(w.home(), [&](QWidget*) {
            // Two hints for three options, so rows with and without a hint line are measured
            // together.
            return sheet = new SimpleOptionListSheet({"支出", "收入", "转账"}, QStringLiteral("选择类型"), {},
                                                     {.hints = QStringList{"日常花费", "工资、红包"}});
        });
        EXPECT_TRUE(waitForLayout());
        auto* scroll = sheet->scrollArea();
        EXPECT_FALSE(scroll->verticalScrollBar()->isVisible());
        // Climbs from the sheet to the ancestor that is a direct child of the route. Its geometry
        // is then in the route's coordinates, the same ones the rows are mapped to below; null
        // means the route was never reached.
        const QWidget* frame = sheet->parentWidget();
        while (frame && frame->parentWidget() != route) frame = frame->parentWidget();
        ASSERT_NE(frame, nullptr);
        for (TapArea* row : sheet->rowsBox()->findChildren<TapArea*>("optionRow")) {
            const QRect inRoute(row->mapTo(route, QPoint(0, 0)), row->size());
            EXPECT_TRUE(frame->geometry().contains(inRoute)) << row->findChild<QLabel*>()->text().toStdString();
            // A scrollbar beside the rows would make them or the viewport narrower.
            EXPECT_EQ(row->width(), scroll->viewport()->width());
        }
    }
}

}  // namespace
