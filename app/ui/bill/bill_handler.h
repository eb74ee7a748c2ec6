#pragma once

#include "bean/Asset.h"
#include "bean/Bill.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// What editing and deleting mean for a bill, whichever list or sheet the
// user starts from.
namespace bill_handler {

// The editors a bill opens in. Each starts as a stand-in until the screen
// that owns it fills it in; tests reset to the defaults.
struct EditRoutes {
    // The bill entry screen in edit mode (spending, income, transfers,
    // repayments, reimbursable spending).
    std::function<void(QWidget* from, const Bill& bill)> submitBill;
    // The debt page that edits a borrowing or lending bill.
    std::function<void(QWidget* from, const Bill& bill)> appendDebt;
    // The refund form editing a refund bill, with the bill it refunds when known.
    std::function<void(QWidget* from, const Bill& bill, const std::optional<Bill>& sourceBill)> editRefund;

    static EditRoutes& instance();
    static EditRoutes defaults();
};

// Why the bill, as the ledger holds it, may not be edited: another
// member's bill, debt collection, repayment and interest bills, a
// reimbursed reimbursement bill. None when it may. Asked when an editor
// opens and again when its edit is saved, as the bill may have changed in
// between.
std::optional<QString> editRefusal(const Bill& stored);

// Opens the editor for the bill as the ledger holds it. Refuses, with a
// toast, a bill the ledger no longer holds (which the screens then drop),
// another member's bill, debt collection, repayment and interest bills,
// and a reimbursed reimbursement bill: false then, true otherwise.
bool onEditBill(QWidget* context, const Bill& bill, const std::optional<Bill>& sourceBill = std::nullopt);

// Refuses, with a toast, a bill the ledger no longer holds (which the
// screens then drop) and another member's bill; otherwise asks for
// confirmation (naming the refunds that go with the stored bill) and on
// confirm deletes the bill and then calls callback.
void onDeleteBill(QWidget* context, const Bill& bill, std::function<void()> callback = {});

// A screen acted on a bill the ledger no longer holds: the user is told
// ("该账单已被删除"), and every screen still showing it drops it.
void tellDeletedAlready(const Bill& shown);

// The confirmation text for the bill.
QString deleteMessage(const Bill& bill);

// What a deletion came to, as the ledger decided it.
struct Deletion {
    enum class Outcome {
        Deleted,
        // The stored row was marked deleted before, or is gone: nothing
        // changed.
        AlreadyDeleted,
        // A row could not be read or written: nothing changed.
        Failed,
    };
    Outcome outcome = Outcome::Failed;
    // Every bill marked deleted, the bill itself first, as stored.
    QList<Bill> marked;
    // Bills the deletion changed otherwise (the bill a refund refunded), as
    // stored.
    QList<Bill> detached;
    // The accounts to announce.
    QList<Asset> accounts;
};

// Reads the bill's stored row, marks it deleted and undoes its effect on
// the stored balances, all in one transaction: nothing is written unless
// everything is. Only the id of `bill` counts: a screen's copy may be
// stale, and a row deleted already changes no money again.
Deletion deleteLocally(const Bill& bill);

// The confirmed deletion: a busy indicator while the rows are written,
// then the account events, the synchronisation (not waited for) and one
// "bill.delete" per bill marked, then "bill.edit" per bill detached; for a
// bill deleted already its words and its "bill.delete"; the toast "删除失败"
// instead when it failed. True when this deletion deleted the bill.
bool deleteBill(QWidget* context, const Bill& bill);

}  // namespace bill_handler
