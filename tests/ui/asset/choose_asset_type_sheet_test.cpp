// The kind and bank pickers as a user meets them: what they load and when
// they ask the server, the rows they offer, the bank a bank kind always
// brings along, the search as the user types, the installment entry and
// the roads from the asset list and the account picker into the form.
#include "asset_fixtures.h"
#include "asset_form_fixture.h"
#include "core/Clock.h"
#include "core/KV.h"
#include "database/AssetDao.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/asset/preview/AssetListPage.h"
#include "ui/asset/submit/ChooseAssetSheetWidget.h"
#include "ui/installment/InstallmentSubmitPage.h"

namespace {

// The tests open the pickers through their public entry points, click real rows and compare what
// reached the callback, which requests the server logged and what the local tables hold. The
// fixture keeps reported choices as text in one list that openPicker empties first. Kind picker
// and bank picker are two routes on the same overlay: a bank kind puts the bank picker on top, and
// the bank picked there comes back through the kind picker's callback. Whether the server is asked
// depends on the stored kinds and a refresh stamp, so tests that care set both before opening. The
// last fixture reuses the first for a check on rendered pixels.
const QString kTypeList = QStringLiteral("/asset/typelist");
const QString kBankList = QStringLiteral("/asset/banklist");
const QString kTypeStamp = QString::fromLatin1(ChooseAssetTypeSheetWidget::kRefreshKey);
const QString kBankStamp = QString::fromLatin1(ChooseBankSheetWidget::kRefreshKey);

class ChooseAssetTypeSheetTest : public AssetFormTest {
protected:
    // Each choice becomes "kind/bank", with "-" when no bank came along: 现金 gives "现金/-", 储蓄卡
    // gives "储蓄卡/招商银行". The callback captures this, so no picker may report after the fixture is
    // gone. Tests that use the returned sheet check it for null first.
    ChooseAssetTypeSheetWidget* openPicker() {
        choices.clear();
        ChooseAssetTypeSheetWidget::show(window->home(), [this](const AssetType& t, const std::optional<Bank>& b) {
            choices << t.name.value_or(QString()) + QLatin1Char('/') + (b ? b->name : QStringLiteral("-"));
        });
        settleSheets();
        return typeSheet();
    }
    ChooseAssetTypeSheetWidget* typeSheet() const {
        return onTop<ChooseAssetTypeSheetWidget>("chooseAssetTypeSheet");
    }
    ChooseBankSheetWidget* bankSheet() const { return onTop<ChooseBankSheetWidget>("chooseBankSheet"); }
    // The kind rows and headers as shown: "[header]" or the kind's name.
    static QStringList kindRows(ChooseAssetTypeSheetWidget* sheet) {
        QStringList out;
        // An entry without a type is a section header, and its name is then read without a check,
        // so a header has to carry one.
        for (const AssetTypeWrapper& w : sheet->shownList())
            out << (w.type ? w.type->name.value_or(QString()) : QStringLiteral("[") + *w.name + QLatin1Char(']'));
        return out;
    }
    // The kind picker must be open where typeSheet() finds it, because the result is used without
    // a null check. Only widgets named assetTypeRow are searched, and a name without such a row
    // gives null.
    QWidget* kindRow(const QString& name) const {
        for (auto* row : typeSheet()->findChildren<QWidget*>(QStringLiteral("assetTypeRow")))
            if (auto* l = row->findChild<QLabel*>(QStringLiteral("assetTypeName")); l && l->text() == name)
                return row;
        return nullptr;
    }
    static QStringList bankNames(ChooseBankSheetWidget* sheet) {
        QStringList out;
        for (const Bank& b : sheet->shownList()) out << b.name;
        return out;
    }
    // A failed assertion in here leaves this helper only, not the test that called it, so the
    // lines after the call still run.
    void tapKind(const QString& name) {
        QWidget* row = kindRow(name);
        ASSERT_NE(row, nullptr) << name.toStdString();
        clickCentre(row);
        settleSheets();
    }

    QStringList choices;
};

TEST_F(ChooseAssetTypeSheetTest, WhenTheKindsComeFromTheServer) {
    struct Case {
        const char* name;
        bool stored;
        // No value means that no stamp is stored; otherwise the stamp lies this many milliseconds
        // before the fake clock's present.
        std::optional<qint64> stampAgeMs;
        Json answer;
        bool asks;
        bool stampWritten;
        int rows;
    };
    const Json refused{{"ec", 500}, {"em", "忙"}};
    // The limit is 43,200,000 ms, or 12 h: one second under it the stored kinds do without a
    // request, 1 ms over it the server is asked. An empty table asks even though its stamp is a
    // second old. The 6 rows are two headers and four kinds.
    const std::vector<Case> cases = {
        {"new device: empty table, fresh stamp", false, 1000, kindsAnswer(), true, true, 6},
        {"stored and fresh", true, 43'200'000 - 1000, kindsAnswer(), false, false, 6},
        {"stored, 12 h and 1 ms old", true, 43'200'001, kindsAnswer(), true, true, 6},
        {"stored, the server refuses: the kinds stay", true, std::nullopt, refused, true, false, 6},
        {"nothing stored, the server refuses: empty", false, std::nullopt, refused, true, false, 0},
    };
    // The clock stands still: a second's margin must not melt on a slow run.
    FakeClock clock(Clock::nowMs());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Table and stamp outlive a sheet, so each case sets both up again; otherwise the kinds
        // and the stamp saved by the first case would decide how the next ones load.
        ASSERT_TRUE(AssetTypeDao().deleteAll().has_value());
        if (c.stored) {
            QList<AssetTypeWrapper> kinds;
            const Json answer = kindsAnswer();
            for (const Json& k : answer["data"]["list"]) kinds << AssetTypeWrapper::fromJson(k);
            ASSERT_TRUE(AssetTypeDao().saveAll(kinds));
        }
        KV::removeUser(kTypeStamp);
        // Without a stamp the baseline is 0, so whatever stamp gets written counts as newer.
        const qint64 stampBefore = c.stampAgeMs ? Clock::nowMs() - *c.stampAgeMs : 0;
        if (c.stampAgeMs) {
            ASSERT_TRUE(KV::saveUserInt(kTypeStamp, stampBefore));
        }
        // The request log is emptied after the set-up and before the sheet opens, so the count
        // below belongs to this case alone.
        server->clearRequests();
        server->replyJson(kTypeList, c.answer);
        ChooseAssetTypeSheetWidget* sheet = openPicker();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(server->requestsTo(kTypeList).size(), c.asks ? 1u : 0u);
        EXPECT_EQ(int(sheet->shownList().size()), c.rows);
        // A stamp counts as written when it has grown. In the first case it moves from a second
        // ago to now; after a refusal without a stamp the comparison is 0 > 0, which is false.
        EXPECT_EQ(KV::getUserInt(kTypeStamp).value_or(0) > stampBefore, c.stampWritten);
        // Six rows are expected if the table was filled beforehand or a good answer was saved. A
        // refusal must neither wipe stored kinds nor add any, so the last case stays at 0.
        EXPECT_EQ(AssetTypeDao().listAll(std::nullopt, {}).value().size(), c.stored || c.stampWritten ? 6 : 0);
        window->overlay()->topRoute()->close();
    }
}

// Offline on a device that stores no kinds, the sheet says why it offers
// only the installment entry, and its retry fills it once the server answers.
TEST_F(ChooseAssetTypeSheetTest, OfflineItSaysTheKindsNeedTheNetworkAndARetryFetchesThem) {
    // With an empty table the network is the only source of kinds, so the empty list below shows
    // that the load failed.
    ASSERT_TRUE(AssetTypeDao().deleteAll().has_value());
    OfflineSpell offline(server->baseUrl());
    ChooseAssetTypeSheetWidget* sheet = openPicker();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->shownList().empty());
    EXPECT_TRUE(sheet->findChild<QWidget*>(QStringLiteral("assetTypeInstallment"))->isVisibleTo(sheet));
    auto* text = sheet->findChild<QLabel*>(QStringLiteral("networkNoticeText"));
    ASSERT_NE(text, nullptr) << "no word of why the sheet is empty";
    EXPECT_TRUE(text->isVisibleTo(sheet));
    EXPECT_EQ(text->text(), S::of().list_rest_needs_network());
    auto* retry = sheet->findChild<QWidget*>(QStringLiteral("networkNoticeRetry"));
    ASSERT_NE(retry, nullptr);
    ASSERT_TRUE(retry->isVisibleTo(sheet));

    // The spell has to end before the retry is clicked, or the second load would fail like the
    // first.
    offline.end();
    clickCentre(retry);
    // Waits for the rows and for the end of the load, because the notice is checked right
    // afterwards without another wait.
    EXPECT_TRUE(waitUntil([&] { return sheet->shownList().size() == 6u && !sheet->isLoading(); }));
    EXPECT_EQ(kindRows(sheet), (QStringList{"[资金账户]", "现金", "储蓄卡", "[信用卡]", "信用卡", "借入"}));
    EXPECT_FALSE(text->isVisibleTo(sheet)) << "the notice goes once the kinds are in";
    EXPECT_NE(kindRow(QStringLiteral("现金")), nullptr);
}

TEST_F(ChooseAssetTypeSheetTest, HeadersAreNotTappableAndBankKindsAlwaysBringABank) {
    ChooseAssetTypeSheetWidget* sheet = openPicker();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(kindRows(sheet), (QStringList{"[资金账户]", "现金", "储蓄卡", "[信用卡]", "信用卡", "借入"}));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("sheetTitleText"))->text(), QStringLiteral("选择资产类型"));
    // A header is a plain label: a click on it chooses nothing.
    auto headers = sheet->findChildren<QLabel*>(QStringLiteral("assetTypeSection"));
    ASSERT_EQ(headers.size(), 2);
    clickCentre(headers.first());
    pumpEvents(20);  // a short look for a choice
    EXPECT_TRUE(choices.isEmpty());

    // The kind picker stays open after this choice: the loop below taps further kinds in it
    // without opening it again.
    tapKind(QStringLiteral("现金"));
    EXPECT_EQ(choices, QStringList{"现金/-"});

    // Sub-types 12 and 21 ask for the bank first; leaving the bank picker
    // chooses nothing and keeps the kind picker open.
    for (const char* bankKind : {"储蓄卡", "信用卡"}) {
        SCOPED_TRACE(bankKind);
        // Emptied so that the comparison at the end of the round expects exactly one entry, and a
        // choice reported twice would fail it.
        choices.clear();
        tapKind(QString::fromUtf8(bankKind));
        ASSERT_NE(bankSheet(), nullptr);
        EXPECT_TRUE(choices.isEmpty());
        EXPECT_EQ(bankSheet()->findChild<QLabel*>(QStringLiteral("sheetTitleText"))->text(),
                  QStringLiteral("选择银行"));
        // The bank picker is the top route here, so this closes it alone and typeSheet() finds the
        // kind picker again.
        window->overlay()->topRoute()->close();
        pumpEvents(20);  // a short look for a choice
        EXPECT_TRUE(choices.isEmpty());
        ASSERT_NE(typeSheet(), nullptr);
        tapKind(QString::fromUtf8(bankKind));
        ASSERT_NE(bankSheet(), nullptr);
        auto rows = bankSheet()->findChildren<QWidget*>(QStringLiteral("chooseBankRow"));
        ASSERT_FALSE(rows.isEmpty());
        clickCentre(rows.first());
        // A timeout is not checked here: the comparison below then fails and prints what did
        // arrive.
        waitUntil([this] { return !choices.isEmpty(); });
        EXPECT_EQ(choices, QStringList{QString::fromUtf8(bankKind) + QStringLiteral("/招商银行")});
        EXPECT_EQ(bankSheet(), nullptr) << "the type picker closes the bank picker";
        ASSERT_NE(typeSheet(), nullptr) << "closing the type picker is the caller's";
    }
}

TEST_F(ChooseAssetTypeSheetTest, BankSearchRunsTheNewestTextLiterally) {
    openPicker();
    tapKind(QStringLiteral("储蓄卡"));
    QPointer<ChooseBankSheetWidget> sheet = bankSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(bankNames(sheet), (QStringList{"招商银行", "中国银行", "50%返现卡", "5000积分卡", "X_Y银行"}));
    // Opening the picker also filled the bank table and wrote its stamp. The searches below work
    // on these five rows.
    EXPECT_EQ(BankDao().listAll(std::nullopt, {}).value().size(), 5);
    EXPECT_GT(KV::getUserInt(kBankStamp).value_or(0), 0);
    // The second line: name2, else name3.
    QStringList seconds;
    // Five banks give two labels: a bank with neither of the two names has no second line at all,
    // not an empty one.
    for (auto* l : sheet->findChildren<QLabel*>(QStringLiteral("chooseBankSecondName"))) seconds << l->text();
    EXPECT_EQ(seconds, (QStringList{"CMB", "BOC"}));

    QPointer<QLineEdit> search = sheet->searchField();
    ASSERT_NE(search, nullptr);
    search->setFocus();
    // Two keys well inside the search delay: each restarts the wait, so the
    // first text is never searched.
    typeText(search, QStringLiteral("中"));
    // Events run between the two keys so that the field handles the first one, and its wait
    // begins, before the second arrives.
    QCoreApplication::processEvents();
    typeText(search, QStringLiteral("国"));
    EXPECT_EQ(sheet->searchesRun(), 0) << "still typing";
    EXPECT_TRUE(waitUntil([&] { return sheet->searchesRun() > 0; }));
    // A second search would follow within the delay.
    pumpEvents(ChooseBankSheetWidget::kSearchDelayMs + 100);
    EXPECT_EQ(sheet->searchesRun(), 1) << "only the newest text was searched";
    EXPECT_EQ(bankNames(sheet), QStringList{"中国银行"});

    struct Case {
        const char* typed;
        QStringList found;
    };
    // Read as SQL LIKE patterns, "50%" would also match 5000积分卡, and "_" and "%" would match every
    // bank, so these rows hold only if both signs are taken literally. "boc" finds the bank whose
    // second name is BOC, whatever the case of the letters. Two blanks give the full list, as the
    // untouched field does.
    const std::vector<Case> cases = {
        {"50%", {"50%返现卡"}},
        {"_", {"X_Y银行"}},
        {"boc", {"中国银行"}},
        {"%", {"50%返现卡"}},
        {"无此行", {}},
        {"  ", {"招商银行", "中国银行", "50%返现卡", "5000积分卡", "X_Y银行"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The field is emptied first, since typing adds to the text that the case before left in
        // it.
        search->clear();
        typeText(search, QString::fromUtf8(c.typed));
        // Each case finds other banks than the one before it.
        waitUntil([&] { return bankNames(sheet) == c.found; });
        EXPECT_EQ(bankNames(sheet), c.found) << search->text().toStdString() << " runs " << sheet->searchesRun();
    }
    // Searches read the table only.
    EXPECT_EQ(server->requestsTo(kBankList).size(), 1u);
}

TEST_F(ChooseAssetTypeSheetTest, TheInstallmentEntryOpensTheFormAboveThePicker) {
    ChooseAssetTypeSheetWidget* sheet = openPicker();
    ASSERT_NE(sheet, nullptr);
    auto* entry = sheet->findChild<QWidget*>(QStringLiteral("assetTypeInstallment"));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->findChild<QLabel*>(QStringLiteral("assetTypeInstallmentText"))->text(), QStringLiteral("添加分期"));
    clickCentre(entry);
    // Looked up again at each poll, because the top route changes while the form opens. It gives
    // null without a route and also while the picker is still on top.
    const auto installmentOnTop = [this]() -> InstallmentSubmitPage* {
        OverlayRoute* top = window->overlay()->topRoute();
        return top ? top->findChild<InstallmentSubmitPage*>() : nullptr;
    };
    waitUntil([&] { return installmentOnTop() != nullptr; });
    QPointer<InstallmentSubmitPage> installment = installmentOnTop();
    ASSERT_NE(installment, nullptr);
    EXPECT_TRUE(installment->isVisible());
    EXPECT_EQ(window->overlay()->routeCount(), 2) << "the picker stays open under the form";
    EXPECT_TRUE(choices.isEmpty());
}

TEST_F(ChooseAssetTypeSheetTest, TheAssetListsAddActionLeadsIntoTheFormOfTheChosenKind) {
    QPointer<AssetListPage> list = new AssetListPage();
    // The list puts in a new content widget once its accounts are loaded, and the wait below
    // recognises it by comparing with this one. If the old widget is destroyed the guarded pointer
    // turns null, which still differs from the new content.
    const QPointer<QWidget> built = list->content();
    window->navigator()->push(list);
    // The list asks the server for the accounts: let that be done first.
    waitUntil([&] { return list->content() != built && !list->isRefreshing(); });
    clickIn(list, "assetAddAction");
    settleSheets();
    ASSERT_NE(typeSheet(), nullptr);
    // A debt kind only closes the picker.
    tapKind(QStringLiteral("借入"));
    EXPECT_EQ(window->overlay()->routeCount(), 0);
    EXPECT_EQ(window->navigator()->currentPage(), list);

    clickIn(list, "assetAddAction");
    settleSheets();
    tapKind(QStringLiteral("信用卡"));
    ASSERT_NE(bankSheet(), nullptr);
    const auto bankRows = bankSheet()->findChildren<QWidget*>(QStringLiteral("chooseBankRow"));
    ASSERT_GT(bankRows.size(), 1);
    // The second row, 中国银行, is tapped so that the bank found on the form must be the tapped one
    // and not simply the first of the list.
    clickCentre(bankRows.at(1));
    // Both pickers have to close and the form has to appear; waiting for only one of these could
    // let the checks below run halfway through the change.
    waitUntil([this] { return window->overlay()->routeCount() == 0 && form() != nullptr; });
    EXPECT_EQ(window->overlay()->routeCount(), 0);
    QPointer<SubmitAssetCommonWidget> f = form();
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->isEditing());
    EXPECT_EQ(f->selectedType().stype, 21);
    ASSERT_TRUE(f->bank());
    EXPECT_EQ(f->bank()->name, QStringLiteral("中国银行"));
    EXPECT_EQ(f->title(), QStringLiteral("添加资产-信用卡"));
    // With a bank chosen this label shows the bank's name, and the kind is named in the title
    // instead.
    EXPECT_EQ(f->findChild<QLabel*>(QStringLiteral("assetKindName"))->text(), QStringLiteral("中国银行"));

    // The home screen's add action takes the same road.
    HomeRoutes::instance().chooseAssetAddType(window->home());
    settleSheets();
    EXPECT_NE(typeSheet(), nullptr);
}

TEST_F(ChooseAssetTypeSheetTest, TheAccountPickersAddActionOpensTheFormAboveIt) {
    ASSERT_TRUE(AssetDao().insertOrReplace(withIcon(asset_fixture::account(1, Asset::TYPE_FUNDS, 1))));
    ChooseAssetSheetWidget::show(window->home(), [](std::optional<Asset>) {});
    settleSheets();
    auto* picker = onTop<ChooseAssetSheetWidget>("chooseAssetSheet");
    ASSERT_NE(picker, nullptr);
    auto* titleBar = picker->findChild<QWidget*>(QStringLiteral("listSheetTitle"));
    ASSERT_NE(titleBar, nullptr);
    // Takes the first button found inside the title bar, so another button placed ahead of it
    // there would be clicked instead.
    auto* add = titleBar->findChild<QAbstractButton*>();
    ASSERT_NE(add, nullptr);
    add->click();
    settleSheets();
    tapKind(QStringLiteral("现金"));
    waitUntil([this] { return onTop<SubmitAssetCommonWidget>("submitAssetPage") != nullptr; });
    QPointer<SubmitAssetCommonWidget> f = onTop<SubmitAssetCommonWidget>("submitAssetPage");
    ASSERT_NE(f, nullptr) << "the form lies above the account picker";
    EXPECT_TRUE(f->isVisible());
    // The two routes are the account picker and the form, so the kind picker between them has
    // closed. Coming from the asset list, the route count is 0 once the form is there.
    EXPECT_EQ(window->overlay()->routeCount(), 2);
}

TEST_F(ChooseAssetTypeSheetTest, PickersInBothThemes) {
    lookInBothThemes(QStringLiteral("assetform"), QStringLiteral("type_picker"), [this] { openPicker(); });
    // The bank picker alone: over the kind picker, the scrim dims the kinds.
    lookInBothThemes(QStringLiteral("assetform"), QStringLiteral("bank_picker"), [this] {
        // Opened directly with a callback that does nothing, since only the look matters here and
        // no bank is chosen.
        showSheet(
            window->home(),
            [](QWidget* parent) -> QWidget* {
                return new ChooseBankSheetWidget(QString(), std::nullopt, [](const Bank&) {}, parent);
            },
            {.isFullHeight = true});
        settleSheets();
    });
}

// 添加分期 opened over the picker is a whole page: behind its 下一步 lies the
// page's own background, not the picker's scrim, in either look, at the
// window sizes users meet (this fixture runs again at scale 2).
class AssetPickerLooksTest : public ChooseAssetTypeSheetTest {};

TEST_F(AssetPickerLooksTest, TheInstallmentFormOverThePickerHidesTheScrim) {
    for (const bool dark : {false, true}) {
        // The theme is set before the window and its pages are built, so they are created in the
        // colours that are compared below.
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        for (const QSize size : {QSize(1200, 700), QSize(960, 600)}) {
            // The size and the pixel ratio are part of the name, so runs at different scales keep
            // separate pictures: the small dark window at ratio 2 gives "dark_960x600_x2".
            const QString name = QStringLiteral("%1_%2x%3_x%4")
                                     .arg(dark ? "dark" : "light")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(qApp->devicePixelRatio());
            SCOPED_TRACE(name.toStdString());
            // Replacing the window destroys the previous one, so no plain pointer to a widget of
            // an earlier round may be used past this line.
            window = std::make_unique<KitWindow>(size);
            ChooseAssetTypeSheetWidget* sheet = openPicker();
            ASSERT_NE(sheet, nullptr);
            clickCentre(sheet->findChild<QWidget*>(QStringLiteral("assetTypeInstallment")));
            QPointer<QWidget> next;
            // The route can be there before its button is shown, so the wait looks for both and
            // leaves the button in next for the measuring below.
            ASSERT_TRUE(waitUntil([&] {
                OverlayRoute* top = window->overlay()->topRoute();
                next = top ? top->findChild<QWidget*>(QStringLiteral("installmentNext")) : nullptr;
                return next && next->isVisible();
            }));
            settleSheets();
            const QImage shot = screen_check::shot(window->window());
            // Beside the button and just above it, inside its bar.
            const QRect button = screen_check::inWindow(next);
            // The points are in logical pixels, while pixelColor counts the image's own pixels. At
            // ratio 2 the point (100, 50) has to be read at (200, 100).
            const qreal ratio = shot.devicePixelRatio();
            const QColor page = theme().pageBackground;
            for (const QPoint at : {QPoint(button.left() - 6, button.center().y()),
                                    QPoint(button.right() + 6, button.center().y()),
                                    QPoint(button.center().x(), button.top() - 4)}) {
                // Compared as #rrggbb text, so a mismatch prints both colours; alpha takes no part
                // in it.
                EXPECT_EQ(shot.pixelColor(at * ratio).name().toStdString(), page.name().toStdString())
                    << "at " << at.x() << "," << at.y();
            }
            screen_check::keep(shot, QStringLiteral("assetform"), QStringLiteral("installment_over_picker_") + name);
            // Two routes are open, so the first call takes off the form and the second the picker.
            window->overlay()->closeTop();
            window->overlay()->closeTop();
        }
    }
    // The theme manager is one shared instance, so the white look is put back for the tests that
    // run after this one.
    ThemeManager::instance().setValue(ThemeHelper::kWhite);
}

}  // namespace
