#pragma once

#include "bean/Asset.h"
#include "bean/Bill.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <optional>

// What a reimbursement list tab is shown. `reimbursed` tells the tab's
// list: true for reimbursed bills, false for bills not yet reimbursed.
class IBxView {
public:
    virtual ~IBxView() = default;
    // A list for the tab: `replace` for the local list and the first server
    // page, else a further page to append. None: the server call failed
    // (its toast is already shown).
    virtual void onGetList(bool replace, const std::optional<QList<Bill>>& list, bool fromServer) = 0;
    // The outcome of a reimbursement (`undo` false) or of its undoing.
    virtual void onBaoxiaoDone(bool undo, bool success) = 0;
};

// Loads one tab's lists and reimburses or undoes its selected bills. Every
// result is returned and also handed to the view while the view exists.
class IBxPresenter {
public:
    virtual ~IBxPresenter() = default;

    // The tab's stored bills, newest first.
    virtual QList<Bill> loadLocalList(bool reimbursed) = 0;
    // The first server page (stored in place of the tab's list), or none.
    virtual QCoro::Task<std::optional<QList<Bill>>> refreshFromAPI(bool reimbursed) = 0;
    // The next server page (stored too), or none.
    virtual QCoro::Task<std::optional<QList<Bill>>> loadMoreFromAPI(bool reimbursed) = 0;
    // Reimburses the selection with `total` into the account (none: no
    // account) on the date (none: now). True once server and local copy agree.
    virtual QCoro::Task<bool> doBaoxiao(std::optional<Asset> account, QList<Bill> selection, double total,
                                        std::optional<QDateTime> date) = 0;
    virtual QCoro::Task<bool> unDoBaoxiao(QList<Bill> selection) = 0;
    // Whether the server offered a further page.
    virtual bool hasMore() const = 0;
    // A reimbursement or undo has been asked and not answered yet; another
    // one is refused until it is.
    virtual bool actionUnderWay() const = 0;
};
