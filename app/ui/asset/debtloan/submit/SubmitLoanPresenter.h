#pragma once

#include "bean/Asset.h"
#include "bean/Bill.h"
#include "core/json.h"
#include "core/sync/answer_store.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <optional>

class SubmitLoanView {
public:
    virtual ~SubmitLoanView() = default;
    // True once the server took the record.
    virtual void onSubmit(bool success) = 0;
};

class SubmitLoanPresenter {
public:
    virtual ~SubmitLoanPresenter() = default;
    virtual QCoro::Task<> submit(Asset record, Json extra, std::optional<Asset> account) = 0;
};

// Sends a new or edited debt record to the server; once it took it, stores
// the answer's record, the first bill the server made for a new record and
// that bill's move of the money account together, then tells the screens.
class SubmitLoanPresenterImpl : public QObject, public SubmitLoanPresenter {
public:
    explicit SubmitLoanPresenterImpl(SubmitLoanView* view) : _view(view) {}

    QCoro::Task<> submit(Asset record, Json extra, std::optional<Asset> account) override;

    // The stored effect of the server's answer, in one transaction: the
    // record, the first bill, and the money account raised by a borrowing
    // (type 6) or lowered by a lending (type 7). The account is read from
    // the table, so its latest balance is moved. The bill goes through the
    // store road of answers: nothing is stored once the claim's user left,
    // nor over a bill acknowledged meanwhile. False, with nothing written,
    // on failure or when the answer is not to be stored.
    static bool storeAnswer(const answer_store::Claim& claim, const Asset& record, const std::optional<Bill>& bill,
                            std::optional<qint64> accountId);

private:
    SubmitLoanView* _view;
};
