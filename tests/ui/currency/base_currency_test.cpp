// The base currency row and the currency sheets as a user meets them:
// picking a base currency through the server, what the row, the switch and
// the totals show afterwards, when the sheets download, and their rows.
#include "currency_fixture.h"

#include "core/EventBus.h"
#include "generated/l10n.h"
#include "database/CurrencyDao.h"
#include "support/KitWindow.h"
#include "support/ScreenCheck.h"
#include "ui/asset/preview/AssetStat.h"
#include "ui/asset/run_deferred.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/common/VLDialogReact.h"
#include "ui/currency/BaseCurrencyWidget.h"
#include "ui/currency/CurrencyListSheets.h"
#include "ui/currency/CurrencyLogo.h"
#include "ui/currency/CurrencyManagePage.h"
#include "ui/settings/settings_providers.h"
#include "ui/theme/ThemeManager.h"
#include "utils/crash/unawaited.h"
#include "utils/platform_utils.h"
#include "utils/image/ImageCache.h"

#include <QBuffer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

namespace {

const QString kUpdateConfig = QStringLiteral("/user/updateconfig");
const QString kCurrencyList = QStringLiteral("/currency/listv2");

// A currency the choice sheet offers (type 1).
Currency offered(const char* code, double price, qint64 iscommon = 0) {
    Currency c = rate(code, price, iscommon);
    c.type = 1;
    return c;
}

// Encodes a plain 60 by 40 picture in memory, to be served as a logo. The screenshot tests count
// pixels of exactly this colour, 0x1565C0, to tell a drawn logo from the code box, so the fill and
// the qRgb(0x15, 0x65, 0xC0) in those checks must change together.
QByteArray logoPng() {
    QImage image(60, 40, QImage::Format_ARGB32);
    image.fill(QColor(0x1565C0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Runs the currency widgets in a real window against a scripted server, with user A logged in. By
// default the list request answers with three currencies and the update request has no script, so
// a test that changes the base sets that answer itself. Names of the two refresh events are
// gathered in the order they fire, which lets tests check that a change was announced and that a
// failed one was not.
class BaseCurrencyTest : public CurrencyTestBase {
protected:
    void SetUp() override {
        CurrencyTestBase::SetUp();
        installDialogReactHook();
        // The image cache and the logo store are singletons that outlive a test. A directory of
        // its own and an empty store make logo requests and pictures depend on this test alone.
        ImageCache::instance().setRootForTests(dataDir() + QStringLiteral("/imagecache"));
        CurrencyLogos::instance().clearForTests();
        login();
        window = std::make_unique<KitWindow>(QSize(1200, 700));
        server->replyJson(kCurrencyList, listAnswer({offered("USD", 7.1234), offered("CNY", 1), offered("EUR", 7.8)}));
        for (const char* name : {"asset.refresh_local", "bill.main_refresh_local"}) {
            // The name is copied into a QString and captured by value, because the handler
            // outlives this loop pass. The pair is kept as well: TearDown needs the same handler
            // object to take it off the bus.
            const QString event = QString::fromLatin1(name);
            auto handler = EventBus::makeHandler([this, event](const EventPayload&) { events << event; });
            EventBus::eventBus().addListener(event, handler);
            handlers.emplace_back(event, handler);
        }
    }
    void TearDown() override {
        // The handlers capture this fixture, so they leave the bus before anything else is taken
        // down. The window goes next, while the logo store, cache root and theme its widgets use
        // are still in place, and events are pumped before those singletons are reset.
        for (const auto& [name, handler] : handlers) EventBus::eventBus().removeListener(name, handler);
        window.reset();
        pumpEvents(10);
        CurrencyLogos::instance().clearForTests();
        ImageCache::instance().setRootForTests(std::nullopt);
        platform_utils::setDialogReactHook({});
        ThemeManager::instance().resetForTests();
        CurrencyTestBase::TearDown();
    }

    OverlayHost* overlay() const { return window->overlay(); }
    BaseCurrencyWidget* row() const { return window->home()->findChild<BaseCurrencyWidget*>(); }

    // Adds a row to the home widget and returns it. The layout is made on the first call and
    // reused later, so a second call would append another row, and row() would then still return
    // just one of them.
    BaseCurrencyWidget* showRow(bool inPage = true) {
        auto* w = new BaseCurrencyWidget(inPage, std::nullopt, window->home());
        if (!window->home()->layout()) new QVBoxLayout(window->home());
        window->home()->layout()->addWidget(w);
        w->show();
        runDeferred();
        return w;
    }
    // Opens the choice sheet from the row and waits for its list.
    ChooseCurrencyListSheet* openChooser() {
        QTest::mouseClick(row()->findChild<QWidget*>(QStringLiteral("baseCurrencyTile")), Qt::LeftButton);
        return waitForSheet<ChooseCurrencyListSheet>();
    }
    // Looks in the topmost route and nowhere below it. The result is null when no route is open,
    // and also when a dialog or another kind of sheet lies on top.
    template <typename Sheet>
    Sheet* sheetOnTop() const {
        OverlayRoute* top = overlay()->topRoute();
        return top ? top->findChild<Sheet*>() : nullptr;
    }
    // Waits until the sheet on top has its rows (from the server too when it
    // asked).
    template <typename Sheet>
    Sheet* waitForSheet() {
        // A missing sheet counts as not ready yet, so this may be called right after the click
        // that opens it. A timeout is an EXPECT and does not stop the test: the caller may get
        // null and has to check for it.
        EXPECT_TRUE(waitUntil([this] {
            Sheet* sheet = sheetOnTop<Sheet>();
            return sheet && !sheet->isLoading();
        })) << "no sheet with its rows";
        runDeferred();
        // Looked up again instead of keeping the pointer from the wait, since the deferred work
        // just run may have changed what is on top.
        return sheetOnTop<Sheet>();
    }
    // Cuts each code label at its first bracket: "CNY(¥)" gives "CNY" and "USD($) ≈7.1234" gives
    // "USD". The codes keep the order in which the row widgets are found under the sheet, and
    // callers compare that order too.
    static QStringList rowCodes(QWidget* sheet) {
        QStringList out;
        for (auto* item : sheet->findChildren<CurrencySimpleItemWidget*>())
            out << item->findChild<QLabel*>(QStringLiteral("currencyCode"))->text().section(QLatin1Char('('), 0, 0);
        return out;
    }
    // Matches the code together with its bracket, so the whole code has to agree and not just its
    // first letters. The ASSERT leaves this helper alone, not the calling test.
    static void tapRow(QWidget* sheet, const QString& code) {
        ASSERT_NE(sheet, nullptr);
        for (auto* item : sheet->findChildren<CurrencySimpleItemWidget*>()) {
            if (item->findChild<QLabel*>(QStringLiteral("currencyCode"))->text().startsWith(code + '(')) {
                QTest::mouseClick(item, Qt::LeftButton);
                runDeferred();
                // Leaves the loop at once: the tap can close the sheet, and the remaining pointers
                // in the list may then be gone.
                return;
            }
        }
        ADD_FAILURE() << "no row " << code.toStdString();
    }
    QPushButton* dialogButton(const char* name) const {
        OverlayRoute* top = overlay()->topRoute();
        return top ? top->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
    }
    // Picks the code from the sheet and confirms the warning.
    void changeTo(const QString& code) {
        tapRow(openChooser(), code);
        QPushButton* confirm = dialogButton("dialogConfirm");
        // A missing dialog ends this helper but not the test, which runs on into its own checks.
        // Picking the current base opens no warning, so this helper suits just a code that differs
        // from it.
        ASSERT_NE(confirm, nullptr) << "the warning dialog";
        QTest::mouseClick(confirm, Qt::LeftButton);
        // The loading dialog stays until the server's answer was handled.
        EXPECT_TRUE(waitUntil([this] { return overlay()->routeCount() == 0; })) << "no answer to the change";
        runDeferred();
    }
    // The "(none)" stands for a key that was never written, which keeps that apart from a stored
    // code. After a failed change the key must still be absent, not merely hold the old currency.
    QString storedSwitch() const {
        return KV::getUserString(QStringLiteral("confu_basecur")).value_or(QStringLiteral("(none)"));
    }

    std::unique_ptr<KitWindow> window;
    QStringList events;
    std::vector<std::pair<QString, EventHandler>> handlers;
};

TEST_F(BaseCurrencyTest, PickingAnotherCurrencyChangesItOnlyAfterTheServerAccepts) {
    server->replyJson(kUpdateConfig, Json{{"ec", 200}, {"data", Json::object()}});
    // A recorded stamp marks the list as fresh, so the sheet fills from the rows saved on the next
    // line and sends no list request.
    ASSERT_TRUE(functions::recordExpire(CurrencyManagePresenterImpl::stampKey()));
    ASSERT_TRUE(CurrencyDao().saveAll({offered("USD", 7.1234), offered("CNY", 1), offered("EUR", 7.8)}));
    // Watched before anything changes, so the check at the end shows that a value already being
    // watched follows the change, not just that a later read finds the new one.
    auto holder = settings_page::baseCurrencyProvider(QStringLiteral("A")).watch();
    BaseCurrencyWidget* w = showRow();
    EXPECT_EQ(w->shownCode(), QStringLiteral("CNY"));

    // The current base: the sheet closes, no dialog, no request.
    tapRow(openChooser(), QStringLiteral("CNY"));
    EXPECT_EQ(overlay()->routeCount(), 0);
    EXPECT_TRUE(server->requestsTo(kUpdateConfig).empty());

    // Cancelling the warning changes nothing.
    tapRow(openChooser(), QStringLiteral("USD"));
    ASSERT_EQ(overlay()->routeCount(), 1) << "the sheet closed, the warning open";
    QStringList texts;
    for (auto* l : overlay()->topRoute()->findChildren<QLabel*>()) texts << l->text();
    // QStringList::contains compares whole entries, so one label must carry exactly this text. The
    // joined texts are there for the failure message.
    EXPECT_TRUE(texts.contains(S::of().currency_base_change_tips())) << texts.join('|').toStdString();
    screen_check::keep(screen_check::shot(window->window()), QStringLiteral("currency"), QStringLiteral("base_warning"));
    ASSERT_NE(dialogButton("dialogCancel"), nullptr);
    QTest::mouseClick(dialogButton("dialogCancel"), Qt::LeftButton);
    runDeferred();
    EXPECT_TRUE(server->requestsTo(kUpdateConfig).empty());
    EXPECT_EQ(w->shownCode(), QStringLiteral("CNY"));

    changeTo(QStringLiteral("USD"));
    const auto sent = server->requestsTo(kUpdateConfig);
    ASSERT_EQ(sent.size(), 1u);
    // The setting travels as JSON text inside the form field v, and holds the changed key alone.
    EXPECT_EQ(sent[0].field(QStringLiteral("v")), QStringLiteral(R"({"basecur":"USD"})"));
    EXPECT_EQ(sent[0].field(QStringLiteral("uid")), QStringLiteral("A"));
    EXPECT_EQ(storedSwitch(), QStringLiteral("USD"));
    EXPECT_EQ(UserApiConfigs::getBaseCurrency(), QStringLiteral("USD"));
    EXPECT_EQ(holder->value(), QStringLiteral("USD"));
    EXPECT_EQ(w->shownCode(), QStringLiteral("USD"));
    // The list is not cleared during the test, so the equality also proves that picking the
    // current base and cancelling the warning announced nothing, and that the change fired each
    // event once, in this order.
    EXPECT_EQ(events, (QStringList{"asset.refresh_local", "bill.main_refresh_local"}));
    EXPECT_EQ(overlay()->routeCount(), 0) << "the loading dialog closed";
}

// Offline on a device that never downloaded the currency list (the base
// currency row of the settings), the choice sheet offers the base currency
// the user works in, named, with its sign and no made-up price, and says
// why the rest is missing; its retry fills it once the server answers.
TEST_F(BaseCurrencyTest, OfflineTheChoiceSheetSaysTheListNeedsTheNetworkAndARetryFillsIt) {
    // Neither a stamp nor a table is set up here, unlike in the other sheet tests: the sheet has
    // to ask the server, and it has no stored rows to fall back on when that fails.
    OfflineSpell offline(server->baseUrl());
    showRow();
    ChooseCurrencyListSheet* sheet = openChooser();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(rowCodes(sheet), QStringList{UserApiConfigs::getBaseCurrency()});
    auto* row = sheet->findChild<CurrencySimpleItemWidget*>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("currencyName"))->text(), QStringLiteral("人民币"));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("currencyCode"))->text(), QStringLiteral("CNY(¥)"));
    EXPECT_TRUE(screen_check::shownWhole(window->window(), row));
    EXPECT_TRUE(screen_check::keep(screen_check::shot(window->window()), QStringLiteral("currency"),
                                   QStringLiteral("offline_base_sheet")));
    auto* text = sheet->findChild<QLabel*>(QStringLiteral("networkNoticeText"));
    ASSERT_NE(text, nullptr) << "an empty sheet without a word of why";
    EXPECT_TRUE(text->isVisibleTo(sheet));
    EXPECT_EQ(text->text(), S::of().list_rest_needs_network());

    offline.end();
    QTest::mouseClick(sheet->findChild<QWidget*>(QStringLiteral("networkNoticeRetry")), Qt::LeftButton);
    // Three is the size of the fixture's default list answer: USD, CNY and EUR. Waiting for the
    // loading flag as well keeps the check on the notice from running while the retry is still
    // being handled.
    ASSERT_TRUE(waitUntil([&] { return rowCodes(sheet).size() == 3 && !sheet->isLoading(); }));
    EXPECT_FALSE(text->isVisibleTo(sheet));
    EXPECT_EQ(server->requestsTo(kCurrencyList).size(), 1u) << "the refused request never reached the server";
}

TEST_F(BaseCurrencyTest, ARefusedOrLostChangeLeavesEverythingAsItWas) {
    ASSERT_TRUE(functions::recordExpire(CurrencyManagePresenterImpl::stampKey()));
    ASSERT_TRUE(CurrencyDao().saveAll({offered("USD", 7.1234), offered("CNY", 1)}));
    auto holder = settings_page::baseCurrencyProvider(QStringLiteral("A")).watch();
    BaseCurrencyWidget* w = showRow();
    struct Case {
        const char* what;
        std::function<void()> script;
    };
    // Three ways to fail: an answer whose ec is not 200, an HTTP error with a body that is not
    // JSON, and a connection that is refused. Each must end with the loading dialog closed and the
    // old currency in force.
    const std::vector<Case> cases = {
        {"refused", [this] { server->replyJson(kUpdateConfig, Json{{"ec", 500}, {"em", "busy"}}); }},
        {"HTTP error", [this] { server->reply(kUpdateConfig, FakeServer::Reply{502, "bad gateway", "text/plain", {}}); }},
        {"no answer", [this] {
             server->reply(kUpdateConfig, FakeServer::Reply{});
             // Moves the requests to an address that refuses them. The client is dropped along
             // with the host change so that the next request is made with the new address; the
             // loop does the same two steps to return.
             HostConfig::updateConfigHost(QString::fromLatin1(kRefusingHost));
             AbsRequest::dropCachedClient();
         }},
    };
    // The cases share one fixture with no reset in between, so anything a failure left behind
    // would also show in the checks of the cases after it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.script();
        changeTo(QStringLiteral("USD"));
        // Done after every case, though just the last one moved the host, so that the count after
        // the loop and any case added later work with the fake server.
        HostConfig::updateConfigHost(server->baseUrl());
        AbsRequest::dropCachedClient();
        EXPECT_EQ(storedSwitch(), QStringLiteral("(none)"));
        EXPECT_EQ(UserApiConfigs::getBaseCurrency(), QStringLiteral("CNY"));
        EXPECT_EQ(holder->value(), QStringLiteral("CNY"));
        EXPECT_EQ(w->shownCode(), QStringLiteral("CNY"));
        EXPECT_TRUE(events.isEmpty());
        EXPECT_EQ(overlay()->routeCount(), 0) << "the loading dialog closed";
    }
    EXPECT_EQ(server->requestsTo(kUpdateConfig).size(), 2u) << "the third never reached the server";
}

TEST_F(BaseCurrencyTest, TotalsFollowTheNewBaseCurrency) {
    // This accepting answer has no data object, unlike the one in the first test; an ec of 200 is
    // enough for the change to go through.
    server->replyJson(kUpdateConfig, Json{{"ec", 200}});
    // One account in dollars, one without a currency of its own (in the
    // base currency, whichever that is).
    AssetCurrencySet set;
    set.record(QStringLiteral("USD"), 100);
    // Recorded under the code that is the base at this moment, CNY. The 50 therefore stay yuan
    // after the change and are converted then, instead of turning into 50 dollars.
    set.record(UserApiConfigs::getBaseCurrency(), 50);
    const std::optional<CurrencyMap> map = mapOf({{"CNY", 1}, {"USD", 7.1234}});
    // Prices in the map are in yuan: 100 × 7.1234 + 50 × 1 = 762.34.
    EXPECT_DOUBLE_EQ(set.getMoneyInBase(map), 762.34);

    unawaited(base_currency::changeBaseCurrency(QStringLiteral("USD")));
    // No dialog is open on this path, so the two refresh events are the sign that the change has
    // finished. The values below would be read too early without this wait.
    EXPECT_TRUE(waitUntil([this] { return events.size() >= 2; }));
    ASSERT_EQ(UserApiConfigs::getBaseCurrency(), QStringLiteral("USD"));
    // Dollars count as they are, yuan at 1 / 7.1234 (50 → 7.02).
    EXPECT_DOUBLE_EQ(set.getMoneyInBase(map), 107.02);
    // The price of the base in itself: 7.1234 / 7.1234, from the same unchanged map.
    EXPECT_DOUBLE_EQ(CurrencyConvertor::getCurrencyPrice(map, QStringLiteral("USD")), 1.0);
    EXPECT_EQ(Asset().getCurrency(), QStringLiteral("USD")) << "an account without a currency is now in dollars";
}

TEST_F(BaseCurrencyTest, TheChoiceSheetDownloadsByTheStampAlone) {
    struct Case {
        const char* what;
        bool fresh;
        bool stored;
        size_t requests;
        QStringList shown;
    };
    // The stamp alone decides on a request: a full table does not prevent one, and an empty table
    // does not cause one. The shown lists carry the order as well. In the first case JPY is gone,
    // because the downloaded list took the place of the stored one, and USD leads; with nothing
    // stored the same three come as CNY, EUR, USD.
    const std::vector<Case> cases = {
        {"stale, full table", false, true, 1, {"USD", "CNY", "EUR"}},
        {"never downloaded, empty table", false, false, 1, {"CNY", "EUR", "USD"}},
        // The base currency the user works in is offered even when the
        // table lacks it.
        {"fresh, full table", true, true, 0, {"CNY", "USD", "JPY"}},
        {"fresh, empty table", true, false, 0, {"CNY"}},
    };
    showRow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one server and one user, so the request log and the stamp are wiped
        // first. Otherwise the count would add up, and a stamp left by an earlier case would make
        // a stale one look fresh.
        server->clearRequests();
        KV::removeUser(CurrencyManagePresenterImpl::stampKey());
        // Saving an empty list empties the table, which is how the "empty table" cases get rid of
        // the rows of the case before them.
        ASSERT_TRUE(CurrencyDao().saveAll(c.stored ? QList<Currency>{offered("USD", 7.1234, 1), offered("JPY", 0.05)}
                                                   : QList<Currency>{}));
        if (c.fresh) {
            ASSERT_TRUE(functions::recordExpire(CurrencyManagePresenterImpl::stampKey()));
        }
        ChooseCurrencyListSheet* sheet = openChooser();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(server->requestsTo(kCurrencyList).size(), c.requests);
        EXPECT_EQ(rowCodes(sheet), c.shown);
        // The sheet must be gone before the next pass clicks the row again, or waitForSheet()
        // could return this one, already filled.
        closeRoute(sheet);
        runDeferred();
    }
}

TEST_F(BaseCurrencyTest, SheetRowsShowLogoNameCodeSignAndRate) {
    server->reply(QStringLiteral("/logo/usd.png"), FakeServer::Reply{200, logoPng(), "image/png", {}});
    Currency usd = offered("USD", 7.1234, 1);
    usd.name = QStringLiteral("美元");
    usd.sign = QStringLiteral("$");
    // The base URL ends with a slash, so the path is added without one, while the script and the
    // request log use "/logo/usd.png".
    usd.logo = server->baseUrl() + QStringLiteral("logo/usd.png");
    Currency eur = offered("EUR", 7.8, 1);
    // No answer is scripted for this path, which makes it the logo that cannot be fetched. CNY
    // gets no logo address at all and stands for the third kind of row.
    eur.logo = server->baseUrl() + QStringLiteral("logo/missing.png");
    ASSERT_TRUE(CurrencyDao().saveAll({usd, eur, offered("CNY", 1, 1)}));
    ASSERT_TRUE(functions::recordExpire(CurrencyManagePresenterImpl::stampKey()));
    SelectedCurrencyListSheet::show(window->home(), QStringLiteral("币种"), [](const Currency&) {});
    // A QPointer, because events run during the waits below: if the sheet is deleted meanwhile it
    // turns null, and the checks fail instead of reading freed memory.
    QPointer<SelectedCurrencyListSheet> sheet = waitForSheet<SelectedCurrencyListSheet>();
    ASSERT_NE(sheet, nullptr);
    // The logos come from the server: the dollar's is drawn, the broken one was asked for.
    const auto logoOf = [&sheet](const QString& code) -> CurrencyLogoView* {
        for (auto* item : sheet->findChildren<CurrencySimpleItemWidget*>())
            if (item->findChild<QLabel*>(QStringLiteral("currencyCode"))->text().startsWith(code + '('))
                return item->findChild<CurrencyLogoView*>();
        return nullptr;
    };
    // The logo view is looked up afresh on every poll, as the rows may be rebuilt while the
    // pictures load. Both conditions matter: the request for the broken logo has to be out before
    // the short look for a second one means anything.
    EXPECT_TRUE(waitUntil([&] {
        CurrencyLogoView* usdLogo = sheet ? logoOf(QStringLiteral("USD")) : nullptr;
        return usdLogo && usdLogo->hasPicture() && !server->requestsTo(QStringLiteral("/logo/missing.png")).empty();
    }));
    // The broken logo's answer is handled; a second request would follow it
    // at once: a short look for it.
    pumpEvents(50);
    ASSERT_NE(sheet, nullptr);
    const auto items = sheet->findChildren<CurrencySimpleItemWidget*>();
    ASSERT_EQ(items.size(), 3);
    std::map<QString, CurrencySimpleItemWidget*> byCode;
    for (auto* item : items)
        byCode[item->findChild<QLabel*>(QStringLiteral("currencyCode"))->text().section('(', 0, 0)] = item;
    // std::map::at throws for a code without a row, which ends the test as a failure, where
    // operator[] would add a null pointer to be used below.
    auto* usdRow = byCode.at(QStringLiteral("USD"));
    EXPECT_EQ(usdRow->findChild<QLabel*>(QStringLiteral("currencyName"))->text(), QStringLiteral("美元"));
    EXPECT_EQ(usdRow->findChild<QLabel*>(QStringLiteral("currencyCode"))->text(), QStringLiteral("USD($) ≈7.1234"));
    EXPECT_TRUE(usdRow->findChild<CurrencyLogoView*>()->hasPicture());
    // A logo that cannot be fetched, and none at all: the code box stands in.
    EXPECT_FALSE(byCode.at(QStringLiteral("EUR"))->findChild<CurrencyLogoView*>()->hasPicture());
    EXPECT_FALSE(byCode.at(QStringLiteral("CNY"))->findChild<CurrencyLogoView*>()->hasPicture());
    EXPECT_EQ(server->requestsTo(QStringLiteral("/logo/missing.png")).size(), 1u) << "a broken logo is asked once";
    const QImage shot = screen_check::shot(usdRow);
    // The served picture is one solid colour, 60 × 40 = 2400 pixels. The bound is far lower, to
    // allow for scaling and clipping in the row, yet high enough that a few stray pixels do not
    // pass for a logo.
    EXPECT_GT(screen_check::countColour(shot, qRgb(0x15, 0x65, 0xC0)), 100) << "the logo is drawn";
    screen_check::keep(screen_check::shot(window->window()), QStringLiteral("currency"), QStringLiteral("selected_sheet"));
}

TEST_F(BaseCurrencyTest, TheCurrencyScreenHeadsItsListWithTheRowAndDrawsLogos) {
    server->reply(QStringLiteral("/logo/usd.png"), FakeServer::Reply{200, logoPng(), "image/png", {}});
    Currency usd = offered("USD", 7.1234, 1);
    usd.logo = server->baseUrl() + QStringLiteral("logo/usd.png");
    ASSERT_TRUE(CurrencyDao().saveAll({usd, offered("CNY", 1, 1), offered("EUR", 7.8)}));
    ASSERT_TRUE(functions::recordExpire(CurrencyManagePresenterImpl::stampKey()));
    gotoPage(window->home(), new CurrencyManagePage());
    QPointer<CurrencyManagePage> page = qobject_cast<CurrencyManagePage*>(window->navigator()->currentPage());
    ASSERT_NE(page, nullptr);
    // The USD row's logo comes from the server.
    EXPECT_TRUE(waitUntil([&] {
        // The page creates its row and loads the logo after it was opened, so both are waited for.
        // Reading the logo store alone would not show that the picture is drawn; the pixel count
        // further down does that.
        return page && page->baseRow() && !CurrencyLogos::instance().logoFor(usd).isNull();
    }));
    runDeferred();
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->baseRow(), nullptr);
    EXPECT_TRUE(page->baseRow()->inPage());
    EXPECT_EQ(page->baseRow()->shownCode(), QStringLiteral("CNY"));
    // The two widgets may have different parents, so both origins are mapped to the page before
    // their heights are compared.
    EXPECT_LT(page->baseRow()->mapTo(page, QPoint()).y(), page->searchField()->mapTo(page, QPoint()).y());
    const QImage shot = screen_check::shot(page);
    EXPECT_GT(screen_check::countColour(shot, qRgb(0x15, 0x65, 0xC0)), 100) << "the USD row shows its logo";

    // The guide opens from the line under the row.
    QTest::mouseClick(page->baseRow()->findChild<QWidget*>(QStringLiteral("baseCurrencyGuide")), Qt::LeftButton);
    // The result of the wait can be dropped, because the ASSERT after it tests the same condition
    // and reports a timeout.
    waitUntil([this] { return overlay()->routeCount() == 1; });
    ASSERT_EQ(overlay()->routeCount(), 1);
    QStringList texts;
    for (auto* l : overlay()->topRoute()->findChildren<QLabel*>()) texts << l->text();
    // Here the labels are joined first, so the message may be part of a longer label, unlike the
    // warning text, which has to fill one.
    EXPECT_TRUE(texts.join('|').contains(S::of().currency_base_guide_message3())) << texts.join('|').toStdString();
    screen_check::keep(screen_check::shot(window->window()), QStringLiteral("currency"), QStringLiteral("base_guide"));
}

TEST_F(BaseCurrencyTest, Screenshots) {
    Currency usd = offered("USD", 7.1234, 1);
    usd.name = QStringLiteral("美元");
    usd.sign = QStringLiteral("$");
    server->reply(QStringLiteral("/logo/usd.png"), FakeServer::Reply{200, logoPng(), "image/png", {}});
    usd.logo = server->baseUrl() + QStringLiteral("logo/usd.png");
    Currency cny = offered("CNY", 1, 1);
    cny.name = QStringLiteral("人民币");
    cny.sign = QStringLiteral("¥");
    ASSERT_TRUE(CurrencyDao().saveAll({usd, cny, offered("EUR", 7.8), offered("JPY", 0.0483)}));
    ASSERT_TRUE(functions::recordExpire(CurrencyManagePresenterImpl::stampKey()));
    // Two looks at three sizes, with a page and a sheet picture each, make 12 images, and the
    // settings form adds one. A new page is opened for each look, but the three sizes resize that
    // same page, so the pictures also show how an open page adapts.
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().choose(QString::fromLatin1(look));
        while (window->navigator()->canPop()) window->navigator()->pop();
        gotoPage(window->home(), new CurrencyManagePage());
        QPointer<CurrencyManagePage> page = qobject_cast<CurrencyManagePage*>(window->navigator()->currentPage());
        ASSERT_NE(page, nullptr);
        waitUntil([&] { return page && page->baseRow(); });
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            window->resize(size);
            EXPECT_TRUE(waitForLayout());
            // Gives names such as "white_1200". Only the width goes in, so two sizes of equal
            // width would share a file name.
            const QString suffix = QStringLiteral("%1_%2").arg(look).arg(size.width());
            EXPECT_TRUE(screen_check::keep(screen_check::shot(window->window()), QStringLiteral("currency"),
                                           QStringLiteral("base_page_") + suffix));
            ASSERT_NE(page, nullptr);
            ASSERT_NE(page->baseRow(), nullptr);
            QTest::mouseClick(page->baseRow()->findChild<QWidget*>(QStringLiteral("baseCurrencyTile")),
                              Qt::LeftButton);
            // The returned sheet is not needed; the wait keeps the picture from being taken before
            // the rows are there.
            waitForSheet<ChooseCurrencyListSheet>();
            EXPECT_TRUE(waitForLayout());
            EXPECT_TRUE(screen_check::keep(screen_check::shot(window->window()), QStringLiteral("currency"),
                                           QStringLiteral("choose_sheet_") + suffix));
            // The sheet has to go before the next size: it would cover the page in the next
            // picture and take the click meant for the tile.
            overlay()->closeTop();
        }
    }
    // The settings form: normal title weight, same trailing code.
    while (window->navigator()->canPop()) window->navigator()->pop();
    window->resize(QSize(450, 800));
    // The pages were popped first, so that this row, which is added to the home widget, is not
    // hidden under one. The look is still "dblack" from the last pass of the loop; TearDown resets
    // it.
    BaseCurrencyWidget* settingsRow = showRow(false);
    EXPECT_FALSE(settingsRow->inPage());
    EXPECT_EQ(settingsRow->findChild<QLabel*>(QStringLiteral("baseCurrencyTitle"))->font().weight(), QFont::Normal);
    EXPECT_TRUE(screen_check::keep(screen_check::shot(window->window()), QStringLiteral("currency"),
                                   QStringLiteral("base_settings_form")));
}

}  // namespace
