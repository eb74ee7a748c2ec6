/*
 * Drives the filters for books, members, types, amounts, sorting and assets through their choosing
 * methods and reads the choice back as the text of getValue under the name of getKey. Where
 * notifications matter, a FilterNotifyCounter is attached after the filter has its starting
 * choice, so its count covers only the later calls. Copying is checked for what is taken over and
 * what stays behind, such as listeners or the single-choice mode. The last parts join several
 * filters into one JSON text with buildFilterParams and check the asset choice.
 */
#include "bean/filter/AssetsFilter.h"
#include "bean/filter/BookFilter.h"
#include "bean/filter/BookMemberFilter.h"
#include "bean/filter/MoneyFilter.h"
#include "bean/filter/SortFilter.h"
#include "bean/filter/TypesFilter.h"

#include <gtest/gtest.h>

namespace {

// Counts the notifications of one notifier.
struct FilterNotifyCounter {
    // The lambda captures this, so a counter must stay at its address once registered; copying or
    // moving it would leave the listener counting in the old object. count is declared before
    // listener and is therefore already zero when the listener is built.
    explicit FilterNotifyCounter(ChangeNotifier& n)
        : listener(ChangeNotifier::makeListener([this] { ++count; })) {
        n.addListener(listener);
    }
    int count = 0;
    ChangeNotifier::Listener listener;
};

// An absent range leaves the book without a config, while a null QString gives it a config that
// has no range. SharedBookConfig needs both forms.
Book bookWithRange(qint64 id, std::optional<QString> range) {
    Book b(id, "u");
    if (range) b.config = BookConfig(*range);
    return b;
}

TEST(BookFilterTest, AddToggleAndSingleSelect) {
    BookFilter filter(Book(12, "u"));
    FilterNotifyCounter n(filter);
    // addBook returns whether the book was new. Book 15 is appended and 12 is refused by its id,
    // so two calls give one notification.
    EXPECT_TRUE(filter.addBook(Book(15, "u")));
    EXPECT_FALSE(filter.addBook(Book(12, "u")));
    EXPECT_EQ(filter.getValue(), "12,15");
    EXPECT_EQ(filter.getKey(), "books");
    EXPECT_EQ(n.count, 1);

    // A book already among several chosen ones is not made the only one.
    EXPECT_FALSE(filter.singleSelect(Book(15, "u")));
    EXPECT_EQ(filter.getValue(), "12,15");
    EXPECT_EQ(n.count, 1);

    // toggle takes out a chosen book and appends one that is not chosen, so 12 moves from first to
    // last: "12,15", then "15", then "15,12". Each step notifies once.
    filter.toggle(Book(12, "u"));
    EXPECT_EQ(filter.getValue(), "15");
    EXPECT_EQ(n.count, 2);
    filter.toggle(Book(12, "u"));
    EXPECT_EQ(filter.getValue(), "15,12");
    EXPECT_EQ(n.count, 3);

    // Book 20 is not among the chosen ones, so it replaces the whole list and the call returns
    // true.
    EXPECT_TRUE(filter.singleSelect(Book(20, "u")));
    EXPECT_EQ(filter.getValue(), "20");
    EXPECT_EQ(n.count, 4);
    EXPECT_TRUE(filter.contains(20));
    EXPECT_FALSE(filter.contains(12));
}

TEST(BookFilterTest, CopyNotifiesOnRequestAndCopiesCarryNoListeners) {
    BookFilter source(Book(1, "u"));
    source.addBook(Book(2, "u"));
    BookFilter target(Book(9, "u"));
    FilterNotifyCounter n(target);
    // The false argument holds back only the notification; the books are taken over all the same.
    target.copy(source, false);
    EXPECT_EQ(target.getValue(), "1,2");
    EXPECT_EQ(n.count, 0);
    target.copy(source);
    EXPECT_EQ(n.count, 1);

    BookFilter duplicate(target);
    EXPECT_EQ(duplicate.listenerCount(), 0);
    // The duplicate has its own book list, so this change reaches neither the target's value nor
    // its counter.
    duplicate.toggle(Book(3, "u"));
    EXPECT_EQ(n.count, 1);
    EXPECT_EQ(target.getValue(), "1,2");
}

TEST(BookFilterTest, SharedBookConfig) {
    // Both books carry the same range, so they share one config; "m5" reads as start day 5.
    BookFilter filter(bookWithRange(1, QStringLiteral("m5")));
    filter.addBook(bookWithRange(2, QStringLiteral("m5")));
    ASSERT_TRUE(filter.getBookConfig());
    EXPECT_EQ(filter.getBookConfig()->startDay, 5);

    // One book without a config is enough to end the agreement of the other two.
    filter.addBook(bookWithRange(3, std::nullopt));
    EXPECT_FALSE(filter.getBookConfig());

    BookFilter differing(bookWithRange(1, QStringLiteral("m5")));
    differing.addBook(bookWithRange(2, QStringLiteral("m6")));
    EXPECT_FALSE(differing.getBookConfig());

    // The first book without config decides at once.
    BookFilter plain(bookWithRange(1, std::nullopt));
    EXPECT_FALSE(plain.getBookConfig());
    // Configs without range count as the same absent range.
    BookFilter calendar(bookWithRange(1, QString()));
    calendar.addBook(bookWithRange(2, std::nullopt));
    EXPECT_TRUE(calendar.getBookConfig());

    // With no book left there is no config to share, and the value is an empty text.
    filter.books.clear();
    EXPECT_FALSE(filter.getBookConfig());
    EXPECT_EQ(filter.getValue(), "");
}

TEST(BookMemberFilterTest, MembersAndNotifications) {
    BookMemberFilter filter(std::nullopt);
    EXPECT_EQ(filter.getValue(), "");
    EXPECT_EQ(filter.getKey(), "members");
    FilterNotifyCounter n(filter);

    // An absent member is ignored without a notification.
    filter.addMember(std::nullopt);
    EXPECT_EQ(n.count, 0);
    filter.addMember(BookMember("u1", 12));
    filter.addMember(BookMember("u2", 12));
    EXPECT_EQ(n.count, 2);
    // Picking a chosen member again changes nothing but still tells the screen.
    filter.addMember(BookMember("u1", 12));
    EXPECT_EQ(n.count, 3);
    EXPECT_EQ(filter.getValue(), "u1,u2");

    filter.toggle(BookMember("u1", 12));
    EXPECT_EQ(filter.getValue(), "u2");
    EXPECT_EQ(n.count, 4);
    EXPECT_TRUE(filter.contains("u2"));
    // The match rests on the first constructor argument alone: u2 was added with 12 and is found
    // with 99.
    EXPECT_TRUE(filter.contains2(BookMember("u2", 99)));
    EXPECT_FALSE(filter.contains("u1"));
    filter.toggle(BookMember("u3", 12));
    // Compared as a set, so the order of choosing plays no part here.
    EXPECT_EQ(filter.asSet(), (QSet<QString>{"u2", "u3"}));

    BookMemberFilter started(BookMember("me", -1));
    EXPECT_EQ(started.getValue(), "me");
}

TEST(TypesFilterTest, ChoosingTypes) {
    TypesFilter multi(false);
    // A fresh filter holds the single entry -1, which means all types.
    EXPECT_EQ(multi.getValue(), "-1");
    EXPECT_EQ(multi.getKey(), "types");
    EXPECT_TRUE(multi.isAll());
    // The first concrete type pushes out -1; without that the set would be {-1, 0, 1} and isAll
    // would be in doubt.
    multi.add(0);
    multi.add(1);
    EXPECT_EQ(multi.types, (std::set<int>{0, 1}));
    EXPECT_FALSE(multi.isAll());
    EXPECT_EQ(multi.getValue(), "0,1");
    // The reverse also holds: adding -1 drops the concrete types 0 and 1.
    multi.add(-1);
    EXPECT_EQ(multi.types, (std::set<int>{-1}));

    TypesFilter single(true);
    EXPECT_EQ(single.getKey(), "type");
    // In single mode each add replaces the type before it, so only 1 remains.
    single.add(0);
    single.add(1);
    EXPECT_EQ(single.types, (std::set<int>{1}));
    EXPECT_EQ(single.getValue(), "1");

    multi.add(2);
    multi.add(5);
    single.copy(&multi);
    // copy takes over the types but not the mode, so a single filter can hold two types
    // afterwards.
    EXPECT_TRUE(single.single);
    EXPECT_EQ(single.types, (std::set<int>{2, 5}));
    // A null source empties the set completely; not even -1 is put back.
    single.copy(nullptr);
    EXPECT_TRUE(single.types.empty());
}

TEST(MoneyFilterTest, ValueTexts) {
    MoneyFilter f;
    EXPECT_EQ(f.getKey(), "moneyrange");
    // Both bounds start at -1, and whole amounts are written with one decimal.
    EXPECT_EQ(f.getValue(), "-1.0,-1.0");
    f.min = 10;
    f.max = 200.5;
    EXPECT_EQ(f.getValue(), "10.0,200.5");
    // A large bound must come out in plain digits, not in exponent form, and 0.1 without binary
    // rounding digits.
    f.min = 0.1;
    f.max = 1000000;
    EXPECT_EQ(f.getValue(), "0.1,1000000.0");
    f.clear();
    EXPECT_EQ(f.getValue(), "-1.0,-1.0");
}

TEST(SortFilterTest, ParseReadsWhatGetValueWrites) {
    // Only "1" after the comma means ascending, so "3,2" reads as descending. "4" without a comma
    // loses even its field and gives 0, while "4,x" keeps field 4.
    struct Case {
        const char* text;
        int field;
        bool asc;
    } cases[] = {{"3,1", 3, true}, {"3,0", 3, false}, {"3,2", 3, false}, {"0,1", 0, true},
                 // Texts of another form fall back to the lists' starting order.
                 {"", 0, false}, {"x,1", 0, false}, {"4", 0, false}, {"4,x", 4, false}};
    for (const auto& c : cases) {
        const SortFilter f = SortFilter::parse(c.text);
        EXPECT_EQ(f.field, c.field) << c.text;
        EXPECT_EQ(f.asc, c.asc) << c.text;
    }
    EXPECT_EQ(SortFilter(4, false).getValue(), "4,0");
    EXPECT_EQ(SortFilter(2, true).getValue(), "2,1");
    EXPECT_EQ(SortFilter(2, true).getKey(), "sort");
    const SortFilter back = SortFilter::parse(SortFilter(7, true).getValue());
    EXPECT_EQ(back.field, 7);
    EXPECT_TRUE(back.asc);
}

TEST(BuildFilterParamsTest, KeepsFirstPositionsAndSkipsAbsentEntries) {
    EXPECT_EQ(BaseFilter::buildFilterParams({}), "{}");
    TypesFilter types(false);
    types.add(0);
    MoneyFilter money;
    TypesFilter later(false);
    later.add(1);
    // types and later share the key "types". The later value "1" replaces "0", but the key keeps
    // its first place ahead of "moneyrange", and the null entry is skipped.
    EXPECT_EQ(BaseFilter::buildFilterParams({&types, nullptr, &money, &later}),
              R"({"types":"1","moneyrange":"-1.0,-1.0"})");
}

Asset accountWithId(qint64 id) {
    Asset a;
    a.assetId = id;
    return a;
}

TEST(AssetsFilterTest, ChoosingAnAccountReplacesTheChoice) {
    AssetsFilter f(false);
    EXPECT_TRUE(f.isAll());
    // No choice is written as an empty text here, unlike the "-1" of TypesFilter.
    EXPECT_EQ(f.getValue(), "");
    EXPECT_EQ(f.getKey(), "assets");
    // add returns whether the choice changed: 3 is new, 3 again is not, and 7 then takes the place
    // of 3 instead of joining it.
    EXPECT_TRUE(f.add(accountWithId(3)));
    EXPECT_FALSE(f.add(accountWithId(3)));
    EXPECT_EQ(f.getValue(), "3");
    EXPECT_TRUE(f.add(accountWithId(7)));
    EXPECT_EQ(f.getValue(), "7");
    EXPECT_FALSE(f.isAll());
}

}  // namespace
