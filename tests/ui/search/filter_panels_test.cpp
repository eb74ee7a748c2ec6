// The filter panels: period chips, the custom range, the amount fields, the
// type chips and the book choice.
#include "ledger_fixture.h"
#include "support/KitWindow.h"
#include "ui/search/DateFilterPanel.h"
#include "ui/search/FilterPanelControls.h"
#include "ui/search/MoreFilterPanel.h"
#include "utils/date_utils.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

// Drives the date panel and the panel for amount, type and book on their own, with no search page
// around them. Each fixture first runs LedgerTest's SetUp, which pins the clock to 18 March 2026
// in Shanghai, and then opens a window for the panels. The panels answer through callbacks that
// copy each filter into fixture fields, and the tests compare those fields with what the panel
// itself shows. The Chip values are used as indexes into chipButtons(), so their order has to
// match the order of the chips in the panel.
enum Chip { ThisMonth, LastMonth, ThisYear, LastYear, TwoYears, All };

// Midnight in local time, which LedgerTest's ScopedTimeZone makes Shanghai time. msAt() and
// secAt() default to noon, so comparisons with these days pass hour 0.
QDateTime day(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(0, 0)); }

class FilterPanelTest : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        window = std::make_unique<KitWindow>(QSize(1200, 700));
    }
    // An empty filter opens the panel with no choice made yet. Every report is appended to
    // reported, so its size also shows when an action reported nothing.
    DateFilterPanel* datePanel(std::optional<DateFilter> filter) {
        auto* panel = new DateFilterPanel(filter, [this](const DateFilter& f) { reported.push_back(f); }, false,
                                          window->home());
        panel->setShown(true);
        return panel;
    }
    // One flag per chip in chipButtons() order, so comparing the whole vector also catches a
    // second chip left selected.
    std::vector<bool> selectedChips(DateFilterPanel* panel) {
        std::vector<bool> out;
        for (auto* chip : panel->chipButtons()) out.push_back(chip->isSelected());
        return out;
    }

    std::unique_ptr<KitWindow> window;
    std::vector<DateFilter> reported;
};

TEST_F(FilterPanelTest, ChipsFollowTheWorkingFilterAndAnswerAtOnce) {
    // Set before the table is built, because newMonthFilter() takes its month from the current
    // time. January also makes the last month fall in the year before.
    clock->set(msAt(2026, 1, 15));
    struct Case {
        DateFilter filter;
        Chip selected;
    } cases[] = {
        {DateFilter::newMonthFilter(), ThisMonth},
        {DateFilter::convertLastMonth(2026, 1), LastMonth},  // December 2025 in January
        {DateFilter::newYearFilter(2026), ThisYear},
        {DateFilter::newYearFilter(2025), LastYear},
        {[] {
             // convertLast2Year() changes the filter in place, so a lambda is needed to build one
             // inside the table.
             DateFilter f;
             f.convertLast2Year();
             return f;
         }(),
         TwoYears},
        {DateFilter(), All},
    };
    for (const auto& c : cases) {
        auto* panel = datePanel(c.filter);
        std::vector<bool> expected(6, false);
        expected[c.selected] = true;
        EXPECT_EQ(selectedChips(panel), expected) << c.selected;
        // Removes the panel before the next case, so that the shared window never holds more than
        // one of them.
        delete panel;
    }

    // Choosing the chip already selected still reports a new filter.
    auto* panel = datePanel(DateFilter::newYearFilter(2026));
    QTest::mouseClick(panel->chipButtons()[ThisYear], Qt::LeftButton);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].isThisYear());
    // The label follows the clock: the pinned year 2026 and the one before it.
    EXPECT_EQ(panel->chipButtons()[TwoYears]->text(), QStringLiteral("2025-2026"));
}

TEST_F(FilterPanelTest, TheTwoYearChipKeepsTheCustomRowEmptyAndAStartPickDropsItsEnd) {
    auto* panel = datePanel(DateFilter::newYearFilter(2026));
    // A preset chip reports at once, without the confirm button.
    panel->chooseChip(TwoYears);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_TRUE(reported[0].isLast2Year());
    EXPECT_TRUE(panel->chipButtons()[TwoYears]->isSelected());
    EXPECT_EQ(panel->startChip()->text(), QStringLiteral("开始日期"));
    EXPECT_EQ(panel->endChip()->text(), QStringLiteral("截止日期"));
    EXPECT_FALSE(panel->startChip()->isSelected());
    // The confirm button belongs to the custom range. It stays hidden for a preset and after a
    // start alone, and appears once an end is picked too.
    EXPECT_TRUE(panel->confirmButton()->isHidden());

    // The end of the two-year preset must not be paired with a start the user picked, so the
    // working filter loses it here.
    panel->pickStart(day(2026, 2, 3));
    EXPECT_FALSE(panel->workingFilter()->end.has_value());
    EXPECT_EQ(panel->startChip()->text(), QStringLiteral("2026-02-03"));
    EXPECT_TRUE(panel->startChip()->isSelected());
    EXPECT_TRUE(panel->confirmButton()->isHidden());
    EXPECT_EQ(reported.size(), 1u);  // a pick reports nothing

    panel->pickEnd(day(2026, 2, 20));
    EXPECT_FALSE(panel->confirmButton()->isHidden());
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_EQ(reported[1].getStartDayInSec(), secAt(2026, 2, 3, 0));
    // The end day counts in full: 20 February ends one second before midnight of the 21st.
    EXPECT_EQ(reported[1].getEndDayInSec(), secAt(2026, 2, 21, 0) - 1);
}

TEST_F(FilterPanelTest, ARangeThatEndsBeforeItStartsIsRefusedWithAMessage) {
    ToastRecorder toasts;
    auto* panel = datePanel(std::nullopt);
    panel->pickEnd(day(2026, 3, 1));  // no filter yet: made as this month first
    // The start of 9 March now lies after the end of 1 March, which confirm() has to refuse.
    panel->pickStart(day(2026, 3, 9));
    panel->confirm();
    EXPECT_TRUE(reported.empty());
    ASSERT_EQ(toasts.texts().size(), 1);
    EXPECT_EQ(toasts.texts()[0], QStringLiteral("开始日期不能晚于截止日期"));
    // The same day at both ends is a range of one day.
    panel->pickStart(day(2026, 3, 1));
    // Only the start was picked again. The end of 1 March survived the refusal, so both ends are
    // now the same day.
    panel->confirm();
    EXPECT_EQ(reported.size(), 1u);
}

TEST_F(FilterPanelTest, CustomPicksOpenTheDatePickerPresetToTheChosenDay) {
    std::optional<QDateTime> shownWith;
    bool asked = false;
    // Stands in for the date picker and answers before it returns, so the chip already shows 5
    // March when the click is over.
    date_utils::setDatePickerHook([&](QWidget*, const QDateTime& initial, date_utils::DatePickerCallback done) {
        asked = true;
        shownWith = initial;
        done(day(2026, 3, 5));
    });
    auto* panel = datePanel(DateFilter::newMonthFilter());
    QTest::mouseClick(panel->startChip(), Qt::LeftButton);
    EXPECT_TRUE(asked);
    EXPECT_EQ(shownWith->date(), QDate(2026, 3, 18));  // today when there is no start
    EXPECT_EQ(panel->startChip()->text(), QStringLiteral("2026-03-05"));
    QTest::mouseClick(panel->startChip(), Qt::LeftButton);
    EXPECT_EQ(shownWith->date(), QDate(2026, 3, 5));
    // The hook outlives the test if left in place, and it refers to local variables of this test.
    date_utils::setDatePickerHook({});
}

class MorePanelTest : public LedgerTest {
protected:
    void SetUp() override {
        LedgerTest::SetUp();
        // Has to come before the panel is made: the panel starts out with the current book, which
        // login() sets to book 5.
        login();
        window = std::make_unique<KitWindow>(QSize(1200, 700));
        // The arguments are references, so the callback stores copies that later edits in the
        // panel cannot reach.
        panel = new MoreFilterPanel(
            [this](const MoneyFilter& m, const TypesFilter& t, const BookFilter& b) {
                money = m;
                types = t;
                books = b;
                ++reports;
            },
            false, window->home());
        panel->setShown(true);
    }

    std::unique_ptr<KitWindow> window;
    MoreFilterPanel* panel = nullptr;
    std::optional<MoneyFilter> money;
    std::optional<TypesFilter> types;
    std::optional<BookFilter> books;
    int reports = 0;
};

TEST_F(MorePanelTest, AmountFieldsSetTheBoundsAndTheClearIconFollowsThem) {
    // A bound of -1 means none. In these rows the clear icon shows for a minimum of 0 or more or a
    // maximum above 0, so "0" counts as a minimum but not as a maximum. Blanks around a number are
    // ignored.
    struct Case {
        const char* min;
        const char* max;
        double wantMin, wantMax;
        bool clearShown;
    } cases[] = {
        {"", "", -1, -1, false},   {"0", "", 0, -1, true},    {"", "0", -1, 0, false},
        {"12.5", "", 12.5, -1, true}, {"", "30", -1, 30, true}, {" ", " 8 ", -1, 8, true},
        {"abc", "", 0, -1, true},  // unreadable text counts as 0
    };
    for (const auto& c : cases) {
        panel->setMinText(QString::fromUtf8(c.min));
        panel->setMaxText(QString::fromUtf8(c.max));
        EXPECT_EQ(panel->moneyFilter().min, c.wantMin) << c.min << "|" << c.max;
        EXPECT_EQ(panel->moneyFilter().max, c.wantMax) << c.min << "|" << c.max;
        EXPECT_EQ(!panel->clearButton()->isHidden(), c.clearShown) << c.min << "|" << c.max;
    }
    QTest::keyClicks(panel->minField(), QStringLiteral("5"));
    EXPECT_EQ(panel->moneyFilter().min, 5);
    QTest::mouseClick(panel->clearButton(), Qt::LeftButton);
    EXPECT_EQ(panel->minField()->text(), QString());
    EXPECT_EQ(panel->moneyFilter().min, -1);
    EXPECT_EQ(panel->moneyFilter().max, -1);
    EXPECT_TRUE(panel->clearButton()->isHidden());
    // A bound has one mark at most, so a typed comma is its point under any
    // number format, not a thousands mark.
    for (const char* locale : {"de_DE", "zh_CN"}) {
        ScopedLocale typing(locale);
        // Emptied first, or the second locale would type after the text left by the first.
        panel->minField()->clear();
        QTest::keyClicks(panel->minField(), QStringLiteral("12,5"));
        EXPECT_EQ(panel->moneyFilter().min, 12.5) << locale;
    }
}

TEST_F(MorePanelTest, TypeChipsChooseOneTypeAndConfirmHandsOverCopies) {
    ASSERT_EQ(panel->typeChips().size(), 6u);
    EXPECT_TRUE(panel->typeChips()[0]->isSelected());
    QTest::mouseClick(panel->findChild<QAbstractButton*>(QStringLiteral("typeChip20")), Qt::LeftButton);
    EXPECT_FALSE(panel->typeChips()[0]->isSelected());
    EXPECT_TRUE(panel->typeChips()[5]->isSelected());
    // Takes a type value, not a chip index: the chip at index 5 is the one named typeChip20. The
    // set then holds 5 alone, so a choice replaces the one before.
    panel->chooseType(5);
    EXPECT_EQ(panel->typesFilter().types, std::set<int>{5});
    QTest::mouseClick(panel->confirmButton(), Qt::LeftButton);
    ASSERT_EQ(reports, 1);
    EXPECT_EQ(types->types, std::set<int>{5});
    EXPECT_EQ(books->books.front().bookId, kBook);
    // Later edits stay in the panel.
    panel->chooseType(1);
    EXPECT_EQ(types->types, std::set<int>{5});
}

TEST_F(MorePanelTest, ChoosingTheBookAlreadyChosenChangesNothing) {
    std::vector<qint64> offered;
    // Records the book the panel passes as current and answers at once with book 9, so the new
    // name can be checked right after the click.
    MoreFilterPanel::setBookChooser([&](QWidget*, const BookFilter& current, std::function<void(const Book&)> done) {
        offered.push_back(current.books.front().bookId);
        Book other(9, QStringLiteral("A"));
        other.name = QStringLiteral("旅行");
        done(other);
    });
    EXPECT_EQ(panel->bookName()->text(), QStringLiteral("日常账本"));
    // Returns false for the book already chosen and does not open the chooser, so offered holds
    // one entry after the click below.
    EXPECT_FALSE(panel->chooseBook(Book(kBook, QStringLiteral("A"))));
    QTest::mouseClick(panel->findChild<QWidget*>(QStringLiteral("chooseBookRow")), Qt::LeftButton);
    EXPECT_EQ(offered, std::vector<qint64>{kBook});
    EXPECT_EQ(panel->bookFilter().books.front().bookId, 9);
    EXPECT_EQ(panel->bookName()->text(), QStringLiteral("旅行"));
    // The chooser is static and refers to the local vector, so it must be removed before the test
    // ends.
    MoreFilterPanel::setBookChooser({});
}

}  // namespace
