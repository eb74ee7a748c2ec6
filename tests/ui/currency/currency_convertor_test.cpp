// Conversion into the base currency: prices, sums and the "still converting"
// rule as tables of cases, then the currency-list download against the fake
// server (one request at a time, the freshness stamp, the user's choices
// surviving a download, codes the server does not know).
#include "currency_fixture.h"
#include "generated/l10n.h"

namespace {

using CurrencyConvertorTest = CurrencyTestBase;

TEST_F(CurrencyConvertorTest, SumsConvertWithPricesOfTheBaseCurrencysRate) {
    // An absent map and an empty one are separate inputs, so the map is optional.
    struct Case {
        const char* name;
        const char* base;
        std::optional<CurrencyMap> map;
        AmountMap amounts;
        double expected;
    };
    // Each product is rounded before adding: 10.5 * 7.1234 = 74.7957 becomes 74.80, and with 48
    // and 0.01 that makes 122.81. A price is the rate over the base's rate: 14 / 2 = 7, so 3 EUR
    // and 1 CNY make 22. Halves go away from zero: -0.005 becomes -0.01, hence -712.35. Without
    // map entries the sum is 0, even for base amounts.
    const std::vector<Case> cases = {
        {"dollars and yuan", "CNY", mapOf({{"CNY", 1}, {"USD", 7.1234}}), amountsOf({{"USD", 100}, {"CNY", 50}}),
         762.34},
        {"each product cut to cents", "CNY", mapOf({{"CNY", 1}, {"USD", 7.1234}, {"JPY", 0.048}}),
         amountsOf({{"USD", 10.5}, {"JPY", 1000}, {"CNY", 0.01}}), 122.81},
        {"prices over the base rate", "CNY", mapOf({{"CNY", 2}, {"EUR", 14}}), amountsOf({{"EUR", 3}, {"CNY", 1}}),
         22},
        {"absent map", "CNY", std::nullopt, amountsOf({{"CNY", 50}}), 0},
        {"empty map", "CNY", CurrencyMap(), amountsOf({{"CNY", 50}}), 0},
        {"no rate adds nothing", "CNY", mapOf({{"CNY", 1}, {"USD", 0}, {"HKD", std::nullopt}}),
         amountsOf({{"USD", 10}, {"HKD", 10}, {"CNY", 5}}), 5},
        {"no base rate prices nothing but the base", "EUR", mapOf({{"EUR", 0}, {"USD", 7}}),
         amountsOf({{"USD", 10}, {"EUR", 4}}), 4},
        {"negative debts", "CNY", mapOf({{"CNY", 1}, {"USD", 7.1234}}), amountsOf({{"USD", -100}, {"CNY", -0.005}}),
         -712.35},
    };
    for (const Case& c : cases) {
        // Set for each row, because the setting is global and one row uses EUR as the base.
        UserApiConfigs::updateBaseCurrency(QString::fromLatin1(c.base));
        EXPECT_DOUBLE_EQ(CurrencyConvertor::convertMoneyToBase(c.map, c.amounts), c.expected) << c.name;
    }
}

TEST_F(CurrencyConvertorTest, PricesAreUnroundedAndOneForTheBase) {
    // The base is not set in this test, so it relies on CNY being the base after the fixture's
    // reset. The price is 14 / 2 = 7.
    EXPECT_DOUBLE_EQ(CurrencyConvertor::getCurrencyPrice(mapOf({{"CNY", 2}, {"EUR", 14}}), "EUR"), 7);
    // A price keeps full precision. Rounding happens later, on each product in convertMoneyToBase.
    EXPECT_DOUBLE_EQ(CurrencyConvertor::getCurrencyPrice(mapOf({{"CNY", 3}, {"EUR", 1}}), "EUR"), 1.0 / 3);
    // The base is worth 1 of itself without any record, though the sum above still yields 0 for an
    // absent map.
    EXPECT_DOUBLE_EQ(CurrencyConvertor::getCurrencyPrice(std::nullopt, "CNY"), 1);
    EXPECT_DOUBLE_EQ(CurrencyConvertor::getCurrencyPrice(CurrencyMap(), "CNY"), 1);
    // 0 stands for "no price", so callers must not take it for a real one.
    EXPECT_DOUBLE_EQ(CurrencyConvertor::getCurrencyPrice(std::nullopt, "USD"), 0);
    // Without the base currency's rate nothing is divided by an invented 1.
    EXPECT_DOUBLE_EQ(CurrencyConvertor::getCurrencyPrice(mapOf({{"USD", 7}}), "USD"), 0);
    // A negative base rate counts as missing. Dividing by it would give a price of -7.
    EXPECT_DOUBLE_EQ(CurrencyConvertor::getCurrencyPrice(mapOf({{"CNY", -1}, {"USD", 7}}), "USD"), 0);
}

TEST_F(CurrencyConvertorTest, ConversionIsNeededWhileARateIsMissing) {
    struct Case {
        const char* name;
        const char* base;
        std::optional<CurrencyMap> map;
        bool expected;
    };
    // The base by itself needs no conversion, whatever its record says. As soon as another code is
    // present, both that code and the base need a rate above 0. The base is also looked for when
    // the map lacks it, as the EUR row with only CNY and USD shows.
    const std::vector<Case> cases = {
        {"absent map", "CNY", std::nullopt, false},
        // A fresh install has no currency list at all: the base currency
        // alone still needs no rate.
        {"base without record", "CNY", mapOf({{"CNY", std::nullopt}}), false},
        {"others over a base without record", "CNY", mapOf({{"CNY", std::nullopt}, {"USD", 7.1}}), true},
        {"base alone at rate 0", "CNY", mapOf({{"CNY", 0}}), false},
        {"other currency at rate 0", "CNY", mapOf({{"CNY", 1}, {"USD", 0}}), true},
        {"other currency negative", "CNY", mapOf({{"CNY", 1}, {"USD", -2}}), true},
        {"all rates", "CNY", mapOf({{"CNY", 1}, {"USD", 7.1}}), false},
        {"others over a base at rate 0", "CNY", mapOf({{"CNY", 0}, {"USD", 7.1}}), true},
        {"base changed to one without record", "EUR", mapOf({{"CNY", 1}, {"USD", 7.1}}), true},
        {"base changed, its record stored", "EUR", mapOf({{"CNY", 1}, {"USD", 7.1}, {"EUR", 7.8}}), false},
    };
    for (const Case& c : cases) {
        // The same map can give both answers depending on the base, so the base is set before each
        // check.
        UserApiConfigs::updateBaseCurrency(QString::fromLatin1(c.base));
        EXPECT_EQ(CurrencyConvertor::needConvert(c.map), c.expected) << c.name;
    }
}

// This overload looks at the amounts and uses the map only for prices, so a code without a rate
// matters only while an amount is held in it.
TEST_F(CurrencyConvertorTest, OnlyAmountsInACurrencyWithoutAUsablePriceNeedARate) {
    struct Case {
        const char* name;
        std::optional<CurrencyMap> map;
        AmountMap amounts;
        bool expected;
    };
    // Two rows part from the overload without amounts. An unknown HKD beside the base is harmless
    // here when only CNY is held, and an absent map does need a rate once USD is held. An amount
    // of 0 needs none.
    const std::vector<Case> cases = {
        {"base amounts, nothing stored", mapOf({{"CNY", std::nullopt}}), amountsOf({{"CNY", 50}}), false},
        {"base amounts beside an unknown code", mapOf({{"CNY", std::nullopt}, {"HKD", std::nullopt}}),
         amountsOf({{"CNY", 50}}), false},
        {"an unknown code", mapOf({{"CNY", 1}, {"HKD", std::nullopt}}), amountsOf({{"HKD", 5}, {"CNY", 1}}), true},
        {"a known code over a base without rate", mapOf({{"CNY", std::nullopt}, {"USD", 7.1}}),
         amountsOf({{"USD", 5}}), true},
        {"a known code and rate", mapOf({{"CNY", 1}, {"USD", 7.1}}), amountsOf({{"USD", 5}}), false},
        {"nothing held in the unknown code", mapOf({{"CNY", 1}, {"HKD", std::nullopt}}), amountsOf({{"HKD", 0}}),
         false},
        {"absent map, base amounts", std::nullopt, amountsOf({{"CNY", 5}}), false},
        {"absent map, other amounts", std::nullopt, amountsOf({{"USD", 5}}), true},
    };
    // Set once, since all rows share the same base.
    UserApiConfigs::updateBaseCurrency(QStringLiteral("CNY"));
    for (const Case& c : cases) EXPECT_EQ(CurrencyConvertor::needConvert(c.map, c.amounts), c.expected) << c.name;
}

TEST_F(CurrencyConvertorTest, TheMapOfAccountsHoldsEachCodeOnceAndTheBase) {
    ASSERT_TRUE(CurrencyDao().saveAll({rate("CNY", 1), rate("USD", 7.1)}));
    // A repeated code, an account with no currency set and one with an empty code must not add
    // entries of their own.
    const CurrencyMap map = CurrencyConvertor::loadCurrencyMap(
        {accountIn("USD"), accountIn(nullptr), accountIn("USD"), accountIn("GBP"), accountIn("")});
    // Codes keep the order of first appearance. The second account has no code and counts in the
    // base, which puts CNY before GBP.
    EXPECT_EQ(map.codes(), (QList<QString>{"USD", "CNY", "GBP"}));
    // The lookup has two levels: a null pointer means the code is not in the map, an empty
    // optional means it is there without a record. Both must be checked before reading the price.
    ASSERT_TRUE(map.find("USD") && *map.find("USD"));
    EXPECT_DOUBLE_EQ((*map.find("USD"))->baseprice, 7.1);
    EXPECT_FALSE(*map.find("GBP")) << "a code without a stored record has none";

    // Accounts all in another currency still bring the base currency along.
    UserApiConfigs::updateBaseCurrency(QStringLiteral("EUR"));
    const CurrencyMap other = CurrencyConvertor::loadCurrencyMap({accountIn("USD")});
    // No account uses EUR, so the base is appended after the accounts' codes.
    EXPECT_EQ(other.codes(), (QList<QString>{"USD", "EUR"}));
    // EUR has no stored record, and USD can't be priced without the base's rate.
    EXPECT_TRUE(CurrencyConvertor::needConvert(other));
}

TEST_F(CurrencyConvertorTest, OneDownloadAtATimeStampedStoredAndMatched) {
    // The uid sent with the request is checked further down, so the user has to be signed in
    // before it goes out.
    login();
    // The user chose USD and put GBP away before; a download keeps both.
    ASSERT_TRUE(CurrencyDao().saveAll({rate("USD", 7, 1), rate("GBP", 9, -1), rate("JPY", 0.05, 1)}));
    // The server marks no currency as chosen, so any choice left in the table afterwards must come
    // from the rows stored above.
    server->replyJson(QStringLiteral("/currency/listv2"),
                      listAnswer({rate("CNY", 1), rate("USD", 7.1234), rate("GBP", 9.1), rate("JPY", 0.048, 0)}));
    // The request reaches the server but its answer waits, which keeps the first run busy for as
    // long as the test needs.
    server->holdReplies(QStringLiteral("/currency/listv2"));

    // The 0 for USD makes a download necessary. XYZ is a code that the answer will not contain.
    CurrencyMap asked = mapOf({{"USD", 0}, {"CNY", 1}, {"XYZ", std::nullopt}});
    // The outer optional tells whether the task has finished, the inner one whether it produced a
    // map.
    std::optional<std::optional<CurrencyMap>> first;
    bool firstDone = false;
    QEventLoop loop;
    // Started without blocking, so that a second run can overlap it. The result lands in first,
    // and firstDone is set at the end.
    auto running = test_detail::awaitInto<std::optional<CurrencyMap>>(CurrencyConvertor::startConvert(asked), &first,
                                                                      &firstDone, &loop);
    // Only once the request has arrived is it sure that the second call meets a run in progress.
    waitUntil([this] { return listRequests() > 0; });
    ASSERT_EQ(listRequests(), 1u);
    EXPECT_TRUE(CurrencyConvertor::isBusy());

    // A second run while the first waits returns at once and sends nothing.
    const auto second = runTask(CurrencyConvertor::startConvert(asked), 15000);
    // The task itself must end within its time limit, but its result is empty: the caller gets no
    // map, neither a stale nor a half-filled one.
    ASSERT_TRUE(second);
    EXPECT_FALSE(*second);
    EXPECT_EQ(listRequests(), 1u);

    server->releaseHeld();
    waitUntil([&] { return firstDone; });
    ASSERT_TRUE(firstDone);
    ASSERT_TRUE(first && *first);
    const CurrencyMap& fresh = **first;
    // GBP and JPY are in the answer too, but they go only into the table, not into the returned
    // map.
    EXPECT_EQ(fresh.codes(), (QList<QString>{"USD", "CNY", "XYZ"})) << "only the codes asked for";
    EXPECT_DOUBLE_EQ((*fresh.find("USD"))->baseprice, 7.1234);
    EXPECT_FALSE(*fresh.find("XYZ")) << "an unknown code stays unconverted, never 0";
    // XYZ still has no rate, so amounts in it go on counting as unconverted after a successful
    // download.
    EXPECT_TRUE(CurrencyConvertor::needConvert(fresh));
    EXPECT_EQ(toasts.texts(), QStringList{S::of().currency_not_supported() + QStringLiteral(" XYZ")});
    EXPECT_FALSE(CurrencyConvertor::isBusy());
    // With the stamp written, a further run with complete rates would send nothing until it
    // expires.
    EXPECT_FALSE(CurrencyManagePresenterImpl::needRefreshData()) << "currency_list_refresh was written";
    EXPECT_TRUE(KV::getUserInt(QStringLiteral("currency_list_refresh")).has_value());
    EXPECT_EQ(server->requestsTo(QStringLiteral("/currency/listv2")).front().field(QStringLiteral("uid")),
              QStringLiteral("A"));

    const CurrencyDao dao;
    // The answer carries 0 for all three, yet 1, -1 and 1 survive: the user's choice wins over the
    // server's flag.
    EXPECT_EQ(dao.findById(Json("USD"))->iscommon, 1);
    EXPECT_EQ(dao.findById(Json("GBP"))->iscommon, -1);
    EXPECT_EQ(dao.findById(Json("JPY"))->iscommon, 1);
    // Only the choice is kept. The price moves from 7 to the downloaded 7.1234.
    EXPECT_DOUBLE_EQ(dao.findById(Json("USD"))->baseprice, 7.1234);
    // CNY was not stored before, so a download also adds new currencies.
    EXPECT_TRUE(dao.findById(Json("CNY")));
}

TEST_F(CurrencyConvertorTest, FreshRatesSendNothingAndFailuresKeepTheTable) {
    const CurrencyMap complete = mapOf({{"CNY", 1}, {"USD", 7}});
    // A fresh stamp and a map with all rates together leave no reason to download. The steps below
    // take away one of the two at a time.
    ASSERT_TRUE(functions::recordExpire(QStringLiteral("currency_list_refresh")));
    auto none = runTask(CurrencyConvertor::startConvert(complete));
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EXPECT_EQ(listRequests(), 0u);

    // A missing rate fetches even with a fresh stamp; a failure gives
    // nothing, keeps the stored list and frees the next run.
    ASSERT_TRUE(CurrencyDao().saveAll({rate("USD", 7)}));
    server->reply(QStringLiteral("/currency/listv2"), FakeServer::Reply{500, "oops"});
    // USD at 0 counts as missing, so this run asks the server although the stamp is fresh.
    none = runTask(CurrencyConvertor::startConvert(mapOf({{"CNY", 1}, {"USD", 0}})));
    ASSERT_TRUE(none);
    EXPECT_FALSE(*none);
    EXPECT_EQ(listRequests(), 1u);
    // If a failure left the busy mark set, each later run would return at once without a request.
    EXPECT_FALSE(CurrencyConvertor::isBusy());
    EXPECT_DOUBLE_EQ(CurrencyDao().findById(Json("USD"))->baseprice, 7);

    // A stale stamp alone is reason enough.
    {
        // One second past the refresh interval makes the stamp stale. The map is complete, so
        // nothing else can cause this download.
        FakeClock clock(QDateTime::currentMSecsSinceEpoch() + CurrencyManagePresenterImpl::kRefreshIntervalMs + 1000);
        server->replyJson(QStringLiteral("/currency/listv2"), listAnswer({rate("CNY", 1), rate("USD", 7.2)}));
        const auto fresh = runTask(CurrencyConvertor::startConvert(complete));
        ASSERT_TRUE(fresh && *fresh);
        // Reads through the finished task, its map and the record found there. 7.2 is the new
        // price, where the map passed in had 7.
        EXPECT_DOUBLE_EQ((*(*fresh)->find("USD"))->baseprice, 7.2);
    }
}

TEST_F(CurrencyConvertorTest, TheListRefreshSortsChosenFirstAndKeepsChoices) {
    // One currency chosen and one put away, so that both kinds of choice are tested against an
    // answer with 0 for them.
    ASSERT_TRUE(CurrencyDao().saveAll({rate("USD", 7, 1), rate("GBP", 9, -1)}));
    server->replyJson(QStringLiteral("/currency/listv2"),
                      listAnswer({rate("USD", 7.1), rate("EUR", 7.8), rate("GBP", 9.1), rate("AUD", 4.6, 1)}));
    // Calls the presenter directly, so the freshness rule and the busy mark of startConvert play
    // no part.
    const auto list = runTask(CurrencyManagePresenterImpl().loadFromAPI());
    ASSERT_TRUE(list && *list);
    QStringList order;
    for (const Currency& c : **list) order << c.symbol + QLatin1Char(':') + QString::number(c.iscommon);
    // The order is chosen, neutral, put away. AUD was not stored before and takes the server's 1,
    // while USD and GBP keep their stored 1 and -1.
    EXPECT_EQ(order, (QStringList{"AUD:1", "USD:1", "EUR:0", "GBP:-1"}));
    EXPECT_EQ(server->requestsTo(QStringLiteral("/currency/listv2")).front().field(QStringLiteral("uid")),
              QString(""));

    server->reply(QStringLiteral("/currency/listv2"), FakeServer::Reply{500, "oops"});
    const auto failed = runTask(CurrencyManagePresenterImpl().loadFromAPI());
    // The task finishes normally and reports the failure as an empty result.
    ASSERT_TRUE(failed);
    EXPECT_FALSE(*failed);
}

TEST_F(CurrencyConvertorTest, TheDialogsThreeCurrencies) {
    // Without a source code there is nothing to convert, so all three come back empty and the call
    // should end quickly.
    auto three = runTask(CurrencyConvertor::loadCurrency(std::nullopt, QStringLiteral("CNY"), QStringLiteral("CNY")),
                         1000);
    ASSERT_TRUE(three);
    EXPECT_FALSE(three->source || three->target || three->base);

    // Source and target stored, base not: no download, no base.
    ASSERT_TRUE(CurrencyDao().saveAll({rate("USD", 7), rate("CNY", 1)}));
    // EUR is missing from the table, but only as the base, and that alone doesn't start a
    // download. The caller has to cope with an empty base.
    three = runTask(CurrencyConvertor::loadCurrency(QStringLiteral("USD"), QStringLiteral("CNY"),
                                                    QStringLiteral("EUR")));
    ASSERT_TRUE(three);
    EXPECT_TRUE(three->source && three->target);
    EXPECT_FALSE(three->base);
    EXPECT_EQ(listRequests(), 0u);

    // A missing source downloads the list and takes the records from it.
    server->replyJson(QStringLiteral("/currency/listv2"), listAnswer({rate("CNY", 1), rate("JPY", 0.05)}));
    // JPY is not in the table and is the source, so this call does ask the server.
    three = runTask(CurrencyConvertor::loadCurrency(QStringLiteral("JPY"), QStringLiteral("CNY"),
                                                    QStringLiteral("CNY")));
    ASSERT_TRUE(three && three->source && three->base);
    EXPECT_DOUBLE_EQ(three->source->baseprice, 0.05);
    EXPECT_EQ(three->base->symbol, QStringLiteral("CNY"));
    // The count runs from the start of the test, so 1 also confirms that the two earlier calls
    // sent nothing.
    EXPECT_EQ(listRequests(), 1u);
}

}  // namespace
