// The conversion dialog as a user drives it: rates loaded from the stored
// currencies, rate and target following each other, the formula hint, the
// input limits, the confirm checks and the base value handed back.
#include "currency_fixture.h"

#include "database/CurrencyDao.h"
#include "support/KitWindow.h"
#include "support/ScreenCheck.h"
#include "ui/asset/run_deferred.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/Navigator.h"
#include "ui/currency/CurrencyChooseWidget.h"
#include "ui/currency/CurrencyListSheets.h"
#include "ui/currency/CurrencyManagePage.h"
#include "ui/currency/convertdialog/CurrencyConvertDialog.h"
#include "ui/currency/moneysetsheet/CurrencySetDetailSheet.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/VLRefreshButton.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Every test starts with four stored rates, CNY as the base and a 1200 by 700 window. The dialog
// answers only through the callback given in open(), so the tests read its results from returned
// and its complaints from toasts.
class ConvertDialogTest : public CurrencyTestBase {
protected:
    void SetUp() override {
        CurrencyTestBase::SetUp();
        // This has to follow the base SetUp, which resets UserApiConfigs and would drop a base
        // currency set earlier.
        UserApiConfigs::updateBaseCurrency(QStringLiteral("CNY"));
        // A rate is the price of one unit in CNY. USD to CNY is therefore 7.2 / 1, and USD to JPY
        // is 7.2 / 0.05 = 144.
        ASSERT_TRUE(CurrencyDao().saveAll({rate("CNY", 1), rate("USD", 7.2), rate("EUR", 7.8), rate("JPY", 0.05)}));
        window = std::make_unique<KitWindow>(QSize(1200, 700));
    }
    void TearDown() override {
        // The window and the dialogs in it go first, while the fake server and the shared state
        // that the base TearDown takes down still exist.
        window.reset();
        ThemeManager::instance().resetForTests();
        CurrencyTestBase::TearDown();
    }

    // Without a source amount the field starts empty. The sign of fee picks the row's meaning:
    // above 0 it is a fee, below 0 a coupon, and 0 shows no such row. The target symbol stays
    // unset, so the dialog has to choose it.
    static CurrencyValues usd(std::optional<double> src, double fee = 0) {
        CurrencyValues v;
        v.srcSymbol = QStringLiteral("USD");
        v.srcValue = src;
        v.srcFeeOrCoupon = fee;
        v.baseSymbol = QStringLiteral("CNY");
        return v;
    }

    // Opens the dialog and lets the delayed rate load finish.
    CurrencyConvertDialog* open(int billType, std::optional<Asset> account, const CurrencyValues& v) {
        // Each confirm appends to returned, so its size also proves that the callback ran exactly
        // once.
        CurrencyConvertDialog::show(window->home(), billType, std::move(account), v,
                                    [this](const CurrencyValues& out) { returned.push_back(out); });
        // The rates load after the first frame, from the table or the server.
        runDeferred();
        // The event loop runs while waiting and may delete the dialog, so the pointer has to turn
        // null by itself.
        QPointer<CurrencyConvertDialog> d;
        // A dialog closed earlier in the same test can still hang in the widget tree. Only one
        // whose overlay route is open counts, and without one the result is null, which callers
        // must check.
        for (auto* shown : window->window()->findChildren<CurrencyConvertDialog*>()) {
            const OverlayRoute* route = OverlayRoute::of(shown);
            if (route && !route->isClosed()) d = shown;
        }
        EXPECT_TRUE(waitUntil([&] { return !d || !d->isLoading(); })) << "the rates did not load";
        runDeferred();
        return d;
    }
    // Real key events pass through the field's validator and count as user edits, which setText()
    // would not do. The Backspace empties the selected field even when text is empty, where
    // keyClicks alone would send nothing and leave the old value.
    static void retype(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // Confirms; a confirm that first loads the rates is waited for.
    void clickConfirm(CurrencyConvertDialog* dialog) {
        // A successful confirm closes the dialog, which may delete it during the wait below, so
        // the raw pointer can't be used after the click.
        QPointer<CurrencyConvertDialog> d(dialog);
        ASSERT_NE(d, nullptr);
        QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("convertConfirm")), Qt::LeftButton);
        // Three ends are accepted: the dialog is deleted, closed, or still open with its loading
        // finished, as after a refused confirm.
        EXPECT_TRUE(waitUntil([&] { return !d || !isOpen() || !d->isLoading(); })) << "the rates did not load";
        runDeferred();
    }
    // Both conditions are needed, since a closed dialog may linger in the tree as an object while
    // the overlay has no route left.
    bool isOpen() const {
        return window->window()->findChild<CurrencyConvertDialog*>(QStringLiteral("currencyConvertDialog")) != nullptr &&
               window->overlay()->routeCount() > 0;
    }
    // The text must match in full. Visibility is judged relative to root, so a label in a hidden
    // row doesn't count.
    static bool showsLabel(QWidget* root, const QString& text) {
        for (QLabel* l : root->findChildren<QLabel*>())
            if (l->text() == text && l->isVisibleTo(root)) return true;
        return false;
    }

    std::unique_ptr<KitWindow> window;
    // Filled by the callback from open(). A test that opens the dialog again clears it first, so
    // that old results are not counted.
    std::vector<CurrencyValues> returned;
};

TEST_F(ConvertDialogTest, LoadedRatesAndTypedTargetFollowEachOther) {
    // With no target symbol and no account the dialog falls back to the base currency, and 10 *
    // 7.2 gives 72.00.
    CurrencyConvertDialog* d = open(0, std::nullopt, usd(10));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->sourceField()->text(), QStringLiteral("10.00"));
    EXPECT_EQ(d->rateField()->text(), QStringLiteral("7.20000000"));
    EXPECT_EQ(d->targetField()->text(), QStringLiteral("72.00"));
    EXPECT_TRUE(showsLabel(d, QStringLiteral("本位币"))) << "no account: the target is the base currency";
    EXPECT_EQ(d->findChild<CurrencyChooseWidget*>(QStringLiteral("convertTargetCurrency"))->code(), QStringLiteral("CNY"));
    // All needed rates are in the table, so the server must not be asked.
    EXPECT_EQ(server->requestsTo(QStringLiteral("/currency/listv2")).size(), 0u);

    // A typed target moves the rate: 50 / 10 = 5. A typed source then keeps that rate and moves
    // the target: 3 * 5 = 15.
    retype(d->targetField(), QStringLiteral("50"));
    EXPECT_EQ(d->rateField()->text(), QStringLiteral("5.00000000"));
    EXPECT_EQ(d->formulaHint(), QStringLiteral("≈10.00*5.00000000"));
    retype(d->sourceField(), QStringLiteral("3"));
    EXPECT_EQ(d->targetField()->text(), QStringLiteral("15.00"));

    // Base and target alike: the typed target comes back as the base value.
    retype(d->targetField(), QStringLiteral("21.5"));
    clickConfirm(d);
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].srcValue, 3);
    EXPECT_EQ(returned[0].targetValue, 21.5);
    // The stored rate would have given 3 * 7.2 = 21.6, so 21.5 shows that the typed target wins
    // over the table.
    EXPECT_EQ(returned[0].baseValue, 21.5);
    EXPECT_EQ(returned[0].targetSymbol, QStringLiteral("CNY"));
    EXPECT_FALSE(isOpen());
}

TEST_F(ConvertDialogTest, StoredAmountsShowTheirRateWithoutLoading) {
    CurrencyValues v = usd(10);
    v.targetSymbol = QStringLiteral("CNY");
    v.targetValue = 72;
    CurrencyConvertDialog* d = open(0, std::nullopt, v);
    ASSERT_NE(d, nullptr);
    // The stored amounts give 72 / 10 = 7.2, which happens to equal the table's rate. The EUR case
    // further down, with 9 / 10, tells the two sources apart.
    EXPECT_EQ(d->rateField()->text(), QStringLiteral("7.20000000"));
    EXPECT_EQ(d->targetField()->text(), QStringLiteral("72.00"));
}

TEST_F(ConvertDialogTest, FeeHintAndConfirmChecks) {
    CurrencyConvertDialog* d = open(0, std::nullopt, usd(std::nullopt, 2));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(showsLabel(d, QStringLiteral("手续费")));
    EXPECT_EQ(d->feeField()->text(), QStringLiteral("2.00"));
    // The hint quotes the fields as they read. Typing 2 over 2.00 is what makes it say (10-2) and
    // not (10-2.00).
    retype(d->feeField(), QStringLiteral("2"));
    retype(d->sourceField(), QStringLiteral("10"));
    retype(d->rateField(), QStringLiteral("7"));
    // The hint subtracts the fee but the target doesn't: 10 * 7 = 70, not 8 * 7 = 56.
    EXPECT_EQ(d->formulaHint(), QStringLiteral("≈(10-2)*7"));
    EXPECT_EQ(d->targetField()->text(), QStringLiteral("70.00")) << "the target never subtracts the fee";

    struct Case {
        const char* name;
        const char* source;
        const char* fee;
        const char* target;
        // The messages expected from one confirm, in the order they appear.
        QStringList toasts;
    };
    // Each row must be refused. A source of 0 counts as missing, and a fee above the source adds a
    // second message after the general one.
    const std::vector<Case> cases = {
        {"no source", "", "2", "70", {"请输入转换金额"}},
        {"source 0", "0", "2", "70", {"请输入转换金额"}},
        {"empty target", "10", "2", "", {"请输入转换金额"}},
        {"fee above source", "10", "12", "70", {"请输入转换金额", "手续费不能大于转出总金额"}},
        {"fee a cent above", "10", "10.01", "70", {"请输入转换金额", "手续费不能大于转出总金额"}},
    };
    // The target is typed last because editing the source recalculates it, which would overwrite
    // the value under test.
    for (const Case& c : cases) {
        retype(d->sourceField(), QString::fromUtf8(c.source));
        retype(d->feeField(), QString::fromUtf8(c.fee));
        retype(d->targetField(), QString::fromUtf8(c.target));
        // Cleared after the typing, so that only the messages of this confirm are compared.
        toasts.clear();
        clickConfirm(d);
        EXPECT_EQ(toasts.texts(), c.toasts) << c.name;
        EXPECT_TRUE(returned.empty()) << c.name;
        // The next row types into the same dialog, so a refused confirm must leave it open.
        EXPECT_TRUE(isOpen()) << c.name;
    }
    // A fee equal to the source is allowed.
    retype(d->sourceField(), QStringLiteral("10"));
    // The limit is inclusive: 10 of 10 passes here, while 10.01 of 10 was refused above.
    retype(d->feeField(), QStringLiteral("10"));
    retype(d->targetField(), QStringLiteral("70"));
    clickConfirm(d);
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].srcFeeOrCoupon, 10);
}

TEST_F(ConvertDialogTest, ACouponComesBackNegativeAndIsChecked) {
    // The negative value turns the row into a coupon.
    CurrencyConvertDialog* d = open(0, std::nullopt, usd(10, -3));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(showsLabel(d, QStringLiteral("优惠券")));
    // The coupon is typed as a positive number and compared by size, so 11 against a source of 10
    // is too much.
    retype(d->feeField(), QStringLiteral("11"));
    clickConfirm(d);
    EXPECT_EQ(toasts.texts(), (QStringList{"请输入转换金额", "优惠金额不能大于总金额"}));
    EXPECT_TRUE(returned.empty());
    retype(d->feeField(), QStringLiteral("3"));
    clickConfirm(d);
    ASSERT_EQ(returned.size(), 1u);
    // The typed 3 gets its minus back on return. Losing the sign would turn the coupon into a fee.
    EXPECT_EQ(returned[0].srcFeeOrCoupon, -3);
}

TEST_F(ConvertDialogTest, ABaseOtherThanTheTargetIsComputedFromTheSourceAmount) {
    // USD gets four decimals here so that rounding to cents becomes visible in the base value.
    ASSERT_TRUE(CurrencyDao().saveAll({rate("CNY", 1), rate("USD", 7.1234), rate("EUR", 7.8)}));
    Asset euros;
    euros.assetId = 9;
    euros.currency = QStringLiteral("EUR");
    // The symbol in the values is unset, so the account's EUR becomes the target while the base
    // stays CNY.
    CurrencyConvertDialog* d = open(20, euros, usd(10));
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(showsLabel(d, QStringLiteral("入账金额")));
    EXPECT_TRUE(showsLabel(d, QStringLiteral("币种与原账单一致")));
    // 7.1234 / 7.8 = 0.913256410..., shown with eight decimals, and ten times that is 9.13.
    EXPECT_EQ(d->rateField()->text(), QStringLiteral("0.91325641"));
    EXPECT_EQ(d->targetField()->text(), QStringLiteral("9.13"));
    clickConfirm(d);
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].targetSymbol, QStringLiteral("EUR"));
    // Taken from the source: 10 * 7.1234 = 71.234, so 71.23. Going through the shown target would
    // give 9.13 * 7.8 = 71.214, a different cent.
    EXPECT_EQ(returned[0].baseValue, 71.23);

    // Opened with stored amounts, the rates are fetched on confirm.
    returned.clear();
    CurrencyValues v = usd(10);
    v.targetSymbol = QStringLiteral("EUR");
    v.targetValue = 9;
    v.baseValue = 70;
    d = open(20, euros, v);
    ASSERT_NE(d, nullptr);
    // The stored 9 / 10 is shown, not the table's 0.91325641.
    EXPECT_EQ(d->rateField()->text(), QStringLiteral("0.90000000"));
    clickConfirm(d);
    ASSERT_EQ(returned.size(), 1u);
    EXPECT_EQ(returned[0].targetValue, 9);
    // The 70 passed in is replaced by a value computed from the current rates, while the stored
    // target of 9 stays as it was.
    EXPECT_EQ(returned[0].baseValue, 71.23);
}

TEST_F(ConvertDialogTest, TransfersKeepTheirTargetAndLockTheSource) {
    CurrencyValues v = usd(10);
    // The target differs from the account's USD on purpose. Taking the account's currency, as the
    // EUR test does, would show a rate of 1 and not 7.2 / 0.05 = 144.
    v.targetSymbol = QStringLiteral("JPY");
    Asset dollars;
    dollars.assetId = 4;
    dollars.currency = QStringLiteral("USD");
    CurrencyConvertDialog* d = open(2, dollars, v);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(d->findChild<QWidget*>(QStringLiteral("convertSourceCurrency"))->isEnabled());
    EXPECT_TRUE(showsLabel(d, QStringLiteral("入账金额")));
    EXPECT_EQ(d->rateField()->text(), QStringLiteral("144.00000000"));
    EXPECT_FALSE(d->feeField()->isVisibleTo(d)) << "no fee row without a fee";

    // Cancel hands nothing back.
    QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("convertCancel")), Qt::LeftButton);
    // The result of the wait is not used, because the next check reports a dialog that stayed
    // open.
    waitUntil([this] { return !isOpen(); });
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(returned.empty());
}

TEST_F(ConvertDialogTest, AnotherSourceCurrencyComesFromTheChosenOnes) {
    // Only USD and EUR are marked with iscommon 1, so CNY and JPY must not appear in the sheet.
    ASSERT_TRUE(CurrencyDao().saveAll({rate("CNY", 1), rate("USD", 7.2, 1), rate("EUR", 7.8, 1), rate("JPY", 0.05)}));
    // A fresh stamp keeps the currency list from counting as stale, which the check for zero
    // requests at the end depends on.
    ASSERT_TRUE(functions::recordExpire(CurrencyManagePresenterImpl::stampKey()));
    QPointer<CurrencyConvertDialog> d = open(0, std::nullopt, usd(10));
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("convertSourceCurrency")), Qt::LeftButton);
    // Looked up anew on each call, since the sheet doesn't exist until the click has been handled.
    const auto chooser = [this] {
        return window->window()->findChild<SelectedCurrencyListSheet*>(QStringLiteral("selectedCurrencyListSheet"));
    };
    waitUntil([&] { return chooser() && !chooser()->isLoading(); });
    runDeferred();
    QPointer<SelectedCurrencyListSheet> sheet = chooser();
    ASSERT_NE(sheet, nullptr);
    QStringList codes;
    for (auto* row : sheet->findChildren<CurrencySimpleItemWidget*>())
        codes << row->findChild<QLabel*>(QStringLiteral("currencyCode"))->text();
    // The order matters as well as the content, because the click below takes row 0 and expects it
    // to be EUR.
    EXPECT_EQ(codes, (QStringList{"EUR(EUR) ≈7.8", "USD(USD) ≈7.2"}));
    ASSERT_FALSE(sheet->findChildren<CurrencySimpleItemWidget*>().isEmpty());
    QTest::mouseClick(sheet->findChildren<CurrencySimpleItemWidget*>().at(0), Qt::LeftButton);
    // The dialog loads the chosen currency's rate.
    runDeferred();
    // Waiting for isLoading() alone could end before the new load has begun, so the expected rate
    // text is part of the condition.
    waitUntil([&] { return d && !d->isLoading() && d->rateField()->text() == QStringLiteral("7.80000000"); });
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(window->overlay()->routeCount(), 1) << "the sheet closed, the dialog stays";
    EXPECT_EQ(d->findChild<CurrencyChooseWidget*>(QStringLiteral("convertSourceCurrency"))->code(), QStringLiteral("EUR"));
    EXPECT_EQ(d->rateField()->text(), QStringLiteral("7.80000000"));
    EXPECT_EQ(d->targetField()->text(), QStringLiteral("78.00"));
    EXPECT_EQ(server->requestsTo(QStringLiteral("/currency/listv2")).size(), 0u);
}

TEST_F(ConvertDialogTest, FieldsTakeTwoOrEightDecimalsAndLimitedLength) {
    CurrencyConvertDialog* d = open(0, std::nullopt, usd(std::nullopt));
    ASSERT_NE(d, nullptr);
    struct Case {
        QLineEdit* field;
        const char* typed;
        const char* shown;
    };
    // The limits work while typing, so extra characters are refused and nothing is rounded: 9.999
    // stays at 9.99. Amounts take two decimals and 12 digits, the rate eight decimals and 20
    // digits.
    const std::vector<Case> cases = {
        {d->sourceField(), "1.2345", "1.23"},
        {d->sourceField(), "12345678901234", "123456789012"},
        {d->rateField(), "1.123456789", "1.12345678"},
        {d->rateField(), "123456789012345678901234", "12345678901234567890"},
        {d->targetField(), "9.999", "9.99"},
    };
    for (const Case& c : cases) {
        retype(c.field, QString::fromLatin1(c.typed));
        EXPECT_EQ(c.field->text(), QString::fromLatin1(c.shown)) << c.typed;
    }
}

TEST_F(ConvertDialogTest, ACommaDecimalKeyboardTypesAmountAndRate) {
    // The locale has to be in place before the dialog is built and the keys are typed.
    ScopedLocale german("de_DE");
    CurrencyConvertDialog* d = open(0, std::nullopt, usd(std::nullopt));
    ASSERT_NE(d, nullptr);
    retype(d->sourceField(), QStringLiteral("12,5"));
    retype(d->rateField(), QStringLiteral("2,5"));
    // The typed comma arrives as a point, so both numbers parse: 12.5 * 2.5 = 31.25.
    EXPECT_EQ(d->sourceField()->text(), QStringLiteral("12.5"));
    EXPECT_EQ(d->targetField()->text(), QStringLiteral("31.25"));
}

TEST_F(ConvertDialogTest, FailedRateLoadSaysSoAndKeepsTheFields) {
    CurrencyValues v = usd(10);
    // XXX is not in the table, which forces a download. The answer arrives but lacks XXX too, so a
    // successful reply still ends as a failed load.
    v.srcSymbol = QStringLiteral("XXX");
    server->replyJson(QStringLiteral("/currency/listv2"), listAnswer({rate("CNY", 1)}));
    CurrencyConvertDialog* d = open(0, std::nullopt, v);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(toasts.texts().contains(QStringLiteral("汇率加载失败")));
    // The rate stays empty and doesn't become 0, which would look like a real rate.
    EXPECT_EQ(d->rateField()->text(), QString());
    EXPECT_EQ(d->sourceField()->text(), QStringLiteral("10.00"));
}

TEST_F(ConvertDialogTest, Screenshots) {
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().choose(QString::fromLatin1(look));
        // A wide and a narrow window, whose width goes into the picture's name so that the sizes
        // don't overwrite each other.
        for (QSize size : {QSize(1200, 700), QSize(450, 800)}) {
            window->resize(size);
            returned.clear();
            CurrencyConvertDialog* d = open(20, std::nullopt, usd(10, 2));
            ASSERT_NE(d, nullptr);
            EXPECT_TRUE(waitForLayout());
            const QImage shot = screen_check::shot(window->window());
            EXPECT_TRUE(screen_check::keep(shot, QStringLiteral("currency"),
                                           QStringLiteral("convert_%1_%2").arg(look).arg(size.width())));
            // An empty list means that no text in the dialog was reported as too faint in this
            // look.
            EXPECT_EQ(screen_check::lowContrastTexts(d, screen_check::shot(d)), QStringList());
            // Closes the dialog without confirming, so that the next round starts with an empty
            // overlay.
            window->overlay()->closeTop();
        }
    }
}

TEST_F(ConvertDialogTest, DetailSheetRowsConvertEachCurrencyIntoTheBase) {
    CurrencyMap map;
    map.set(QStringLiteral("CNY"), rate("CNY", 1));
    map.set(QStringLiteral("USD"), rate("USD", 7.1234));
    // A code that is known to be in use but has no stored record.
    map.set(QStringLiteral("XYZ"), std::nullopt);
    AmountMap amounts;
    // USD comes first here but second in the map, so the row order below proves that the rows
    // follow the amounts.
    amounts.set(QStringLiteral("USD"), 10);
    amounts.set(QStringLiteral("CNY"), 50);
    amounts.set(QStringLiteral("XYZ"), -3);
    CurrencySetDetailSheet::show(window->home(), QStringLiteral("换算详情"), QStringLiteral("汇率每半小时自动更新"),
                                 amounts, map);
    runDeferred();
    auto* sheet = window->window()->findChild<CurrencySetDetailSheet*>(QStringLiteral("currencySetDetailSheet"));
    ASSERT_NE(sheet, nullptr);
    QStringList codes, details;
    for (auto* row : sheet->findChildren<CurrencyConvertItemWidget*>()) {
        codes << row->findChild<QLabel*>(QStringLiteral("convertItemCode"))->text();
        details << row->findChild<QLabel*>(QStringLiteral("convertItemDetail"))->text();
    }
    EXPECT_EQ(codes, (QStringList{"USD", "CNY", "XYZ"})) << "the sum's order";
    // Each row shows amount, price and result: 10 * 7.1234 = 71.234, shown as 71.23. XYZ has no
    // record, so its price is 0.0, its sign the generic ¤, and it adds nothing.
    EXPECT_EQ(details, (QStringList{"$10.00 * 7.1234 ≈ ¥71.23", "¥50.00 * 1.0 ≈ ¥50.00", "-¤3.00 * 0.0 ≈ ¥0.00"}));
    EXPECT_EQ(server->requestsTo(QStringLiteral("/currency/listv2")).size(), 0u);
    for (const char* look : {"white", "dblack"}) {
        ThemeManager::instance().choose(QString::fromLatin1(look));
        EXPECT_TRUE(waitForLayout());
        EXPECT_TRUE(screen_check::keep(screen_check::shot(window->window()), QStringLiteral("currency"),
                                       QStringLiteral("detail_%1").arg(look)));
    }

    // The rate action leads to the currency screen.
    auto* ratesAction = sheet->findChild<QAbstractButton*>(QStringLiteral("sheetAction"));
    ASSERT_NE(ratesAction, nullptr);
    QTest::mouseClick(ratesAction, Qt::LeftButton);
    waitUntil([this] { return qobject_cast<CurrencyManagePage*>(window->navigator()->currentPage()) != nullptr; });
    // The sheet has to leave the overlay, or it would cover the page it opened.
    EXPECT_EQ(window->overlay()->routeCount(), 0);
    QPointer<CurrencyManagePage> page = qobject_cast<CurrencyManagePage*>(window->navigator()->currentPage());
    ASSERT_NE(page, nullptr);
    // The screen downloads the currencies: the answer is in before the end.
    runDeferred();
    // A page that is gone, or one without a refresh button, also ends the wait.
    EXPECT_TRUE(waitUntil([&] { return !page || !page->refreshButton() || !page->refreshButton()->isRefreshing(); }));
}

}  // namespace
