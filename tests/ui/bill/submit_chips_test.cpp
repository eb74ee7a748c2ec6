// The entry screen's account, book, currency and image chips as a user
// drives them: the account picker and what the chip reads, the book chooser
// reached through its route, a bill typed in another currency converted and
// saved, and the image panel taking the keypad's place.
#include "submit_entry_fixture.h"

#include "../currency/currency_fixture.h"
#include "core/Clock.h"
#include "database/CategoryDao.h"
#include "database/BookDao.h"
#include "database/CurrencyDao.h"
#include "ui/category/CategoryPresenter.h"
#include "generated/l10n.h"
#include "support/ScreenCheck.h"
#include "support/TestPictures.h"
#include "ui/base/base.h"
#include "ui/bill/category/ChooseCategoryPage.h"
#include "ui/bill/submit/CurrencyChipWidget.h"
#include "ui/bill/submit/add_bill_items.h"
#include "ui/book/list/ChooseBookSheet.h"
#include "ui/currency/CurrencyListSheets.h"
#include "ui/currency/convertdialog/CurrencyConvertDialog.h"
#include "ui/image/ImageItemWidget.h"
#include "ui/image/ImagePanelWidget.h"
#include "ui/image/PictureView.h"
#include "ui/theme/AppTheme.h"
#include "utils/upload/FileUploadProcessor.h"
#include "utils/upload/ObjectStorageClient.h"

#include <QDir>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>

namespace {

// Drives the bill entry screen through its chips, keypad and dialogs, then checks both the page's
// providers and the bills and balances written to the database. Tests seed accounts, books, rates
// or switches first and then open the screen with openNew or openEdit; when a switch or the login
// changes midway, the screen is opened again before its chips are read. Dialogs and choosers are
// looked up on the top overlay, and results that arrive later are waited for before they are
// touched. Fixture state such as the page, the recorded toasts and the fake server is shared with
// the helpers, so several of them depend on what was typed or stored beforehand.
class SubmitChipsTest : public SubmitEntryTestBase {
protected:
    void SetUp() override {
        SubmitEntryTestBase::SetUp();
        // The opening balances matter to later tests: the transfer test ends with account 3 at 28
        // because it starts at 100 and gives up 72.
        store(account(3, 100));
        store(account(4, 50));
        seedCategory();
    }
    // Returns void because a fatal gtest assertion can only be used in a void function. A failure
    // here leaves this helper only, and SetUp carries on. The refresh stamp is written for the
    // same book and type 0 as the stored category, so the two must be changed together.
    static void seedCategory() {
        Category c(QStringLiteral("Food"), 0);
        c.id = 101;
        c.bookId = kBook;
        c.userid = QStringLiteral("A");
        ASSERT_TRUE(CategoryDao().saveNewList(QStringLiteral("A"), {c}, 0, true));
        KV::saveUserInt(ManagePresenter::refreshKey(kBook, 0), Clock::nowMs());
    }
    // Rates are expressed against CNY whatever base is passed; the argument changes the base
    // currency setting alone. With these numbers 900 USD becomes 900 * 7.2 = 6480 CNY, and 72 CNY
    // becomes 10 USD. CNY and USD carry the extra 1 and JPY does not; the test that taps the
    // currency chip then finds USD among the listed rows. Call it before opening the screen under
    // test.
    static void multiCurrency(const char* base = "CNY") {
        UserApiConfigs::updateUserSwitch(QStringLiteral("mcurrency"), 1);
        UserApiConfigs::updateBaseCurrency(QString::fromLatin1(base));
        ASSERT_TRUE(CurrencyDao().saveAll({rate("CNY", 1, 1), rate("USD", 7.2, 1), rate("JPY", 0.05)}));
        ASSERT_TRUE(functions::recordExpire(CurrencyManagePresenterImpl::stampKey()));
    }
    // The currency is changed on the account before it is stored, so money is an amount in dollars
    // and not in the base currency.
    static void storeDollars(qint64 id, double money) {
        Asset dollars = account(id, money);
        dollars.currency = QStringLiteral("USD");
        store(dollars);
    }
    // Searches by type each time, so the pointer belongs to the page that is open now. It is null
    // when the page has no such chip.
    CurrencyChipWidget* currencyChip() const { return page->findChild<CurrencyChipWidget*>(); }
    // The conversion dialog once its rates are in (they load a moment after
    // the dialog opens, unless it opens on amounts that give the rate).
    CurrencyConvertDialog* dialog() {
        // A guarded pointer, because events run during the waiting and settling below and the
        // dialog may be destroyed meanwhile; it then turns null instead of dangling.
        QPointer<CurrencyConvertDialog> d;
        (void)waitUntil([&] {
            // Asked anew on each poll, since the dialog's route may not be on top yet when the
            // wait begins, for instance while a currency list is still closing.
            OverlayRoute* top = overlay();
            d = top ? top->findChild<CurrencyConvertDialog*>() : nullptr;
            return d && !d->isLoading() && !d->rateField()->text().isEmpty();
        });
        // The outcome of the wait is dropped on purpose of simplicity for callers: after a timeout
        // this returns null or a dialog without its rate, so callers assert on the pointer first
        // and then on the field texts.
        settle();
        return d;
    }
    // 保存 and 再记 with the amount 25 typed: each refuses with the text and
    // leaves the screen, the amount, the pictures and the image panel (open
    // or closed) as they are.
    void expectSaveKeysRefused(const QString& told) {
        // Needs exactly 25 on the keypad and no unsynced bill of user A beforehand, since both are
        // compared literally below. A fatal assertion in here ends the helper, not the calling
        // test.
        auto* bottom = page->findChild<QStackedWidget*>(QStringLiteral("submitBottomStack"));
        ASSERT_NE(bottom, nullptr);
        QWidget* below = bottom->currentWidget();
        // The list is counted wherever it lives at the moment: in the panel while one exists,
        // otherwise in the page. The same choice is made again after the click, so a picture lost
        // in a handover would show as a different count.
        const size_t pictures = page->imagePanel() ? page->imagePanel()->items().size() : page->images().size();
        for (const int cell : {CalculatePanelState::kSaveCell, CalculatePanelState::kAgainCell}) {
            SCOPED_TRACE(cell);
            // Cleared for each key, so the comparison below proves that this one press gave
            // exactly one message.
            toasts.clear();
            // The click is delivered straight to the key's widget and not found by screen
            // position, so the same check serves while the image panel is the current page of the
            // stack.
            QTest::mouseClick(page->calculatePanel()->cell(cell), Qt::LeftButton);
            settle();
            ASSERT_NE(shown(), nullptr) << "the screen stays";
            EXPECT_EQ(toasts.texts(), QStringList{told});
            EXPECT_TRUE(BillDao().listUnSync(QStringLiteral("A")).isEmpty());
            EXPECT_EQ(page->calculatePanel()->expression(), QStringLiteral("25"));
            EXPECT_EQ(page->moneyProvider.value(), QStringLiteral("25"));
            EXPECT_EQ(bottom->currentWidget(), below) << "the panel stays open or closed";
            EXPECT_EQ(page->imagePanel() ? page->imagePanel()->items().size() : page->images().size(), pictures);
        }
    }
    // Selecting everything and deleting it first makes the new text replace the old. Typing
    // straight into a field that holds 1000.00 could otherwise leave the old digits beside the new
    // ones. Keys are sent one by one, so the field sees edits as it would from a user.
    static void retype(QLineEdit* field, const QString& text) {
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    // Waits for the overlay count to reach zero, so the dialog has to be the only overlay open.
    // Treat the pointer as dead afterwards; tests that need the dialog again fetch a new one.
    void confirm(CurrencyConvertDialog* d) {
        QTest::mouseClick(d->findChild<QWidget*>(QStringLiteral("convertConfirm")), Qt::LeftButton);
        (void)waitUntil([&] { return overlays() == 0; });
        settle();
    }
    // The top overlay is asked for again after each close, so stacked ones go from the top down.
    // Settling in between lets a closed route leave; without that the loop could meet the same
    // route again.
    void closeTopOverlays() {
        while (OverlayRoute* r = overlay()) {
            r->close();
            settle();
        }
    }
    // The text as the user reads it, which can differ in form from the keypad: after a conversion
    // this shows 900 while the keypad expression is 900.00.
    QString amount() const { return page->findChild<QLabel*>(QStringLiteral("submitAmount"))->text(); }
};

TEST_F(SubmitChipsTest, TheAccountChipPicksTheBillsAccountAndReadsIt) {
    const S s = S::of();
    openNew();
    ASSERT_TRUE(chipShown("submitAssetChip"));
    EXPECT_EQ(chip("submitAssetChip")->label(), s.asset_none());
    EXPECT_EQ(chip("submitAssetChip")->toolTip(), s.a11_current_asset());

    pressChip("submitAssetChip");
    EXPECT_EQ(pickerTitle(), s.choose_asset_for_outcome());
    // Rows are picked by account id, and std::nullopt stands for the row that means no account.
    pickRow(4);
    EXPECT_EQ(overlays(), 0);
    EXPECT_EQ(chip("submitAssetChip")->label(), QStringLiteral("Account 4"));
    EXPECT_EQ(chip("submitAssetChip")->accessibleName(), s.a11_current_asset() + QStringLiteral(" Account 4"));
    EXPECT_TRUE(page->assetChosen());

    // Tab 1 is income. The chip is the same one, but the picker's title has to follow the bill
    // type.
    page->selectTab(1);
    settle();
    pressChip("submitAssetChip");
    EXPECT_EQ(pickerTitle(), s.choose_asset_for_income());
    pickRow(std::nullopt);
    EXPECT_FALSE(page->outAssetProvider.value()) << "the \"none\" row clears the account";
    EXPECT_EQ(chip("submitAssetChip")->label(), s.asset_none());

    page->selectTab(2);
    settle();
    EXPECT_FALSE(chipShown("submitAssetChip")) << "the transfer form has its own accounts";

    // With several currencies the code follows the name.
    multiCurrency();
    // The account is handed over through the parameters this time, so the label is checked without
    // going through the picker.
    SubmitBillParams params;
    params.initAssetId = 3;
    openNew(params);
    EXPECT_EQ(chip("submitAssetChip")->label(), QStringLiteral("Account 3 CNY"));

    // Account module off, then logged out: no account chip (and no book
    // chip for nobody).
    UserApiConfigs::updateUserSwitch(QStringLiteral("asseton2"), 0);
    // The switch is changed first and the screen opened afterwards, so the check is about how a
    // new screen builds its chip row. The book chip staying visible shows that only the account
    // module was turned off.
    openNew();
    EXPECT_FALSE(chipShown("submitAssetChip"));
    EXPECT_TRUE(chipShown("submitBookChip"));
    AccountManager::resetForTests();
    openNew();
    EXPECT_FALSE(chipShown("submitAssetChip"));
    EXPECT_FALSE(chipShown("submitBookChip"));
}

TEST_F(SubmitChipsTest, TheBookChipTakesAnotherBookFromTheChooser) {
    const S s = S::of();
    Book current(kBook, QStringLiteral("A"));
    current.name = QStringLiteral("Home");
    // The current book is set in the manager, which gives the chip its first label, and is also
    // stored below, because the chooser reads its rows from the database.
    ASSERT_TRUE(BookManager::bookManager().updateCurrentBook(current));
    // The real chooser lists the stored visible books; a tap closes it and
    // takes the book.
    Book stored(12, QStringLiteral("A"));
    stored.name = QStringLiteral("Trip");
    stored.visible = 1;
    ASSERT_TRUE(BookDao().insertOrReplace(current));
    ASSERT_TRUE(BookDao().insertOrReplace(stored));
    KV::saveUserInt(QStringLiteral("book_refresh_1"), Clock::nowMs());
    openNew();
    ASSERT_TRUE(chipShown("submitBookChip"));
    EXPECT_EQ(chip("submitBookChip")->label(), QStringLiteral("Home"));
    EXPECT_EQ(chip("submitBookChip")->accessibleName(), s.book() + QStringLiteral("Home"));
    EXPECT_EQ(chip("submitBookChip")->toolTip(), s.book());
    pressChip("submitBookChip");
    auto* chooser = overlay() ? overlay()->findChild<ChooseBookSheet*>() : nullptr;
    ASSERT_NE(chooser, nullptr);
    (void)waitUntil([&] { return !chooser->isLoading(); });
    settle();
    // Stays null when no row carries id 12, and the assertion after the loop turns that into a
    // clear failure instead of a click on nothing.
    BookItemForChooseWidget* trip = nullptr;
    for (auto* row : chooser->findChildren<BookItemForChooseWidget*>())
        if (row->bookId() == 12) trip = row;
    ASSERT_NE(trip, nullptr);
    QTest::mouseClick(trip, Qt::LeftButton);
    settle();
    EXPECT_EQ(overlays(), 0);
    EXPECT_EQ(page->selectBookProvider.value().bookId, 12);
    EXPECT_EQ(chip("submitBookChip")->label(), QStringLiteral("Trip"));

    std::vector<qint64> asked;
    Book travel(8, QStringLiteral("A"));
    travel.name = QStringLiteral("Travel");
    Book answer = travel;
    // From here on the route is replaced by one that answers at once, so no overlay has to be
    // driven. It captures asked and answer by reference: assigning answer later changes what the
    // next press returns, and the function must not be called once this test has ended.
    SubmitBillRoutes::instance().chooseBook = [&asked, &answer](SubmitBillPage*, qint64 currentId,
                                                                SubmitBillRoutes::OnBook onChosen) {
        asked.push_back(currentId);
        onChosen(answer);
    };
    int changes = 0;
    auto counter = ChangeNotifier::makeListener([&changes] { ++changes; });
    page->selectBookProvider.addListener(counter);
    pressChip("submitBookChip");
    // The id handed to the route is 12, the Trip book taken from the real chooser, which shows
    // that the earlier pick became the page's current book.
    EXPECT_EQ(asked, std::vector<qint64>{12});
    EXPECT_EQ(page->selectBookProvider.value().bookId, 8);
    EXPECT_EQ(chip("submitBookChip")->label(), QStringLiteral("Travel"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(page->categoryPage(0)->bookId(), 8) << "the category grid follows the book";

    // The book already chosen changes nothing; a book without a name reads "账本".
    pressChip("submitBookChip");
    EXPECT_EQ(asked, (std::vector<qint64>{12, 8}));
    // The route was asked a second time, with 8, and answered 8 again. The count staying at 1
    // shows that an equal book does not notify listeners.
    EXPECT_EQ(changes, 1);
    answer = Book(9, QStringLiteral("A"));
    answer.name = std::nullopt;
    pressChip("submitBookChip");
    EXPECT_EQ(chip("submitBookChip")->label(), s.book());
    // The listener writes to a local counter, while the page belongs to the fixture and outlives
    // this function, so it has to be detached before the counter goes out of scope.
    page->selectBookProvider.removeListener(counter);
}

TEST_F(SubmitChipsTest, ACurrencyIsChosenThenConvertedAndWrittenBack) {
    multiCurrency();
    openNew();
    ASSERT_NE(currencyChip(), nullptr);
    EXPECT_EQ(currencyChip()->code(), QStringLiteral("CNY"));
    // The amount goes in before the coupon is opened, because the digits typed after that land in
    // the coupon value: 1000 stays the amount and 4 becomes the coupon.
    typeOnKeypad(QStringLiteral("1000"));
    pressChip("submitCouponChip");  // the coupon explanation, then its panel
    closeTopOverlays();
    typeOnKeypad(QStringLiteral("4"));
    pressChip("submitCouponChip");

    // The first tap lists the chosen currencies.
    QTest::mouseClick(currencyChip(), Qt::LeftButton);
    // Its rows come with its load.
    (void)waitUntil([&] {
        auto* shown = overlay() ? overlay()->findChild<SelectedCurrencyListSheet*>() : nullptr;
        return shown && !shown->isLoading();
    });
    settle();
    auto* sheet = overlay() ? overlay()->findChild<SelectedCurrencyListSheet*>() : nullptr;
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("sheetTitleText"))->text(), S::of().currency_manage_title());
    const auto rows = sheet->findChildren<CurrencySimpleItemWidget*>();
    // Starts below the valid range, so a list without USD fails at the check after the loop before
    // it can be used as an index. Matching on the code with its opening bracket ties the test to
    // the row's label format.
    int usd = -1;
    for (int i = 0; i < rows.size(); ++i)
        if (rows[i]->findChild<QLabel*>(QStringLiteral("currencyCode"))->text().startsWith("USD(")) usd = i;
    ASSERT_GE(usd, 0);
    QTest::mouseClick(rows[usd], Qt::LeftButton);
    settle();
    CurrencyConvertDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(overlays(), 1) << "the list closed, the dialog opened";
    EXPECT_EQ(d->values().srcSymbol, QStringLiteral("USD"));
    // Fee and coupon share one signed value, and a coupon is the negative side: the 4 typed on the
    // keypad arrives as -4.
    EXPECT_EQ(d->values().srcFeeOrCoupon, -4);
    EXPECT_EQ(d->sourceField()->text(), QStringLiteral("1000.00"));
    // Changes the amount inside the dialog to show that confirming writes back to the page: the
    // keypad and the amount turn from 1000 to 900, and the base value is 900 * 7.2 = 6480.
    retype(d->sourceField(), QStringLiteral("900"));
    confirm(d);
    EXPECT_EQ(amount(), QStringLiteral("900"));
    EXPECT_EQ(page->moneyProvider.value(), QStringLiteral("900"));
    EXPECT_EQ(page->couponValueProvider.value(), QStringLiteral("4"));
    EXPECT_EQ(page->calculatePanel()->expression(), QStringLiteral("900.00"));
    EXPECT_EQ(currencyChip()->code(), QStringLiteral("USD"));
    ASSERT_TRUE(page->currencyValueProvider.value());
    EXPECT_EQ(page->currencyValueProvider.value()->baseValue, 6480);

    // Later taps open the dialog on the stored values; confirming a value
    // without fee or coupon leaves the coupon text alone.
    QTest::mouseClick(currencyChip(), Qt::LeftButton);
    // The first dialog closed on confirm, so its pointer is replaced before any field is read.
    d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->sourceField()->text(), QStringLiteral("900.00"));
    // A fee of 0 means neither fee nor coupon, and the coupon text 4 has to survive that.
    retype(d->feeField(), QStringLiteral("0"));
    confirm(d);
    EXPECT_EQ(page->couponValueProvider.value(), QStringLiteral("4"));

    // The keypad keeps the converted amounts in step.
    page->calculatePanel()->state().longPressBackspace();
    typeOnKeypad(QStringLiteral("450"));
    EXPECT_EQ(page->currencyValueProvider.value()->srcValue, 450);
    EXPECT_EQ(page->currencyValueProvider.value()->baseValue, 3240);
}

TEST_F(SubmitChipsTest, TransfersConvertOnlyBetweenTwoAccountsOfDifferentCurrencies) {
    multiCurrency();
    storeDollars(5, 500);
    SubmitBillParams params;
    params.initType = 2;
    openNew(params);
    const S s = S::of();
    // The three taps meet three different refusals in turn: no outgoing account, no incoming
    // account, then two accounts that are both in CNY. The toasts are collected and compared as
    // one list, so their order is checked too.
    QTest::mouseClick(currencyChip(), Qt::LeftButton);
    page->outAssetProvider.set(storedAsset(3));
    QTest::mouseClick(currencyChip(), Qt::LeftButton);
    page->inAssetProvider.set(storedAsset(4));
    QTest::mouseClick(currencyChip(), Qt::LeftButton);
    settle();
    EXPECT_EQ(toasts.texts(),
              (QStringList{s.error_no_transfer_out_asset(), s.error_no_transfer_in_asset(), s.no_need_currency_convert()}));
    EXPECT_EQ(overlays(), 0);

    // Account 5 is in dollars, so the pair now has two currencies. The outgoing account gives the
    // source: 72 CNY / 7.2 = 10.00 USD.
    page->inAssetProvider.set(storedAsset(5));
    typeOnKeypad(QStringLiteral("72"));
    QTest::mouseClick(currencyChip(), Qt::LeftButton);
    CurrencyConvertDialog* d = dialog();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->values().srcSymbol, QStringLiteral("CNY"));
    EXPECT_EQ(d->values().targetSymbol, QStringLiteral("USD"));
    EXPECT_EQ(d->targetField()->text(), QStringLiteral("10.00"));
    confirm(d);
    pressSave();
    const QList<Bill> saved = BillDao().listUnSync(QStringLiteral("A"));
    ASSERT_EQ(saved.size(), 1);
    // Each side moves in its own currency: 100 - 72 = 28 on the outgoing account and 500 + 10 =
    // 510 on the incoming one.
    EXPECT_EQ(balance(3), 28);
    EXPECT_EQ(balance(5), 510);
}

TEST_F(SubmitChipsTest, ABillInAnotherCurrencyAsksForItsAmountsAndThenSaves) {
    multiCurrency();
    storeDollars(5, 500);
    SubmitBillParams params;
    params.initAssetId = 5;
    openNew(params);
    typeOnKeypad(QStringLiteral("100"));
    // The first press stores nothing, because the account is in USD while the base is CNY and no
    // converted amounts exist yet. It opens the dialog instead.
    pressSave();
    EXPECT_TRUE(BillDao().listUnSync(QStringLiteral("A")).isEmpty()) << "not saved without converted amounts";
    CurrencyConvertDialog* d = dialog();
    ASSERT_NE(d, nullptr) << "the save opens the conversion";
    EXPECT_EQ(d->values().srcSymbol, QStringLiteral("USD"));
    EXPECT_EQ(d->sourceField()->text(), QStringLiteral("100.00"));
    confirm(d);
    EXPECT_EQ(amount(), QStringLiteral("100"));
    // Confirming only fills in the amounts, so the bill needs a second press to be saved.
    pressSave();
    const QList<Bill> saved = BillDao().listUnSync(QStringLiteral("A"));
    ASSERT_EQ(saved.size(), 1);
    // The bill keeps the amount in its own currency, 100 USD, and the conversion travels beside
    // it: 100 * 7.2 = 720 CNY. The dollar account is charged 100 and not 720, which leaves 500 -
    // 100 = 400.
    EXPECT_EQ(saved[0].money, 100);
    ASSERT_TRUE(saved[0].extra && saved[0].extra->curr);
    const auto& curr = saved[0].extra->curr;
    EXPECT_EQ(curr->ss, QStringLiteral("USD"));
    EXPECT_EQ(curr->sv, 100);
    EXPECT_EQ(curr->bs, QStringLiteral("CNY"));
    EXPECT_EQ(curr->bv, 720);
    EXPECT_EQ(balance(5), 400);
}

TEST_F(SubmitChipsTest, TheImagePanelTakesTheKeypadsPlaceAndItsImagesAreSaved) {
    const S s = S::of();
    // Set beforehand so that the chip press further down leads straight to the panel. The coupon
    // chip gets the same treatment later with its own key.
    KV::saveUserBool(ImagePanelWidget::kIntroKey, true);
    Bill b = bill(30, Bill::TYPE_SPEND, 20);
    b.cateid = 101;
    b.images = QStringList{QStringLiteral("k1"), QStringLiteral("k2")};
    store(b);
    openEdit(b);
    ASSERT_TRUE(chipShown("submitImageChip"));
    EXPECT_EQ(chip("submitImageChip")->label(), s.image() + QStringLiteral("(2)"));
    EXPECT_EQ(chip("submitImageChip")->accessibleName(), s.bill_image_add());
    auto* bottom = page->findChild<QStackedWidget*>(QStringLiteral("submitBottomStack"));
    EXPECT_EQ(bottom->currentWidget(), page->calculatePanel());

    // Opening closes the fee or coupon panel and covers the keypad.
    KV::saveUserBool(CouponChipWidget::kTipsShownKey, true);
    pressChip("submitCouponChip");
    EXPECT_TRUE(page->couponCheckProvider.value());
    pressChip("submitImageChip");
    EXPECT_FALSE(page->couponCheckProvider.value());
    ASSERT_NE(page->imagePanel(), nullptr);
    EXPECT_EQ(bottom->currentWidget(), page->imagePanel());
    EXPECT_EQ(page->imagePanel()->count(), 2);
    EXPECT_TRUE(chip("submitImageChip")->doneMark());
    EXPECT_EQ(chip("submitImageChip")->accessibleName(), s.bill_image_panel_close());

    // A picture still uploading: the chip closes the panel all the same and
    // the list goes along, the picture still uploading; the save waits for it.
    // The server holds its upload back, so it is still under way.
    server->holdReplies(QStringLiteral("/common/uploadtoken"));
    const QString local = QDir(dataDir()).filePath(QStringLiteral("new.png"));
    QImage(8, 8, QImage::Format_RGB32).save(local);
    page->imagePanel()->_processImage({local});
    ASSERT_EQ(page->imagePanel()->count(), 3);
    // Makes sure the picture really is unfinished; otherwise the refusal checked below would prove
    // nothing.
    ASSERT_FALSE(page->imagePanel()->isImagePrepared());
    toasts.clear();
    pressChip("submitImageChip");
    EXPECT_TRUE(toasts.texts().isEmpty()) << toasts.texts().join(u'|').toStdString();
    EXPECT_EQ(bottom->currentWidget(), page->calculatePanel());
    // On closing, the panel hands its list to the page, the two stored keys and the unfinished
    // picture together, and the chip's label counts from there.
    EXPECT_EQ(page->images().size(), 3u);
    EXPECT_EQ(chip("submitImageChip")->label(), s.image() + QStringLiteral("(3)"));
    pressSave();
    EXPECT_EQ(toasts.texts(), QStringList{s.bill_image_is_uploading()});
    // The bill was stored as synced, so an unchanged status shows that the refused save did not
    // touch the row.
    EXPECT_EQ(storedBill(30)->status, Bill::STATUS_SYNCED) << "nothing saved";
    // Opened again, it shows the three; without them the panel hands an
    // empty list over.
    pressChip("submitImageChip");
    ASSERT_NE(page->imagePanel(), nullptr);
    EXPECT_EQ(page->imagePanel()->count(), 3);
    page->imagePanel()->clearImages();
    pressChip("submitImageChip");
    EXPECT_EQ(bottom->currentWidget(), page->calculatePanel());
    EXPECT_TRUE(page->images().empty());
    EXPECT_EQ(chip("submitImageChip")->label(), s.image());
    pressSave();
    ASSERT_TRUE(storedBill(30));
    EXPECT_EQ(storedBill(30)->status, Bill::STATUS_CHANGED);
    // An absent list and an empty one count as the same result here; what matters is that k1 and
    // k2 are gone.
    EXPECT_EQ(storedBill(30)->images.value_or(QStringList()), QStringList()) << "the removed pictures are gone";
}

// A picture still uploading holds the bill back: 保存 and 再记 refuse with
// "图片还在上传中" and leave the screen, the amount and the panel as they
// are; once the upload is done the bill is saved with every picture key.
TEST_F(SubmitChipsTest, SavingWaitsUntilEveryPictureIsUploaded) {
    const S s = S::of();
    KV::saveUserBool(ImagePanelWidget::kIntroKey, true);
    // The processor is shared beyond this test, so uploads from another one must not be counted
    // here. It is reset again at the end for the same reason.
    imageUploadProcessor().resetForTests();
    server->replyJson(QStringLiteral("/common/uploadtoken"), Json{{"ec", 200}, {"data", {{"v", "tok"}}}});
    // The storage client has its own host setting. Pointing it at the fake server makes the file
    // upload arrive there at the root path, next to the token request.
    ObjectStorageClient::instance().setUploadHostForTests(server->baseUrl());
    server->replyWith(QStringLiteral("/"), [](const FakeServer::Request& r) {
        FakeServer::Reply reply;
        // The reply repeats the key the client sent, so the key kept with the picture can later be
        // compared with the one in the recorded request.
        reply.body = QByteArray::fromStdString(Json{{"key", r.field(QStringLiteral("key")).toStdString()}}.dump());
        return reply;
    });
    // Only the upload itself is held; the token request is answered at once. One held reply
    // therefore means that the client got past the token and is sending the file.
    server->holdReplies(QStringLiteral("/"));
    openNew();
    typeOnKeypad(QStringLiteral("25"));
    pressChip("submitImageChip");
    ASSERT_NE(page->imagePanel(), nullptr);
    const QString local = QDir(dataDir()).filePath(QStringLiteral("receipt.png"));
    ASSERT_TRUE(QImage(16, 16, QImage::Format_RGB32).save(local));
    page->imagePanel()->_processImage({local});
    ASSERT_TRUE(waitUntil([&] { return server->heldCount() == 1; })) << "the upload is under way";
    expectSaveKeysRefused(s.bill_image_is_uploading());

    server->releaseHeld();
    ASSERT_TRUE(waitUntil([&] { return page->imagePanel()->isImagePrepared(); }));
    // The key is made while the test runs, so it is read from the recorded request instead of
    // being written down here.
    const QString key = server->requestsTo(QStringLiteral("/")).at(0).field(QStringLiteral("key"));
    pressSave();
    ASSERT_TRUE(waitUntil([&] { return !BillDao().listUnSync(QStringLiteral("A")).isEmpty(); }));
    const QList<Bill> saved = BillDao().listUnSync(QStringLiteral("A"));
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved[0].money, 25);
    EXPECT_EQ(saved[0].images.value_or(QStringList()), QStringList{key});
    // Gives the shared client its normal host back, so later tests do not send uploads to this
    // test's server.
    ObjectStorageClient::instance().setUploadHostForTests(std::nullopt);
    imageUploadProcessor().resetForTests();
}

// A picture that failed is not "still uploading": the keypad's 保存 and 再记
// say it failed, and what the user can do. The chip closes the panel all
// the same, so the keypad can be reached with the mouse, and the failed
// picture keeps its words (and its retry) when the panel opens again.
TEST_F(SubmitChipsTest, AFailedPictureIsToldAsFailedNotAsUploading) {
    // The two rounds fail for different reasons, and the text must tell them apart: a damaged file
    // can only be removed and added again, while a missing token can also be retried.
    struct Case {
        const char* name;
        bool damaged;  // else the server gives no upload token
        const char* told;
    };
    const Json token{{"ec", 200}, {"data", {{"v", "tok"}}}};
    const Json refused{{"ec", 500}, {"em", "busy"}};
    // Starts at the present time and then moves only when told, which lets the test step over the
    // keypad's guard interval without sleeping.
    FakeClock clock(Clock::nowMs());
    KV::saveUserBool(ImagePanelWidget::kIntroKey, true);
    for (const Case& c : {Case{"cannot be prepared", true, "有图片无法上传，请移除后重新添加"},
                          Case{"no token", false, "有图片上传失败，请点重试或移除"}}) {
        SCOPED_TRACE(c.name);
        imageUploadProcessor().resetForTests();
        // The damaged round gets a valid token, so the file is the sole cause of its failure; the
        // other round pairs a good picture with a refusing server.
        server->replyJson(QStringLiteral("/common/uploadtoken"), c.damaged ? token : refused);
        openNew();
        typeOnKeypad(QStringLiteral("25"));
        pressChip("submitImageChip");
        ASSERT_NE(page->imagePanel(), nullptr);
        const QString local = QDir(dataDir()).filePath(QStringLiteral("receipt.png"));
        ASSERT_TRUE(test_pictures::writeFile(local, c.damaged ? test_pictures::truncatedPng()
                                                              : test_pictures::flatPng(16, 16, Qt::gray)));
        page->imagePanel()->_processImage({local});
        ASSERT_EQ(page->imagePanel()->count(), 1);
        // Held across the closing and reopening of the panel, so the same picture's cell can be
        // found again through cellOf.
        const FileItemPtr item = page->imagePanel()->items()[0];
        ASSERT_TRUE(waitUntil([&] { return item->status == FileItem::STATUS_FAILED; }, 60000))
            << "status " << item->status;
        ASSERT_TRUE(waitForRequests());
        auto* bottom = page->findChild<QStackedWidget*>(QStringLiteral("submitBottomStack"));
        ASSERT_NE(bottom, nullptr);

        expectSaveKeysRefused(QString::fromUtf8(c.told));

        toasts.clear();
        pressChip("submitImageChip");
        EXPECT_TRUE(toasts.texts().isEmpty()) << toasts.texts().join(u'|').toStdString();
        ASSERT_EQ(bottom->currentWidget(), page->calculatePanel()) << "the chip closes the panel";
        // Typing through the keypad turns 25 into 250, and the backspace that follows brings back
        // the 25 that expectSaveKeysRefused compares with.
        typeOnKeypad(QStringLiteral("0"));
        EXPECT_EQ(page->moneyProvider.value(), QStringLiteral("250")) << "the keypad takes the mouse";
        typeOnKeypad(QStringLiteral("<"));
        // The previous check pressed the same key moments ago on this stopped clock. Without the
        // step forward the second press would fall within the guard interval and bring no message.
        clock.advance(CalculatePanelState::kAgainGuardMs);  // 再记 again: not a double tap
        expectSaveKeysRefused(QString::fromUtf8(c.told));

        pressChip("submitImageChip");
        ASSERT_NE(page->imagePanel(), nullptr);
        ImageItemWidget* cell = page->imagePanel()->cellOf(item);
        ASSERT_NE(cell, nullptr);
        auto* picture = cell->findChild<PictureView*>();
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->text(), S::of().status_error()) << "the failed cell keeps its words";
        auto* retry = cell->findChild<QWidget*>(QStringLiteral("imageItemRetry"));
        ASSERT_NE(retry, nullptr);
        // Visibility is asked relative to the cell, so the answer depends on the retry control's
        // own state and not on whether the window is on screen. Retry is offered for the missing
        // token and not for the damaged file.
        EXPECT_EQ(retry->isVisibleTo(cell), !c.damaged) << "and its retry";
        screen_check::keep(screen_check::shot(window->window()), QStringLiteral("entry"),
                           QStringLiteral("failed_picture_reopened_") + QString::fromLatin1(c.damaged ? "damaged" : "no_token"));
    }
    imageUploadProcessor().resetForTests();
}

TEST_F(SubmitChipsTest, ATapElsewhereClosesTheImagePanelWithItsPictures) {
    KV::saveUserBool(ImagePanelWidget::kIntroKey, true);
    Bill b = bill(31, Bill::TYPE_SPEND, 20);
    b.cateid = 101;
    b.images = QStringList{QStringLiteral("k1")};
    store(b);
    openEdit(b);
    pressChip("submitImageChip");
    ASSERT_NE(page->imagePanel(), nullptr);
    // A tap on the amount stands for a tap outside the panel. It has to close the panel by the
    // same handover as the chip does, so the save afterwards still stores k1.
    click("submitAmount");
    EXPECT_EQ(page->findChild<QStackedWidget*>(QStringLiteral("submitBottomStack"))->currentWidget(),
              page->calculatePanel());
    pressSave();
    EXPECT_EQ(storedBill(31)->images, QStringList{QStringLiteral("k1")});
}

TEST_F(SubmitChipsTest, TheChosenTabAndTheTotalTakeTheMoneyColourOfTheBillType) {
    UserApiConfigs::updateUserSwitch(QStringLiteral("baoxiaoon"), 1);
    openNew();
    auto* tabs = page->findChild<QTabBar*>(QStringLiteral("submitTabs"));
    ASSERT_NE(tabs, nullptr);
    // The colour under the chosen label, where its indicator runs.
    auto indicator = [tabs] {
        // QRect::bottom() is the last row inside the rectangle, so for a tab with top 0 and height
        // 40 it is 39 and the sample is taken at row 37. The colour comes from the painted
        // picture, since the indicator is drawn and not a property to read.
        const QRect r = tabs->tabRect(tabs->currentIndex());
        return tabs->grab().toImage().pixelColor(r.center().x(), r.bottom() - 2);
    };
    auto total = [this] { return page->findChild<QLabel*>(QStringLiteral("submitAmount"))->palette().color(QPalette::WindowText); };
    EXPECT_EQ(indicator(), getBillColor(0));
    EXPECT_EQ(total(), getBillColor(0));
    // The type becomes 5 without the test selecting another tab, so this shows that the colours
    // follow the bill type and not just the tab index.
    pressChip("submitBaoxiaoChip");
    ASSERT_EQ(page->billTypeProvider.value(), 5);
    EXPECT_EQ(indicator(), getBillColor(5));
    EXPECT_EQ(total(), getBillColor(5));
    page->selectTab(1);
    settle();
    EXPECT_EQ(indicator(), getBillColor(1));
    EXPECT_EQ(total(), getBillColor(1));
}

// Pictures of the chip row with every chip and the currency chip, in both
// themes at the three window sizes; runs only when VELMORA_SHOTS_DIR names
// the folder.
TEST_F(SubmitChipsTest, Shots) {
    const QString dir = qEnvironmentVariable("VELMORA_SHOTS_DIR");
    if (dir.isEmpty()) GTEST_SKIP();
    multiCurrency();
    KV::saveUserBool(ImagePanelWidget::kIntroKey, true);
    SubmitBillParams params;
    params.initAssetId = 3;
    for (const bool dark : {false, true}) {
        ThemeManager::instance().setValue(dark ? ThemeHelper::kDark : ThemeHelper::kWhite);
        // Two themes, three sizes and two pictures each give twelve files, such as
        // chips_dark_1200.png. Names hold the width alone, so a further size needs a width of its
        // own or it would overwrite an existing picture.
        for (QSize size : {QSize(1200, 700), QSize(800, 900), QSize(450, 800)}) {
            openNew(params, size);
            typeOnKeypad(QStringLiteral("12"));
            window->window()->grab().save(QDir(dir).filePath(
                QStringLiteral("chips_%1_%2.png").arg(dark ? "dark" : "light").arg(size.width())));
            pressChip("submitImageChip");
            window->window()->grab().save(QDir(dir).filePath(
                QStringLiteral("images_%1_%2.png").arg(dark ? "dark" : "light").arg(size.width())));
        }
    }
    // The theme manager is a shared instance, so the theme forced in the loop is cleared again for
    // the tests that follow.
    ThemeManager::instance().setValue(std::nullopt);
}

}  // namespace
