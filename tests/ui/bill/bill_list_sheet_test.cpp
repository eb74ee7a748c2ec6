// The bill list sheets of the statistics screen as a user sees them: the
// database list first, the server list when the stamp ran out, what each
// sheet lists, and how edits, deletions and failures show.
#include "bill_list_sheet_fixture.h"
#include "../search/shots.h"

#include "core/KV.h"
#include "core/EventBus.h"
#include "ui/bill/list/BillListByBillFlag.h"
#include "ui/bill/list/BillListByRefundIncome.h"
#include "ui/bill/list/BillListByTransfeeSheet.h"
#include "ui/bill/list/BillListByTypeSheet.h"
#include "utils/functions.h"
#include "database/AssetDao.h"
#include "support/DetailSheetClicks.h"
#include "support/LedgerRecords.h"
#include "ui/bill/widget/BillItemWidget.h"
#include "ui/common/VLDialogReact.h"

namespace {

// Fee and coupon sheets share this path; the "coupon" field, "0" or "1", tells their requests
// apart.
const QString kFee = QStringLiteral("/bill/listbyfee");
const QString kType = QStringLiteral("/bill/listbytype");

TEST_F(BillListSheetTest, FeeSheetShowsTheDatabaseThenTheServerAndAsksOncePerTwelveHours) {
    // A positive value is a fee and a negative one a coupon: bill 1 belongs to the fee sheet and
    // bill 2 to the coupon sheet. Bills 3 and 4 have neither and must show in neither.
    store({withFee(bill(1, "手续费", Bill::TYPE_SPEND, 10, 5), 2), withFee(bill(2, "优惠", Bill::TYPE_SPEND, 10, 6), -3),
           bill(3, "转账", Bill::TYPE_TRANSFER, 50, 7), bill(4, "午饭", Bill::TYPE_SPEND, 20, 8)});
    const Json fees = answer({withFee(bill(9, "新手续费", Bill::TYPE_TRANSFER, 30, 12), 1),
                              withFee(bill(1, "手续费", Bill::TYPE_SPEND, 10, 5), 2)});
    const Json coupons = answer({withFee(bill(2, "优惠", Bill::TYPE_SPEND, 10, 6), -3)});
    BillListByTransfeeSheet* sheet = nullptr;
    // Starts empty, so the later comparison also fails if the handler never ran.
    QStringList shownWhenAsked;
    // The handler captures sheet by reference and reads its rows at the moment a request arrives.
    // That works because open has returned and assigned the pointer before settle runs the events.
    server->replyWith(kFee, [&](const FakeServer::Request& r) {
        shownWhenAsked = rows(sheet);
        FakeServer::Reply reply;
        reply.body = QByteArray::fromStdString((r.field("coupon") == "1" ? coupons : fees).dump());
        return reply;
    });
    KitWindow w;
    auto fee = [] { return new BillListByTransfeeSheet(march(), books({kBook}), std::nullopt, true); };

    sheet = open<BillListByTransfeeSheet>(w, fee);
    EXPECT_EQ(sheet->config().title, QStringLiteral("含手续费账单"));
    settle(sheet);
    // The database list showed while the server was asked.
    EXPECT_EQ(shownWhenAsked, QStringList{"手续费 -10.00 03-05"});
    // The newest bill comes first. A transfer shows its fee within the amount, 30 + 1 = 31.00,
    // while the spending of 10 with a fee of 2 still shows -10.00.
    EXPECT_EQ(rows(sheet), (QStringList{"新手续费 31.00 03-12", "手续费 -10.00 03-05"}));
    const auto requests = server->requestsTo(kFee);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].field("uid"), "A");
    EXPECT_EQ(requests[0].field("flts"), R"({"month":"2026,3","books":"7"})");
    EXPECT_EQ(requests[0].field("coupon"), "0");
    // The server's bills are kept, and the period is stamped.
    EXPECT_TRUE(stored(9).has_value());
    // The key holds the first and last second of the period in Shanghai time: 1 March 00:00:00,
    // and 1 April 00:00:00 minus one second, which is 31 March 23:59:59.
    const QString key = QStringLiteral("fee_bill_%1_%2").arg(secAt(2026, 3, 1, 0)).arg(secAt(2026, 4, 1, 0) - 1);
    EXPECT_EQ(sheet->refreshKey(), key);
    EXPECT_EQ(KV::getUserInt(key), clock.now());
    closeRoute(sheet);

    // Within 12 hours: the database only, which now holds the server's bill.
    clock.advance(AbsBillListByFilterSheet::kRefreshIntervalMs);
    // Exactly one full interval has passed since the stamp, and that still counts as fresh; the
    // limit itself is not yet expired.
    sheet = open<BillListByTransfeeSheet>(w, fee);
    settle(sheet);
    EXPECT_EQ(rows(sheet), (QStringList{"新手续费 31.00 03-12", "手续费 -10.00 03-05"}));
    EXPECT_EQ(server->requestsTo(kFee).size(), 1u);
    closeRoute(sheet);

    // The coupon sheet of the same period has its own stamp.
    sheet = open<BillListByTransfeeSheet>(
        w, [] { return new BillListByTransfeeSheet(march(), books({kBook}), std::nullopt, false); });
    EXPECT_EQ(sheet->config().title, QStringLiteral("含优惠账单"));
    settle(sheet);
    // Bill 2 comes from the database here, and the fee sheet's stamp did not keep this sheet from
    // asking.
    EXPECT_EQ(shownWhenAsked, QStringList{"优惠 -10.00 03-06"});
    ASSERT_EQ(server->requestsTo(kFee).size(), 2u);
    EXPECT_EQ(server->requestsTo(kFee)[1].field("coupon"), "1");
    closeRoute(sheet);

    // Past 12 hours the fee sheet asks again.
    clock.advance(1);
    // The fee stamp is now one millisecond older than the interval, the smallest age that must
    // lead to a request. The coupon sheet's load in between did not renew it.
    sheet = open<BillListByTransfeeSheet>(w, fee);
    settle(sheet);
    EXPECT_EQ(server->requestsTo(kFee).size(), 3u);
}

TEST_F(BillListSheetTest, AServerAnswerReplacesTheListButNeverALocalChangeNotYetSent) {
    Bill edited = withFee(bill(2, "本地改过", Bill::TYPE_SPEND, 10, 6), -3);
    // This status marks the bill as changed locally and not yet sent, and it is what must protect
    // it from the server's copy.
    edited.status = Bill::STATUS_CHANGED;
    store({withFee(bill(1, "服务器已删", Bill::TYPE_SPEND, 10, 5), -1), edited});
    // Same id as the local bill but with the synchronised status and another remark, so the row
    // and the stored bill both reveal which version won.
    Bill serverCopy = withFee(bill(2, "服务器版本", Bill::TYPE_SPEND, 10, 6), -3);
    server->replyJson(kFee, answer({serverCopy, withFee(bill(3, "新优惠", Bill::TYPE_SPEND, 8, 4), -2)}));
    KitWindow w;
    auto* sheet = open<BillListByTransfeeSheet>(
        w, [] { return new BillListByTransfeeSheet(march(), books({kBook}), std::nullopt, false); });
    settle(sheet);
    // Bill 1 is gone from the list because the answer lacks it. Bill 2 keeps its local remark, and
    // the row puts the unsent mark in front of it.
    EXPECT_EQ(rows(sheet), (QStringList{"[未同步] 本地改过 -10.00 03-06", "新优惠 -8.00 03-04"}));
    // The bill the server no longer lists stays stored; the local change stays unsent.
    EXPECT_TRUE(stored(1).has_value());
    ASSERT_TRUE(stored(2).has_value());
    EXPECT_EQ(stored(2)->remark, QStringLiteral("本地改过"));
    EXPECT_EQ(stored(2)->status, Bill::STATUS_CHANGED);
}

TEST_F(BillListSheetTest, AFailedServerLoadKeepsTheDatabaseListAndLeavesNoStamp) {
    // The cases are an error code inside a normal reply, an HTTP error status, and bytes that are
    // not HTTP at all. The last one must stay last, because it moves the host to the peer and
    // nothing in the loop moves it back. That is also why the fake server counts two requests for
    // three openings.
    const std::vector<std::pair<const char*, std::function<void()>>> failures{
        {"refused", [this] { server->replyJson(kType, Json{{"ec", 500}, {"em", "busy"}}); }},
        {"http 502", [this] { server->replyJson(kType, Json::object(), 502); }},
        {"broken answer", [this] { pointAtBrokenPeer(); }},
    };
    store({bill(1, "退款", Bill::TYPE_REFUND, 5, 9), bill(2, "午饭", Bill::TYPE_SPEND, 20, 8)});
    KitWindow w;
    for (const auto& [name, fail] : failures) {
        SCOPED_TRACE(name);
        // The failure has to be in place before the sheet opens, since opening is what leads to
        // the request.
        fail();
        auto* sheet = open<BillListByTypeSheet>(w, [] {
            return new BillListByTypeSheet(QStringLiteral("退款"), Bill::TYPE_REFUND, march(), books({kBook}),
                                           std::nullopt);
        });
        settle(sheet);
        // The spending of 8 March is stored as well but has the wrong type for this sheet.
        EXPECT_EQ(rows(sheet), QStringList{"退款 5.00 03-09"});
        EXPECT_FALSE(sheet->isLoading());
        // A stamp left by a failed load would make this false, and the next opening would then
        // skip the server.
        EXPECT_TRUE(functions::isExpired(sheet->refreshKey(), AbsBillListByFilterSheet::kRefreshIntervalMs));
        closeRoute(sheet);
    }
    // Each opening asked again.
    EXPECT_EQ(server->requestsTo(kType).size(), 2u);
}

TEST_F(BillListSheetTest, TypeSheetAsksForItsTypeAndBooksWithOneStampPerSetOfBooks) {
    store({bill(1, "转账", Bill::TYPE_TRANSFER, 50, 9), bill(2, "还款", Bill::TYPE_REPAY, 40, 8)});
    server->replyJson(kType, answer({bill(1, "转账", Bill::TYPE_TRANSFER, 50, 9)}));
    KitWindow w;
    // Shared by the first and the last opening, so both use the same filters and thus the same
    // stamp.
    auto one = [] {
        return new BillListByTypeSheet(QStringLiteral("转账"), Bill::TYPE_TRANSFER, march(), books({kBook}),
                                       std::nullopt);
    };
    auto* sheet = open<BillListByTypeSheet>(w, one);
    settle(sheet);
    EXPECT_EQ(rows(sheet), QStringList{"转账 50.00 03-09"});
    // After the month come the type and the book ids with nothing between them: "27" is type 2 and
    // book 7. Two books give "27,8".
    EXPECT_EQ(sheet->refreshKey(), QStringLiteral("type_bill_list_2026,3_27"));
    ASSERT_EQ(server->requestsTo(kType).size(), 1u);
    EXPECT_EQ(server->requestsTo(kType)[0].field("flts"), R"({"month":"2026,3","books":"7","types":"2"})");
    closeRoute(sheet);

    // Two books: their own stamp, not the one book's.
    auto* both = open<BillListByTypeSheet>(w, [] {
        return new BillListByTypeSheet(QStringLiteral("转账"), Bill::TYPE_TRANSFER, march(), books({kBook, 8}),
                                       std::nullopt);
    });
    settle(both);
    EXPECT_EQ(both->refreshKey(), QStringLiteral("type_bill_list_2026,3_27,8"));
    EXPECT_EQ(server->requestsTo(kType).size(), 2u);
    closeRoute(both);
    sheet = open<BillListByTypeSheet>(w, one);
    settle(sheet);
    // The count stays at two: the clock has not moved, and loading the two-book sheet left the
    // one-book stamp valid.
    EXPECT_EQ(server->requestsTo(kType).size(), 2u);
}

TEST_F(BillListSheetTest, AMemberFilterKeepsThatMembersBillsAlsoAfterAServerLoad) {
    // The helper makes bills of "A", so the owner is changed by hand for the two bills of "B".
    Bill theirs = withFee(bill(2, "B 的", Bill::TYPE_SPEND, 10, 6), 1);
    theirs.userid = QStringLiteral("B");
    store({withFee(bill(1, "A 的", Bill::TYPE_SPEND, 10, 5), 1), theirs});
    Bill theirsToo = withFee(bill(3, "B 的新", Bill::TYPE_SPEND, 10, 7), 1);
    theirsToo.userid = QStringLiteral("B");
    // The answer deliberately includes the bill of "A", so the sheet has to apply the member
    // filter to what the server sends and not only to its database query.
    const Json all = answer({theirsToo, theirs, withFee(bill(1, "A 的", Bill::TYPE_SPEND, 10, 5), 1)});
    BillListByTransfeeSheet* sheet = nullptr;
    QStringList shownWhenAsked;
    server->replyWith(kFee, [&](const FakeServer::Request&) {
        shownWhenAsked = rows(sheet);
        FakeServer::Reply reply;
        reply.body = QByteArray::fromStdString(all.dump());
        return reply;
    });
    KitWindow w;
    sheet = open<BillListByTransfeeSheet>(w, [] {
        return new BillListByTransfeeSheet(march(), books({kBook}), BookMemberFilter(BookMember("B", kBook)), true);
    });
    settle(sheet);
    EXPECT_EQ(shownWhenAsked, QStringList{"B 的 -10.00 03-06"});
    // The new bill of "B" arrives with the answer and is listed, while the bill of "A" from 5
    // March is left out both before and after the load.
    EXPECT_EQ(rows(sheet), (QStringList{"B 的新 -10.00 03-07", "B 的 -10.00 03-06"}));
    saveShot(w.window(), QStringLiteral("bill_list_sheet_members"));
}

TEST_F(BillListSheetTest, DeletingABillTakesItOutAtOnceAndEditingReloadsFromTheDatabase) {
    store({bill(1, "一", Bill::TYPE_REFUND, 1, 3), bill(2, "二", Bill::TYPE_REFUND, 2, 4)});
    KitWindow w;
    auto* sheet = openRefundSheet(w);
    ASSERT_EQ(rows(sheet), (QStringList{"二 2.00 03-04", "一 1.00 03-03"}));
    EXPECT_TRUE(server->requests().empty()) << "fresh stamp: no request";

    auto& bus = EventBus::eventBus();
    // Neither event may change the list: the first carries a string instead of a bill, the second
    // a bill whose id is not listed.
    bus.sendEvent(QStringLiteral("bill.delete"), QStringLiteral("not a bill"));
    bus.sendEvent(QStringLiteral("bill.delete"), bill(99, "不在表里"));
    pumpEvents(10);  // a short look: the rows stay
    EXPECT_EQ(rows(sheet).size(), 2);
    // The payload may also be an optional bill. This one has the default type, amount and day, not
    // those of the stored refund (2.00 on 4 March), so the row cannot be matched by them.
    bus.sendEvent(QStringLiteral("bill.delete"), std::optional<Bill>(bill(2, "二")));
    (void)waitUntil([&] { return rows(sheet) == QStringList{"一 1.00 03-03"}; });
    // The wait above only gives the rows time to change. Its result is dropped because this
    // comparison prints the actual rows when it fails.
    EXPECT_EQ(rows(sheet), QStringList{"一 1.00 03-03"});

    // The deleted bill is still stored (its deletion not yet sent): an edit
    // elsewhere reloads what the database holds.
    Bill changed = bill(1, "一改", Bill::TYPE_REFUND, 1.5, 3);
    changed.status = Bill::STATUS_CHANGED;
    // Must come before the event, because the sheet reloads from the database and would otherwise
    // read the old remark and amount.
    store({changed});
    bus.sendEvent(QStringLiteral("bill.edit"), changed);
    (void)waitUntil([&] { return rows(sheet) == QStringList{"二 2.00 03-04", "[未同步] 一改 1.50 03-03"}; });
    EXPECT_EQ(rows(sheet), (QStringList{"二 2.00 03-04", "[未同步] 一改 1.50 03-03"}));
    // The stamp is still fresh, so the reload after the edit asks nothing either.
    EXPECT_TRUE(server->requests().empty());
}

// The statistics' refund sheet lists refunds 501 and 502 of bill 11. The
// bill is deleted from its detail (as any list's row opens it): its refunds
// go with it, so both leave the sheet, and account 3 holds what it held
// before the bill, to the cent.
TEST_F(BillListSheetTest, RefundsDeletedWithTheirBillLeaveTheRefundSheet) {
    installDialogReactHook();
    Bill source = bill(11, "原账单", Bill::TYPE_SPEND, 200.37, 2);
    source.assetid = 3;
    // The link is stored on both sides: the bill maps its refunds' ids to their amounts, and each
    // refund names bill 11 in refundsid.
    extraOf(source).refundMap = BillExtra::RefundMap{{501, 71.07}, {502, 28.88}};
    Bill r1 = bill(501, "退一", Bill::TYPE_REFUND, 71.07, 3);
    Bill r2 = bill(502, "退二", Bill::TYPE_REFUND, 28.88, 4);
    // Pointers are used so that the loop changes r1 and r2 themselves before they are stored, not
    // copies.
    for (Bill* r : {&r1, &r2}) {
        r->assetid = 3;
        extraOf(*r).refundsid = 11;
    }
    store({source, r1, r2});
    // 1000.01 before the bill and its refunds.
    ASSERT_TRUE(AssetDao().insertOrReplace(ledger_records::fundsAccount(3, QStringLiteral("A"), 899.59)));
    KitWindow w;
    auto* sheet = openRefundSheet(w);
    ASSERT_EQ(rows(sheet).size(), 2);

    BillItemWidget::openDetail(w.home(), source);
    BillPreviewSheet* detail = nullptr;
    // The detail sheet is looked up again on each try until it exists, and the condition itself
    // keeps the pointer for the deletion below.
    ASSERT_TRUE(waitUntil([&] { return (detail = detail_clicks::sheetOf(w.window(), 11)) != nullptr; }));
    ASSERT_TRUE(detail_clicks::deleteThroughSheet(detail));
    EXPECT_TRUE(waitUntil([&] { return rows(sheet).isEmpty(); })) << rows(sheet).join('|').toStdString();
    // The balance was 1000.01 - 200.37 + 71.07 + 28.88 = 899.59, and the deletion has to undo all
    // three entries. Undoing the spending alone would leave 1099.96.
    EXPECT_DOUBLE_EQ(AssetDao().findById(Json(3))->money, 1000.01);
    saveShot(w.window(), QStringLiteral("bill_list_sheet_refunds_deleted"));
}

TEST_F(BillListSheetTest, DatesCarryTheYearOnlyWhenThePeriodSpansTwoYears) {
    Bill december = bill(1, "跨年", Bill::TYPE_REFUND, 3);
    december.time = secAt(2025, 12, 30);
    store({december});
    DateFilter year;
    year.setYearFilter(2025, false);
    DateFilter range;
    range.setTimeRangeFilter(QDateTime(QDate(2025, 12, 1), QTime(0, 0)), QDateTime(QDate(2026, 1, 31), QTime(0, 0)),
                             false);
    // Without a user the sheets work from the database alone, which the check for no requests at
    // the end confirms.
    AccountManager::onLogout();  // the database only
    // The same bill is listed under both filters. The year 2025 gives "12-30", while the range
    // from December 2025 to January 2026 crosses a year and gives "2025-12-30".
    const std::vector<std::pair<DateFilter, QString>> cases{{year, "跨年 3.00 12-30"},
                                                            {range, "跨年 3.00 2025-12-30"}};
    KitWindow w;
    for (const auto& [filter, expected] : cases) {
        // Signed out the default book is searched for bills without a user.
        Bill own = december;
        own.userid.clear();
        own.bookId = BillDao::DEFAULT_BOOK_ID;
        store({own});
        auto* sheet = open<BillListByTypeSheet>(w, [&] {
            return new BillListByTypeSheet(QStringLiteral("退款"), Bill::TYPE_REFUND, filter,
                                           books({BillDao::DEFAULT_BOOK_ID}), std::nullopt);
        });
        settle(sheet);
        EXPECT_EQ(rows(sheet), QStringList{expected});
        closeRoute(sheet);
    }
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(BillListSheetTest, RefundIncomeAndFlagSheetsListByTheirRuleFromTheDatabaseOnly) {
    // The day is 10 plus the id, so the dates follow the ids: bill 1 falls on 11 March. refundv is
    // the total refunded, to be compared with the bill's money.
    auto refunded = [](qint64 id, const char* remark, double money, double refunds) {
        Bill b = bill(id, remark, Bill::TYPE_SPEND, money, int(10 + id));
        BillExtra extra;
        extra.refundid = 100 + id;
        extra.refundv = refunds;
        b.extra = extra;
        return b;
    };
    auto flagged = [](qint64 id, const char* remark, qint64 flag) {
        Bill b = bill(id, remark, Bill::TYPE_SPEND, 1, int(10 + id));
        b.setFlag(flag);
        return b;
    };
    // Only bill 1 got back more than it cost, 12 against 10. Bill 2 breaks even, bill 3 got half
    // back and bill 4 has no refund data, which covers both sides of the limit.
    store({refunded(1, "退多了", 10, 12), refunded(2, "退平", 10, 10), refunded(3, "退一半", 10, 5),
           bill(4, "没退", Bill::TYPE_SPEND, 10, 14), flagged(5, "不计入", 1), flagged(6, "不计预算", 2),
           flagged(7, "无标记", 0)});
    KitWindow w;
    auto* income = open<BillListByRefundIncome>(w, [] {
        return new BillListByRefundIncome(QStringLiteral("退款收入"), march(), books({kBook}), std::nullopt);
    });
    settle(income);
    // The row shows the surplus, 12 - 10 = +2.00, not the bill's own amount.
    EXPECT_EQ(rows(income), QStringList{"退多了 +2.00 03-11"});
    closeRoute(income);

    auto* flags = open<BillListByBillFlag>(w, [] {
        return new BillListByBillFlag(QStringLiteral("不计入"), QStringLiteral("不计收支或不计预算"), march(),
                                      books({kBook}), std::nullopt);
    });
    settle(flags);
    // Flags 1 and 2 both qualify. Bill 7 with flag 0 and the four bills without a flag set stay
    // out.
    EXPECT_EQ(rows(flags), (QStringList{"不计预算 -1.00 03-16", "不计入 -1.00 03-15"}));
    saveShot(w.window(), QStringLiteral("bill_list_sheet_flags"));
    // The user is signed in and no stamp was saved, so these two sheets would have been free to
    // ask; they simply never do.
    EXPECT_TRUE(server->requests().empty());
}

TEST_F(BillListSheetTest, NothingToListShowsTheEmptyPlaceholderOnceLoaded) {
    BillListByTransfeeSheet* sheet = nullptr;
    // Starts as true so that the check below fails if the handler never ran; only a request that
    // finds no placeholder clears it.
    bool placeholderWhileLoading = true;
    server->replyWith(kFee, [&](const FakeServer::Request&) {
        // Looks for the placeholder while the request is still open, when the database has given
        // no rows but the answer might.
        placeholderWhileLoading = sheet->rowsBox()->findChild<QLabel*>(QStringLiteral("emptyHint")) != nullptr;
        FakeServer::Reply reply;
        reply.body = QByteArray::fromStdString(answer({}).dump());
        return reply;
    });
    KitWindow w(QSize(420, 760));
    sheet = open<BillListByTransfeeSheet>(
        w, [] { return new BillListByTransfeeSheet(march(), books({kBook}), std::nullopt, true); });
    settle(sheet);
    EXPECT_FALSE(placeholderWhileLoading);
    EXPECT_TRUE(rows(sheet).isEmpty());
    auto* placeholder = sheet->rowsBox()->findChild<QLabel*>(QStringLiteral("emptyHint"));
    ASSERT_NE(placeholder, nullptr);
    EXPECT_TRUE(placeholder->isVisible());
    EXPECT_EQ(placeholder->text(), QStringLiteral("暂无数据"));
    saveShot(w.window(), QStringLiteral("bill_list_sheet_empty"));
    // The stamp is written although no bill came back, so opening the sheet again within the
    // interval asks nothing.
    EXPECT_EQ(KV::getUserInt(sheet->refreshKey()), clock.now()) << "an empty answer is still an answer";
}

}  // namespace
