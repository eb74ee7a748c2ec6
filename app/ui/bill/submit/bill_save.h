#pragma once

#include "account/SignInScope.h"
#include "bean/Asset.h"
#include "bean/Bill.h"
#include "bean/Category.h"
#include "bean/CurrencyValues.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

// The save road of the bill entry screen without the screen: it checks what
// was typed, builds the bill, and writes it together with every account it
// touches in one transaction. The screen gathers the input from its holders
// and shows what comes back.
namespace bill_save {

struct SaveInput {
    // The sign-in the screen was opened in: its book, accounts, category
    // and pictures are that sign-in's, so nothing is saved after it ended.
    SignInScope signIn;
    // The screen's bill type: 0, 1, 5 on the category tabs, 2 (or 3 for an
    // edited repayment) on the transfer tab.
    int billType = 0;
    // Keypad expressions of the amount, the fee and the coupon.
    QString moneyText;
    QString feeText;
    QString couponText;
    // The category chosen for the book and the type's category kind.
    std::optional<Category> category;
    // The book chosen on the screen.
    qint64 bookId = -1;
    // The account (spending, income) or the "from" account, and the "to"
    // account of a transfer.
    std::optional<Asset> outAsset;
    std::optional<Asset> inAsset;
    // The screen's copy of an edited bill: only its id counts, the bill is
    // read from the ledger when the edit is saved.
    std::optional<Bill> editBill;
    // The transfer pays off a credit card.
    bool creditRepay = false;
    // None means now.
    QDateTime time;
    qint64 flag = 0;
    QString remark;
    std::optional<CurrencyValues> currency;
    // Files of the bill's images; none keeps what an edited bill had.
    std::optional<QStringList> images;
};

enum class Outcome {
    Saved,
    // The input was refused: `message` in a red or a plain toast.
    Refused,
    // Converted amounts are missing: the conversion must be asked for
    // `currency` (the account's, or none without an account).
    NeedsConversion,
    // The database refused a write; nothing was stored (`diskFull` tells
    // whether for want of space).
    Failed,
};

struct SaveResult {
    Outcome outcome = Outcome::Failed;
    // Failed: the disk was full.
    bool diskFull = false;
    QString message;
    bool red = false;
    std::optional<QString> currency;
    // The stored bill and the accounts written with it, in order.
    Bill bill;
    QList<Asset> changed;
};

// The fee (positive) or coupon (negative) that counts for the bill type: a
// fee only for transfers and repayments, a coupon for every type but
// income; 0 for none.
double getFeeOrCoupon(int billType, const QString& feeText, const QString& couponText);

// Runs the whole road: refusals in their order first, a screen whose
// sign-in has ended before any other (nothing is written then), then the
// bill and its balances in one transaction. An edit writes the fields the
// screen edits over the bill as the ledger holds it then, so what was
// recorded on it after the screen took `editBill` (a refund, a server
// copy) stays; it is refused there when the ledger no longer holds the bill
// (deleted meanwhile) or holds it reimbursed, and when a refunded bill
// would become reimbursable.
SaveResult save(const SaveInput& input);

}  // namespace bill_save
