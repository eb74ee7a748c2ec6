// The save road of the bill entry screen on a SQLite fixture: the money and
// fee rules to the cent, the balances of new and edited bills, edits saved
// over what was recorded on their bill since the form opened, the refusals
// in their order, the write that lands whole or not at all, and for every
// bill type a save (or the debt pages' helpers) followed by a deletion that
// leaves every account as it was.
#include "bill_detail_fixture.h"

#include "core/Clock.h"
#include "database/CategoryDao.h"
#include "utils/functions.h"
#include "ui/asset/AssetDataHelper.h"
#include "ui/baoxiao/bx_local.h"
#include "ui/baoxiao/bx_rules.h"
#include "ui/bill/submit/bill_save.h"
#include "ui/refund/refund_local.h"


namespace {

class BillSaveTest : public BillDetailTestBase {
protected:
    static Category category(qint64 type) {
        Category c(type == 0 ? QStringLiteral("餐饮") : QStringLiteral("工资"), type);
        c.id = 100 + type;
        c.bookId = kBook;
        c.userid = QStringLiteral("A");
        return c;
    }
    static std::optional<Asset> stored(qint64 id) { return storedAsset(id); }

    static bill_save::SaveInput spend(const QString& money, qint64 accountId, int type = 0) {
        bill_save::SaveInput in;
        in.billType = type;
        in.moneyText = money;
        in.feeText = QStringLiteral("0");
        in.couponText = QStringLiteral("0");
        in.category = category(type == Bill::TYPE_BAOXIAO ? 0 : type);
        in.bookId = kBook;
        in.outAsset = stored(accountId);
        in.time = QDateTime::fromSecsSinceEpoch(secAt(2026, 12, 10));
        return in;
    }
    static bill_save::SaveInput transfer(const QString& money, qint64 from, qint64 to) {
        bill_save::SaveInput in = spend(money, from, Bill::TYPE_TRANSFER);
        in.category.reset();
        in.inAsset = stored(to);
        return in;
    }
    static Bill saved(const bill_save::SaveInput& in) {
        const bill_save::SaveResult r = bill_save::save(in);
        EXPECT_EQ(r.outcome, bill_save::Outcome::Saved) << r.message.toStdString();
        const auto b = storedBill(r.bill.id);
        EXPECT_TRUE(b);
        return b.value_or(r.bill);
    }
    static double fee(const Bill& b) { return b.extra ? b.extra->transfee.value_or(-99) : -99; }

    // The bill as the ledger holds it, less what the entry screen edits: what
    // an edit leaves as it found it (refunds, reimbursement, the accounts of
    // the other road, server fields).
    static Json notEditedByTheForm(Bill b) {
        if (!b.extra) b.extra = BillExtra{};
        Json j = b.toJson();
        for (const char* key : {"remark", "money", "status", "cateid", "category", "time", "updatetime", "bookid",
                                "images", "type", "descinfo"})
            j.erase(key);
        if (Bill::isAllTransfer(b.type)) {
            j.erase("fromid");
            j.erase("targetid");
        } else {
            j.erase("assetid");
        }
        for (const char* key : {"transfee", "curr", "flag"}) j["extra"].erase(key);
        return j;
    }

    // What was recorded on a bill after an entry screen took its copy:
    // given the stored row.
    using Meanwhile = std::function<void(const Bill& stored)>;

    // Accounts 3 and 4 at 1000.00 and nothing else, then the bill recorded,
    // synchronised, on them (as a month answer and the server's account
    // list would leave it): the copy an entry screen opens with. Then what
    // was recorded on the bill after that.
    static Bill copyBefore(const Bill& b, const Meanwhile& meanwhile) {
        EXPECT_TRUE(BillDao().deleteAll().has_value());
        store(account(3, 1000));
        store(account(4, 1000));
        store(b);
        AssetCache cache;
        AssetDataHelper::applyBillEffect(b, cache);
        cache.save();
        meanwhile(*storedBill(b.id));
        return b;
    }
    // The edit saved by a screen that opened with the copy.
    static bill_save::SaveResult saveOver(const Bill& copy, bill_save::SaveInput edit) {
        edit.editBill = copy;
        return bill_save::save(edit);
    }

    // The server's copy of a stored bill with what only the server writes.
    static Bill serverCopyOf(const Bill& stored) {
        Bill copy = stored;
        copy.status = Bill::STATUS_SYNCED;
        copy.userName = QStringLiteral("小A");
        copy.bookName = QStringLiteral("家庭账本");
        copy.packId = 77;
        copy.platform = 120;
        copy.fromact = QStringLiteral("工资卡");
        copy.targetact = QStringLiteral("零钱");
        return copy;
    }

    // Stores what a month answer brings, with the balances the server's
    // account list brings beside it.
    static void monthAnswer(const QList<Bill>& bills, const std::map<qint64, double>& moved = {}) {
        EXPECT_TRUE(BillDao().saveRangeBillList(QStringLiteral("A"), kBook, secAt(2026, 12, 1, 0),
                                                secAt(2026, 12, 31, 23), bills));
        for (const auto& [id, amount] : moved) {
            Asset a = *storedAsset(id);
            a.addMoney(amount);
            store(a);
        }
    }

    // A refund of the stored bill into the account, the way the refund form
    // stores the server's answer (the bill with its refund, and the refund).
    static void refundHere(const Bill& stored, qint64 refundId, double money, qint64 into) {
        Bill source = stored;
        extraOf(source).refundid = refundId;
        extraOf(source).refundv = money;
        Bill refund = bill(refundId, Bill::TYPE_REFUND, money);
        refund.assetid = into;
        extraOf(refund).refundsid = stored.id;
        EXPECT_TRUE(refund_local::applyRefund(answer_store::claimCopies(QStringLiteral("A")), {source, refund},
                                              std::nullopt, storedAsset(into), money, std::nullopt));
    }
};

TEST_F(BillSaveTest, MoneyFeeAndCouponAreExactToTheCent) {
    struct Case {
        const char* name;
        bill_save::SaveInput input;
        double money;
        double transfee;
        double a;  // account 3 after, from 0
        double b;  // account 4 after, from 0
    };
    auto withCoupon = [](bill_save::SaveInput in, const char* c) {
        in.couponText = QString::fromLatin1(c);
        return in;
    };
    auto withFee = [](bill_save::SaveInput in, const char* f) {
        in.feeText = QString::fromLatin1(f);
        return in;
    };
    store(account(3, 0));
    store(account(4, 0));
    const std::vector<Case> cases = {
        {"spending with coupon", withCoupon(spend("100", 3), "5"), 95, -5, -95, 0},
        {"keypad sum", spend("0.1+0.2", 3), 0.3, 0, -0.3, 0},
        {"income", spend("19.99+0.02", 3, Bill::TYPE_INCOME), 20.01, 0, 20.01, 0},
        {"transfer with fee", withFee(transfer("100", 3, 4), "2"), 98, 2, -100, 98},
        {"transfer with coupon", withCoupon(transfer("100", 3, 4), "5"), 95, -5, -95, 100},
        {"fee equal to the total", withFee(transfer("2", 3, 4), "2"), 0, 2, -2, 0},
        // A value typed under another tab never changes the money.
        {"fee under spending", withFee(spend("100", 3), "7"), 100, 0, -100, 0},
        {"coupon under income", withCoupon(spend("100", 3, Bill::TYPE_INCOME), "7"), 100, 0, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(account(3, 0));
        store(account(4, 0));
        const Bill b = saved(c.input);
        EXPECT_EQ(b.money, c.money);
        EXPECT_EQ(fee(b), c.transfee);
        EXPECT_EQ(b.status, Bill::STATUS_CHANGED);
        EXPECT_EQ(balance(3), c.a);
        EXPECT_EQ(balance(4), c.b);
    }
}

TEST_F(BillSaveTest, TheStoredBillCarriesTheScreensChoices) {
    FakeClock clock(secAt(2026, 12, 11) * 1000LL);
    store(account(3, 10));
    store(account(4, 0));
    bill_save::SaveInput in = spend("12.5", 3, Bill::TYPE_BAOXIAO);
    in.remark = QStringLiteral("  午饭 ");
    in.flag = 3;
    in.bookId = 99;  // the category's book wins for spending
    const Bill b = saved(in);
    EXPECT_EQ(b.userid, QStringLiteral("A"));
    EXPECT_EQ(b.type, Bill::TYPE_BAOXIAO);
    EXPECT_EQ(b.bookId, kBook);
    EXPECT_EQ(b.cateid, 100);
    EXPECT_EQ(b.remark, QStringLiteral("午饭"));
    EXPECT_EQ(b.time, secAt(2026, 12, 10));
    EXPECT_EQ(b.createtime, secAt(2026, 12, 11));
    EXPECT_EQ(b.assetid, 3);
    EXPECT_EQ(b.descinfo, QStringLiteral("Account 3"));
    ASSERT_TRUE(b.extra);
    EXPECT_EQ(b.extra->flag, 3);

    in = transfer("50", 3, 4);
    in.remark = QStringLiteral("   ");
    const Bill t = saved(in);
    EXPECT_EQ(t.type, Bill::TYPE_TRANSFER);
    EXPECT_EQ(t.bookId, kBook);
    EXPECT_FALSE(t.remark);
    EXPECT_EQ(t.fromid, 3);
    EXPECT_EQ(t.targetid, 4);
    EXPECT_EQ(t.descinfo, QStringLiteral("Account 3->Account 4"));
}

// A category of the signed-out set that A's sync exchanged for A's server
// category: A's bills saved under it file under A's category; anybody
// else's (another user, nobody signed in) keep the device's category.
TEST_F(BillSaveTest, ACategoryIdGoesThroughTheSignedInUsersExchange) {
    Category starter(QStringLiteral("旅行"), 0);
    starter.id = functions::generateIdWith(1765000000000, 3);
    starter.bookId = -1;
    starter.userid = QStringLiteral("u10001");
    Category theirs = starter;
    theirs.id = 900;
    theirs.userid = QStringLiteral("A");
    const CategoryDao categories;
    ASSERT_TRUE(categories.saveAll({starter}));
    ASSERT_EQ(categories.refileUnsentBills(*starter.id, theirs, QStringLiteral("A")), std::optional<int>(0));
    const struct {
        const char* signedIn;  // "" for nobody
        qint64 cateid;
    } cases[] = {{"A", 900}, {"B", *starter.id}, {"", *starter.id}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signedIn);
        AccountManager::resetForTests();
        if (*c.signedIn) loginAs(QString::fromLatin1(c.signedIn));
        bill_save::SaveInput in = spend("20", 3);
        in.outAsset.reset();
        in.category = starter;
        in.bookId = -1;
        const Bill b = saved(in);
        EXPECT_EQ(b.cateid, c.cateid);
        EXPECT_EQ(b.bookId, -1);
        const auto stored = BillDao().findById(b.id, true);
        ASSERT_TRUE(stored && stored->category);
        EXPECT_EQ(stored->category->id, c.cateid);
        EXPECT_EQ(stored->category->name, QStringLiteral("旅行"));
    }
}

TEST_F(BillSaveTest, EditsMoveBalancesByTheDifference) {
    store(account(3, 1000));
    store(account(4, 1000));
    // 50 -> 80 on one account: -30 net, whether or not the account was picked again.
    Bill b = saved(spend("50", 3));
    EXPECT_EQ(balance(3), 950);
    bill_save::SaveInput edit = spend("80", 3);
    edit.editBill = b;
    b = saved(edit);
    EXPECT_EQ(balance(3), 920);
    EXPECT_EQ(storedBill(b.id)->money, 80);

    // Moved to another account: the old one gets its money back.
    edit = spend("80", 4);
    edit.editBill = b;
    b = saved(edit);
    EXPECT_EQ(balance(3), 1000);
    EXPECT_EQ(balance(4), 920);

    // Spending switched to reimbursable spending and back.
    edit = spend("80", 4, Bill::TYPE_BAOXIAO);
    edit.editBill = b;
    b = saved(edit);
    EXPECT_EQ(b.type, Bill::TYPE_BAOXIAO);
    EXPECT_EQ(balance(4), 920);

    // A transfer changed only in amount adjusts both sides by the difference.
    Bill t = saved(transfer("100", 3, 4));
    EXPECT_EQ(balance(3), 900);
    EXPECT_EQ(balance(4), 1020);
    bill_save::SaveInput tEdit = transfer("130", 3, 4);
    tEdit.feeText = QStringLiteral("1");
    tEdit.billType = Bill::TYPE_TRANSFER;
    tEdit.editBill = t;
    t = saved(tEdit);
    EXPECT_EQ(balance(3), 870);
    EXPECT_EQ(balance(4), 1049);
}

// The entry screen opened on a bill that was deleted meanwhile (from a
// detail window left open, or by a sync): its save is refused in words and
// writes nothing, neither a charge nor the bill brought back unsent; the
// same once the server confirmed the deletion and the row is gone.
TEST_F(BillSaveTest, AnEditSavedOverADeletedBillIsRefusedAndChargesNothing) {
    store(account(3, 1000));
    store(account(4, 200));
    const Bill spent = saved(spend("50.37", 3));
    const Bill moved = saved(transfer("80", 3, 4));
    ASSERT_DOUBLE_EQ(balance(3), 869.63);
    for (const Bill& b : {spent, moved}) ASSERT_TRUE(bill_handler::deleteBill(nullptr, b));
    ASSERT_DOUBLE_EQ(balance(3), 1000);
    ASSERT_DOUBLE_EQ(balance(4), 200);

    bill_save::SaveInput editSpend = spend("60", 3);
    editSpend.editBill = spent;
    bill_save::SaveInput editTransfer = transfer("90", 4, 3);
    editTransfer.editBill = moved;
    auto expectRefused = [&](const char* when) {
        SCOPED_TRACE(when);
        for (const bill_save::SaveInput& edit : {editSpend, editTransfer}) {
            const bill_save::SaveResult r = bill_save::save(edit);
            EXPECT_EQ(r.outcome, bill_save::Outcome::Refused);
            EXPECT_EQ(r.message, QStringLiteral("该账单已被删除"));
            EXPECT_TRUE(r.changed.isEmpty());
        }
        EXPECT_DOUBLE_EQ(balance(3), 1000);
        EXPECT_DOUBLE_EQ(balance(4), 200);
        EXPECT_TRUE(BillDao().listUnSync(QStringLiteral("A")).size() <= 2);
        for (const Bill& b : BillDao().listUnSync(QStringLiteral("A")))
            EXPECT_EQ(b.status, Bill::STATUS_DELETED) << "bill " << b.id << " came back";
    };
    expectRefused("marked deleted");
    ASSERT_TRUE(BillDao().saveSyncResult(SyncDataSet::fromJson(Json{{"del_ids", {spent.id, moved.id}}})));
    expectRefused("gone");
    EXPECT_FALSE(storedBill(spent.id));
    EXPECT_FALSE(storedBill(moved.id));
}

// An edit saved from a form opened before something else was recorded on
// its bill (here, or by another device through a month answer): the save
// writes what the form edits over the stored row and keeps everything else
// as stored; the balances move once, by the difference from the stored
// bill; and the refunds keep their link, so deleting the bill later (from
// the screen's old copy even) takes them back too. Every account starts at
// 1000.00 before the bill.
TEST_F(BillSaveTest, AnEditKeepsWhatWasRecordedOnItsBillSinceTheFormOpened) {
    Bill spending = bill(11, Bill::TYPE_SPEND, 100);
    spending.assetid = 3;
    spending.cateid = 100;
    Bill moved = bill(12, Bill::TYPE_TRANSFER, 100);
    moved.fromid = 3;
    moved.targetid = 4;
    auto refundedElsewhere = [](const Bill& stored) {
        Bill copy = serverCopyOf(stored);
        extraOf(copy).refundMap = BillExtra::RefundMap{{501, 30}, {502, 20.55}};
        Bill r1 = bill(501, Bill::TYPE_REFUND, 30);
        r1.assetid = 3;
        Bill r2 = bill(502, Bill::TYPE_REFUND, 20.55);
        r2.assetid = 4;
        for (Bill* r : {&r1, &r2}) extraOf(*r).refundsid = stored.id;
        monthAnswer({copy, r1, r2}, {{3, 30}, {4, 20.55}});
    };
    auto withCoupon = [](bill_save::SaveInput in) {
        in.couponText = QStringLiteral("0.5");
        return in;
    };
    store(account(3, 1000));
    store(account(4, 1000));
    struct Case {
        const char* name;
        Bill bill;
        Meanwhile meanwhile;
        bill_save::SaveInput edit;
        double money, a3, a4;  // after the save
    };
    const std::vector<Case> cases = {
        {"refunded here, amount edited", spending, [](const Bill& s) { refundHere(s, 501, 50, 3); },
         spend("120", 3), 120, 930, 1000},
        {"refunded here, moved to another account", spending, [](const Bill& s) { refundHere(s, 501, 50, 3); },
         spend("120", 4), 120, 1050, 880},
        {"refunded on another device", spending, refundedElsewhere, withCoupon(spend("120.5", 3)), 120, 910, 1020.55},
        {"amount changed on another device", spending,
         [](const Bill& s) {
             Bill copy = serverCopyOf(s);
             copy.money = 90;
             monthAnswer({copy}, {{3, 10}});
         },
         spend("120", 3), 120, 880, 1000},
        {"transfer copied by a month answer", moved, [](const Bill& s) { monthAnswer({serverCopyOf(s)}); },
         transfer("130", 3, 4), 130, 870, 1130},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bill formCopy = copyBefore(c.bill, c.meanwhile);
        const Bill before = *storedBill(formCopy.id);
        const bill_save::SaveResult r = saveOver(formCopy, c.edit);
        ASSERT_EQ(r.outcome, bill_save::Outcome::Saved) << r.message.toStdString();
        const Bill after = *storedBill(formCopy.id);
        EXPECT_EQ(after.money, c.money);
        EXPECT_EQ(after.status, Bill::STATUS_CHANGED);
        EXPECT_EQ(notEditedByTheForm(after), notEditedByTheForm(before));
        EXPECT_EQ(notEditedByTheForm(r.bill), notEditedByTheForm(after)) << "the screens hear of the stored bill";
        EXPECT_DOUBLE_EQ(balance(3), c.a3);
        EXPECT_DOUBLE_EQ(balance(4), c.a4);

        ASSERT_EQ(bill_handler::deleteLocally(formCopy).outcome, bill_handler::Deletion::Outcome::Deleted);
        EXPECT_DOUBLE_EQ(balance(3), 1000);
        EXPECT_DOUBLE_EQ(balance(4), 1000);
        for (qint64 refund : before.extra ? before.extra->getRefundBillIds() : QList<qint64>{})
            EXPECT_EQ(storedBill(refund)->status, Bill::STATUS_DELETED) << "refund " << refund;
    }
}

// What refuses an edit is read from the stored row, not the form's copy:
// a bill reimbursed (here, or on another device) since the form opened, a
// bill refunded since then made reimbursable, a bill deleted since. The
// save writes nothing and moves no money.
TEST_F(BillSaveTest, AnEditOfABillReimbursedRefundedOrDeletedSinceTheFormOpenedIsRefused) {
    Bill reimbursable = bill(21, Bill::TYPE_BAOXIAO, 80);
    reimbursable.assetid = 3;
    Bill spending = bill(11, Bill::TYPE_SPEND, 100);
    spending.assetid = 3;
    store(account(3, 1000));
    store(account(4, 1000));
    struct Case {
        const char* name;
        Bill bill;
        Meanwhile meanwhile;
        bill_save::SaveInput edit;
        QString message;
    };
    const std::vector<Case> cases = {
        {"reimbursed here", reimbursable,
         [](const Bill& s) {
             EXPECT_TRUE(bx_local::applyBaoxiao(answer_store::claimCopies(QStringLiteral("A")), storedAsset(3),
                                                bx_rules::shareOut({s}, 80), 80, std::nullopt));
         },
         spend("90", 3, Bill::TYPE_BAOXIAO), QStringLiteral("已报销账单，暂时不支持修改")},
        {"reimbursed on another device, switched to spending", reimbursable,
         [](const Bill& s) {
             Bill copy = serverCopyOf(s);
             const Asset into = *storedAsset(4);
             copy.markBaoxiao(&into, std::nullopt, 80);
             monthAnswer({copy}, {{4, 80}});
         },
         spend("80", 3), QStringLiteral("已报销账单，暂时不支持修改")},
        {"refunded, made reimbursable", spending, [](const Bill& s) { refundHere(s, 501, 50, 3); },
         spend("100", 3, Bill::TYPE_BAOXIAO), QStringLiteral("已退款的账单，不能标记为报销")},
        {"deleted", spending,
         [](const Bill& s) {
             EXPECT_EQ(bill_handler::deleteLocally(s).outcome, bill_handler::Deletion::Outcome::Deleted);
         },
         spend("120", 3), QStringLiteral("该账单已被删除")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bill formCopy = copyBefore(c.bill, c.meanwhile);
        const Json before = storedBill(formCopy.id)->toDbJson();
        const double a3 = balance(3);
        const double a4 = balance(4);
        const bill_save::SaveResult r = saveOver(formCopy, c.edit);
        EXPECT_EQ(r.outcome, bill_save::Outcome::Refused);
        EXPECT_EQ(r.message, c.message);
        EXPECT_TRUE(r.changed.isEmpty());
        EXPECT_EQ(storedBill(formCopy.id)->toDbJson(), before);
        EXPECT_DOUBLE_EQ(balance(3), a3);
        EXPECT_DOUBLE_EQ(balance(4), a4);
    }
}

TEST_F(BillSaveTest, ANewRepaymentMovesTheCardsLastPaymentTimeAndAnEditDoesNot) {
    store(account(3, 1000));
    Asset card = account(5, -800);
    card.type = Asset::TYPE_CREDIT;
    card.lastPayTime = secAt(2026, 11, 1);
    store(card);
    bill_save::SaveInput in = transfer("300", 3, 5);
    in.creditRepay = true;
    Bill repay = saved(in);
    EXPECT_EQ(repay.type, Bill::TYPE_REPAY);
    EXPECT_EQ(storedAsset(5)->lastPayTime, secAt(2026, 12, 10));
    EXPECT_EQ(balance(5), -500);

    in = transfer("300", 3, 5);
    in.billType = Bill::TYPE_REPAY;
    in.creditRepay = true;
    in.editBill = repay;
    in.time = QDateTime::fromSecsSinceEpoch(secAt(2026, 12, 20));
    repay = saved(in);
    EXPECT_EQ(storedAsset(5)->lastPayTime, secAt(2026, 12, 10)) << "an edit leaves the payment time";

    // The repayment switch turned off: the edited repayment becomes a transfer.
    in.editBill = repay;
    in.creditRepay = false;
    EXPECT_EQ(saved(in).type, Bill::TYPE_TRANSFER);
    EXPECT_EQ(balance(5), -500);
    EXPECT_EQ(balance(3), 700);
}

TEST_F(BillSaveTest, RefusalsComeInOrderAndWriteNothing) {
    store(account(3, 10));
    store(account(4, 10));
    struct Case {
        const char* name;
        bill_save::SaveInput input;
        QString message;
        bool red;
    };
    auto change = [](bill_save::SaveInput in, const std::function<void(bill_save::SaveInput&)>& f) {
        f(in);
        return in;
    };
    const std::vector<Case> cases = {
        {"no amount", change(spend("0", 3), [](auto& in) { in.category.reset(); }), "请输入金额", true},
        {"no transfer amount", change(transfer("0+0", 3, 3), [](auto&) {}), "请输入转出金额", true},
        {"no repayment amount", change(transfer("", 3, 4), [](auto& in) { in.billType = 3; }), "请输入转出金额",
         true},
        {"other type", change(spend("5", 3), [](auto& in) { in.billType = 4; }), "不支持的账单类型", true},
        {"no category", change(spend("5", 3), [](auto& in) {
             in.category.reset();
             in.couponText = QStringLiteral("9");
         }),
         "请选择一个分类", true},
        {"no from account", change(transfer("5", 3, 3), [](auto& in) { in.outAsset.reset(); }), "请选择转出账户",
         false},
        {"no to account", change(transfer("5", 3, 3), [](auto& in) { in.inAsset.reset(); }), "请选择转入账户",
         false},
        {"same accounts", change(transfer("5", 3, 3), [](auto& in) { in.feeText = QStringLiteral("9"); }),
         "转入和转出资产不能相同", false},
        {"fee above total", change(transfer("5", 3, 4), [](auto& in) { in.feeText = QStringLiteral("5.01"); }),
         "手续费不能大于转出总金额", false},
        {"coupon above total", change(spend("5", 3), [](auto& in) { in.couponText = QStringLiteral("5+0.01"); }),
         "优惠金额不能大于总金额", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bill_save::SaveResult r = bill_save::save(c.input);
        EXPECT_EQ(r.outcome, bill_save::Outcome::Refused);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(r.red, c.red);
    }
    EXPECT_TRUE(BillDao().listUnSync(QStringLiteral("A")).isEmpty());
    EXPECT_EQ(balance(3), 10);
    EXPECT_EQ(balance(4), 10);

    // An account in another currency without converted amounts asks for them.
    Asset dollars = account(6, 10);
    dollars.currency = QStringLiteral("USD");
    store(dollars);
    const bill_save::SaveResult r = bill_save::save(spend("5", 6));
    EXPECT_EQ(r.outcome, bill_save::Outcome::NeedsConversion);
    EXPECT_EQ(r.currency, QStringLiteral("USD"));
}

// A screen's book, account, category and pictures are its sign-in's: once
// that sign-in ended (signed out, someone else or the same user signed in
// again, or a sign-in from the signed-out stretch it was opened in) the
// save is refused in words and nothing is stored, for anybody.
TEST_F(BillSaveTest, AScreenOfASignInThatEndedSavesNothing) {
    struct Case {
        const char* name;
        bool openedSignedOut;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"signed out", false, [] { AccountManager::onLogout(); }},
        {"another user signed in", false, [] {
             AccountManager::onLogout();
             loginAs(QStringLiteral("B"));
         }},
        {"the same user signed in again", false, [] {
             AccountManager::onLogout();
             loginAs(QStringLiteral("A"));
         }},
        {"signed in after a signed-out stretch", true, [] { loginAs(QStringLiteral("B")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(BillDao().deleteAll().has_value());
        store(account(501, 100));
        AccountManager::onLogout();
        if (!c.openedSignedOut) loginAs(QStringLiteral("A"));
        bill_save::SaveInput in = spend("12", 501);
        in.images = QStringList{QStringLiteral("A-picture-key")};
        c.change();
        const bill_save::SaveResult r = bill_save::save(in);
        EXPECT_EQ(r.outcome, bill_save::Outcome::Refused);
        EXPECT_EQ(r.message, QStringLiteral("登录状态已改变，本页的内容没有保存"));
        for (const char* user : {"", "A", "B"})
            EXPECT_TRUE(BillDao().listUnSync(QString::fromLatin1(user)).isEmpty()) << user;
        EXPECT_EQ(balance(501), 100);
    }
    // Within its sign-in the same screen saves.
    loginAs(QStringLiteral("A"));
    bill_save::SaveInput in = spend("12", 501);
    EXPECT_EQ(bill_save::save(in).outcome, bill_save::Outcome::Saved);
}

TEST_F(BillSaveTest, AFailedBalanceWriteStoresNeitherTheBillNorAnyBalance) {
    store(account(3, 10));
    store(account(4, 200));
    const QString trigger = refuseWritesOf(4);
    const bill_save::SaveResult r = bill_save::save(transfer("100", 3, 4));
    EXPECT_EQ(r.outcome, bill_save::Outcome::Failed);
    EXPECT_TRUE(BillDao().listUnSync(QStringLiteral("A")).isEmpty());
    EXPECT_EQ(balance(3), 10);
    EXPECT_EQ(balance(4), 200);
    allowWrites(trigger);
}

// Every bill type put on the accounts the way the application does it, then
// deleted: every balance, principal and repaid total is back where it was.
TEST_F(BillSaveTest, DeletingUndoesEveryBillTypeExactly) {
    const QString base = UserApiConfigs::getBaseCurrency();
    struct Snapshot {
        double money;
        double principal;
        double repaid;
        bool operator==(const Snapshot&) const = default;
    };
    auto snapshot = [] {
        std::map<qint64, Snapshot> out;
        for (const Asset& a : AssetDao().listAllAssets(QStringLiteral("A"), -1, true))
            out[a.assetId] = {a.money, a.loanInfo ? a.loanInfo->money.value_or(0) : 0,
                              a.loanInfo ? a.loanInfo->totalpay.value_or(0) : 0};
        return out;
    };
    // Debt bills go through the helpers the debt pages call.
    auto debtBill = [](qint64 type, double money, qint64 recordId, qint64 accountId, double interest = 0) {
        Asset record = *storedAsset(recordId);
        Asset acc = *storedAsset(accountId);
        Bill b = Bill::newInstance(QStringLiteral("A"), type, std::nullopt, money, secAt(2026, 12, 9), std::nullopt);
        b.bookId = kBook;
        b.setDebtCurrentAsset(&record);
        b.setDebtAboutAsset(&acc);
        AssetDataHelper::handleDebtCurrentAssetData(type, money, &record, 0);
        AssetDataHelper::handleDebtBillDesc(b, &record, &acc);
        AssetDataHelper::handleDebtAboutAssetData(type, money, interest, &acc, nullptr, 0);
        EXPECT_TRUE(AssetDao().update(record));
        store(b);
        return b;
    };
    auto effectBill = [](qint64 type, double money, qint64 accountId) {
        Bill b = Bill::newInstance(QStringLiteral("A"), type, std::nullopt, money, secAt(2026, 12, 9), std::nullopt);
        b.bookId = kBook;
        b.assetid = accountId;
        store(b);
        AssetCache cache;
        AssetDataHelper::applyBillEffect(b, cache);
        cache.save();
        return b;
    };
    auto reimbursed = [this](std::optional<qint64> into, double share) {
        const Bill b = saved(spend("50", 3, Bill::TYPE_BAOXIAO));
        const std::optional<Asset> account = into ? storedAsset(*into) : std::nullopt;
        EXPECT_TRUE(bx_local::applyBaoxiao(answer_store::claimCopies(QStringLiteral("A")), account,
                                           bx_rules::shareOut({b}, share), share, std::nullopt));
        return *storedBill(b.id);
    };
    // A refund of `money` (in the refunded bill's currency) into `into`,
    // converted as `curr` says, the way the refund page stores it; answers
    // the refund bill, or with `source` the bill refunded (spent from
    // `from`, stored earlier, so only the refund's own effect is undone when
    // the refund goes).
    std::optional<CurrencyExtra> dollarsToBase = CurrencyExtra{};
    dollarsToBase->ss = QStringLiteral("USD");
    dollarsToBase->sv = 10;
    dollarsToBase->ts = base;
    dollarsToBase->tv = 72.35;
    dollarsToBase->bs = base;
    dollarsToBase->bv = 72.35;
    qint64 nextRefund = 60;
    auto addRefund = [&](Bill source, std::optional<qint64> into, double money,
                         const std::optional<CurrencyExtra>& curr) {
        Bill refund = bill(nextRefund++, Bill::TYPE_REFUND, money);
        refund.assetid = into.value_or(-1);
        extraOf(refund).refundsid = source.id;
        extraOf(refund).curr = curr;
        BillExtra& e = extraOf(source);
        if (e.refundid > 0) {
            // A second refund turns the single record into the map.
            e.refundMap = BillExtra::RefundMap{{e.refundid, e.refundv.value_or(0)}};
            e.refundid = -1;
            e.refundv = 0.0;
        }
        if (e.refundMap)
            e.refundMap->emplace_back(refund.id, money);
        else {
            e.refundid = refund.id;
            e.refundv = money;
        }
        const std::optional<Asset> account = into ? storedAsset(*into) : std::nullopt;
        EXPECT_TRUE(refund_local::applyRefund(answer_store::claimCopies(QStringLiteral("A")), {source, refund},
                                              std::nullopt, account, money, curr));
        return *storedBill(source.id);
    };
    auto refunded = [&](qint64 from, std::optional<qint64> into, double money,
                        const std::optional<CurrencyExtra>& curr, bool answerSource) {
        Bill source = bill(50, Bill::TYPE_SPEND, 80);
        source.assetid = from;
        if (answerSource) {
            // Spent through the balances, so deleting it must give that back too.
            AssetCache cache;
            AssetDataHelper::applyBillEffect(source, cache);
            cache.save();
        }
        store(source);
        const Bill withRefund = addRefund(source, into, money, curr);
        return answerSource ? withRefund : *storedBill(withRefund.extra->refundid);
    };
    using Apply = std::function<Bill()>;
    const std::vector<std::pair<const char*, Apply>> cases = {
        {"spending", [&] {
             auto in = spend("100", 3);
             in.couponText = QStringLiteral("5");
             return saved(in);
         }},
        {"income", [&] { return saved(spend("0.1+0.2", 3, Bill::TYPE_INCOME)); }},
        {"transfer with fee", [&] {
             auto in = transfer("100", 3, 4);
             in.feeText = QStringLiteral("2");
             return saved(in);
         }},
        {"transfer with coupon", [&] {
             auto in = transfer("100", 3, 4);
             in.couponText = QStringLiteral("5");
             return saved(in);
         }},
        {"converted transfer", [&] {
             auto in = transfer("100", 8, 4);
             CurrencyValues v;
             v.srcSymbol = QStringLiteral("USD");
             v.srcValue = 100;
             v.targetSymbol = base;
             v.targetValue = 723.51;
             v.baseSymbol = base;
             v.baseValue = 723.51;
             in.currency = v;
             return saved(in);
         }},
        {"repayment", [&] {
             auto in = transfer("300", 3, 4);
             in.creditRepay = true;
             return saved(in);
         }},
        {"reimbursable", [&] { return saved(spend("60", 3, Bill::TYPE_BAOXIAO)); }},
        {"reimbursed into another account", [&] { return reimbursed(4, 40); }},
        {"reimbursed into the paying account", [&] { return reimbursed(3, 40); }},
        {"reimbursed without an account", [&] { return reimbursed(std::nullopt, 40); }},
        {"debt collection", [&] { return debtBill(Bill::TYPE_DEBT_COLLECT, 300, 6, 3); }},
        {"borrowing", [&] { return debtBill(Bill::TYPE_BORROW_IN, 1000, 5, 3); }},
        {"lending", [&] { return debtBill(Bill::TYPE_LEND_OUT, 250.5, 6, 3); }},
        {"repayment clamped at zero", [&] { return debtBill(Bill::TYPE_DEBT_REPAY, 600, 5, 3); }},
        {"interest expense", [&] { return effectBill(Bill::TYPE_INTEREST_EXPENSE, 12, 3); }},
        {"interest income", [&] { return effectBill(Bill::TYPE_INTEREST_INCOME, 7.3, 3); }},
        {"refund", [&] { return refunded(3, 4, 30, std::nullopt, false); }},
        {"converted refund", [&] { return refunded(8, 3, 10, dollarsToBase, false); }},
        {"bill with a refund", [&] { return refunded(3, 4, 30, std::nullopt, true); }},
        {"bill with a converted refund", [&] { return refunded(8, 3, 10, dollarsToBase, true); }},
        {"bill with a refund without an account",
         [&] { return refunded(3, std::nullopt, 30, std::nullopt, true); }},
        {"bill with two refunds, one converted", [&] {
             const Bill source = refunded(8, 3, 4, dollarsToBase, true);
             return addRefund(source, 8, 6, std::nullopt);
         }},
    };
    for (const auto& [name, apply] : cases) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(BillDao().deleteAll().has_value());
        ASSERT_TRUE(AssetDao().deleteAll().has_value());
        store(account(3, 1000.05));
        store(account(4, -20));
        store(debt(5, Asset::STYPE_BORROWED, -500, -500, 0));
        store(debt(6, Asset::STYPE_LENT, 700, 1000, 300));
        Asset dollars = account(8, 100);
        dollars.currency = QStringLiteral("USD");
        store(dollars);
        const auto before = snapshot();
        const Bill b = apply();
        EXPECT_NE(snapshot(), before) << "the bill changed nothing";
        ASSERT_EQ(bill_handler::deleteLocally(b).outcome, bill_handler::Deletion::Outcome::Deleted);
        const auto after = snapshot();
        for (const auto& [id, s] : before) {
            EXPECT_EQ(after.at(id).money, s.money) << "account " << id;
            EXPECT_EQ(after.at(id).principal, s.principal) << "account " << id;
            EXPECT_EQ(after.at(id).repaid, s.repaid) << "account " << id;
        }
    }
}

}  // namespace
