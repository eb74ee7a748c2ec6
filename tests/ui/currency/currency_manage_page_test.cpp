// The currency screen as a user meets it: what the first opening loads, the
// refresh button, literal search and choosing currencies, and its looks.
#include "currency_fixture.h"

#include "core/EventBus.h"
#include "database/CurrencyDao.h"
#include "support/KitWindow.h"
#include "support/ListClicks.h"
#include "support/ScreenCheck.h"
#include "ui/asset/run_deferred.h"
#include "ui/base/Navigator.h"
#include "ui/base/base.h"
#include "ui/currency/CurrencyManageItem.h"
#include "ui/currency/CurrencyManagePage.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/VLRefreshButton.h"

#include <QLineEdit>
#include <QTest>

namespace {

// Runs the currency screen against a server with prepared answers and the real currency table. The
// fixture logs in, opens a window and prepares a download of four currencies; open() then shows
// the page and waits until its list is there, and the tests compare the shown codes with the
// expected order. Steps pass state to one another through the table, so a second opening or a
// refresh starts from what an earlier step stored. Request counts add up over a whole test.
Currency typed(const char* code, double price, qint64 iscommon, qint64 type, const char* name = nullptr) {
    Currency c = rate(code, price, iscommon);
    c.type = type;
    if (name) c.name = QString::fromUtf8(name);
    return c;
}

QStringList codesOf(const QList<Currency>& list) {
    QStringList out;
    for (const Currency& c : list) out << c.symbol;
    return out;
}

class CurrencyPageTest : public CurrencyTestBase {
protected:
    static inline const QString kList = QStringLiteral("/currency/listv2");

    void SetUp() override {
        CurrencyTestBase::SetUp();
        login();
        window = std::make_unique<KitWindow>(QSize(1200, 700));
        // All four arrive with iscommon 0, so a chosen mark seen after a download must come from
        // the stored rows. BTC alone has type 2, which tells a full download from the list of type
        // 1.
        server->replyJson(kList, listAnswer({typed("USD", 7.1234, 0, 1, "美元"), typed("EUR", 7.8, 0, 1, "欧元"),
                                             typed("CNY", 1, 0, 1, "人民币"), typed("BTC", 500000, 0, 2, "比特币")}));
    }
    void TearDown() override {
        // The window goes first, so its pages are destroyed before the theme and the base fixture
        // are torn down.
        window.reset();
        ThemeManager::instance().resetForTests();
        CurrencyTestBase::TearDown();
    }

    CurrencyManagePage* open() {
        gotoPage(window->home(), new CurrencyManagePage());
        auto* page = qobject_cast<CurrencyManagePage*>(window->navigator()->currentPage());
        waitForList();
        return page;
    }
    // Waits until the screen's load (it starts after the first frame) or the
    // refresh under way has its list.
    void waitForList() {
        // The load is put off until after the first frame. Without this run the button would not
        // be refreshing yet, and the wait below would end at once, before the list came.
        runDeferred();
        // The pointer turns null if the page is deleted during the wait, which then ends instead
        // of reading a dead page.
        QPointer<CurrencyManagePage> page = qobject_cast<CurrencyManagePage*>(window->navigator()->currentPage());
        EXPECT_TRUE(waitUntil([&] { return !page || !page->refreshButton() || !page->refreshButton()->isRefreshing(); }))
            << "the currencies did not come";
        runDeferred();
    }
    // Replaces the whole text: everything is selected and removed with a key press first, so an
    // empty text simply clears the field.
    static void type(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        // The test keyboard types ASCII only; other text arrives as input
        // method text does.
        bool ascii = true;
        for (QChar ch : text) ascii = ascii && ch.unicode() < 128;
        if (ascii)
            QTest::keyClicks(field, text);
        else
            field->insert(text);
        runDeferred();
    }
    static QStringList shownCodes(CurrencyManagePage* page) { return codesOf(page->shownList()); }

    std::unique_ptr<KitWindow> window;
};

TEST_F(CurrencyPageTest, AnEmptyTableDownloadsAFreshOneDoesNot) {
    CurrencyManagePage* page = open();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(server->requestsTo(kList).size(), 1u);
    EXPECT_EQ(shownCodes(page), (QStringList{"BTC", "CNY", "EUR", "USD"})) << "the whole download, every type";
    EXPECT_FALSE(page->refreshButton()->isRefreshing());
    QPointer<CurrencyManagePage> first = page;
    window->navigator()->pop();
    // The page may be deleted some time after the pop. Waiting for that lets the next opening
    // start with no old page beside it.
    EXPECT_TRUE(waitUntil([&] { return first.isNull(); }));

    // Within 30 minutes: the stored currencies of type 1, chosen first.
    ASSERT_TRUE(CurrencyDao().saveAll({typed("USD", 7.1234, 0, 1), typed("EUR", 7.8, 1, 1), typed("CNY", 1, 0, 1),
                                       typed("BTC", 500000, 1, 2)}));
    page = open();
    EXPECT_EQ(server->requestsTo(kList).size(), 1u);
    // EUR leads because it is chosen, then the rest follow by code. BTC is chosen too but has type
    // 2, so the local read leaves it out.
    EXPECT_EQ(shownCodes(page), (QStringList{"EUR", "CNY", "USD"}));

    // The refresh button always downloads.
    QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
    waitForList();
    EXPECT_EQ(server->requestsTo(kList).size(), 2u);
    // BTC is back with the download, and both it and EUR lead although the answer carries iscommon
    // 0 for them: the stored choice wins over the downloaded value.
    EXPECT_EQ(shownCodes(page), (QStringList{"BTC", "EUR", "CNY", "USD"})) << "the choices survive the download";
}

TEST_F(CurrencyPageTest, SearchIsLiteralAndTogglingAFoundCurrencyReachesTheFullList) {
    int changes = 0;
    auto h = EventBus::makeHandler([&changes](const EventPayload&) { ++changes; });
    EventBus::eventBus().addListener(QStringLiteral("currency.select_change"), h);
    CurrencyManagePage* page = open();
    ASSERT_NE(page, nullptr);
    struct Case {
        const char* typed;
        QStringList found;
    };
    // In an SQL LIKE pattern U_D would find USD, and % or _ would find everything, so these must
    // find nothing. Case and outer blanks do not count, and 元 matches the names of USD and EUR but
    // not 人民币.
    const std::vector<Case> cases = {
        {"us", {"USD"}}, {"U_D", {}}, {"%", {}}, {"_", {}}, {"元", {"USD", "EUR"}}, {"  eur ", {"EUR"}},
    };
    for (const Case& c : cases) {
        type(page->searchField(), QString::fromUtf8(c.typed));
        QStringList shown = shownCodes(page);
        // Both sides are sorted, so these cases judge which currencies are found and not their
        // order.
        shown.sort();
        QStringList found = c.found;
        found.sort();
        EXPECT_EQ(shown, found) << c.typed;
    }

    type(page->searchField(), QStringLiteral("usd"));
    ASSERT_EQ(shownCodes(page), QStringList{"USD"});
    // Row 0 is USD only while the search is on; in the full list the same currency sits at index
    // 3, where the mark is looked for below.
    list_clicks::clickRow(page->listView(), 0);
    waitUntil([&] { return changes == 1; });
    EXPECT_EQ(page->shownList().at(0).iscommon, 1);
    EXPECT_EQ(changes, 1);
    type(page->searchField(), QString());
    EXPECT_EQ(shownCodes(page), (QStringList{"BTC", "CNY", "EUR", "USD"})) << "no reordering before the next load";
    EXPECT_EQ(page->shownList().at(3).iscommon, 1);
    EXPECT_EQ(CurrencyDao().listSelected().size(), 1);

    QTest::mouseClick(page->refreshButton(), Qt::LeftButton);
    waitForList();
    // Only the new load sorts the chosen USD to the front; the other three keep their order by
    // code.
    EXPECT_EQ(shownCodes(page), (QStringList{"USD", "BTC", "CNY", "EUR"}));
    EXPECT_EQ(page->shownList().at(0).iscommon, 1);

    // Unticking marks it explicitly not chosen.
    list_clicks::clickRow(page->listView(), 0);
    // So iscommon has three values here: 0 as downloaded, 1 chosen, -1 unticked. Only 1 counts as
    // selected in the table.
    EXPECT_EQ(page->fullList().at(0).iscommon, -1);
    EXPECT_TRUE(CurrencyDao().listSelected().isEmpty());
    EventBus::eventBus().removeListener(QStringLiteral("currency.select_change"), h);
}

TEST_F(CurrencyPageTest, RowsReadCodeSignAndRate) {
    EXPECT_EQ(CurrencyListModel::secondLine(typed("USD", 7.1234, 0, 1)), QStringLiteral("USD(USD) ≈7.1234"));
    Currency usd = typed("USD", 7.1234, 0, 1);
    usd.sign = QStringLiteral("$");
    EXPECT_EQ(CurrencyListModel::secondLine(usd), QStringLiteral("USD($) ≈7.1234"));
    // A whole rate keeps one decimal, so 7 reads 7.0.
    usd.baseprice = 7;
    EXPECT_EQ(CurrencyListModel::secondLine(usd), QStringLiteral("USD($) ≈7.0"));
}

TEST_F(CurrencyPageTest, Screenshots) {
    ASSERT_TRUE(CurrencyDao().saveAll({typed("USD", 7.1234, 1, 1, "美元"), typed("EUR", 7.8, 0, 1, "欧元"),
                                       typed("CNY", 1, 1, 1, "人民币")}));
    // The fresh stamp makes the opening read the three rows stored above, chosen and unchosen ones
    // mixed, instead of downloading the fixture's four.
    ASSERT_TRUE(functions::recordExpire(CurrencyManagePresenterImpl::stampKey()));
    CurrencyManagePage* page = open();
    ASSERT_NE(page, nullptr);
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().choose(QString::fromLatin1(look));
        for (QSize size : {QSize(1200, 700), QSize(450, 800)}) {
            window->resize(size);
            EXPECT_TRUE(waitForLayout());
            EXPECT_TRUE(screen_check::keep(screen_check::shot(window->window()), QStringLiteral("currency"),
                                           QStringLiteral("manage_%1_%2").arg(look).arg(size.width())));
        }
    }
}

}  // namespace
