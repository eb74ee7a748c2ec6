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

// Opens the editor for the bill's type. Refuses, with a toast, another
// member's bill, debt collection, repayment and interest bills, and a
// reimbursed reimbursement bill: false then, true otherwise.
bool onEditBill(QWidget* context, const Bill& bill, const std::optional<Bill>& sourceBill = std::nullopt);

// Refuses another member's bill with a toast; otherwise asks for
// confirmation (naming the refunds that go with the bill) and on confirm
// deletes the bill and then calls callback.
void onDeleteBill(QWidget* context, const Bill& bill, std::function<void()> callback = {});

// The confirmation text for the bill.
QString deleteMessage(const Bill& bill);

// Marks the bill deleted and undoes its effect on the stored balances in
// one transaction: nothing is written unless everything is. The accounts
// to announce, or nothing when the deletion failed.
std::optional<QList<Asset>> deleteLocally(const Bill& bill);

// The confirmed deletion: a busy indicator while the rows are written,
// then the account events, the synchronisation (not waited for) and
// "bill.delete"; the toast "删除失败" instead when it failed.
bool deleteBill(QWidget* context, const Bill& bill);

}  // namespace bill_handler
