#pragma once

#include "bean/Asset.h"
#include "bean/Bill.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class PayDebtView {
public:
    virtual ~PayDebtView() = default;
    // True when the bills were stored and the upload succeeded.
    virtual void onFinished(bool success) = 0;
};

class PayDebtPresenter {
public:
    virtual ~PayDebtPresenter() = default;
    virtual QCoro::Task<> savePayBill(Asset record, std::optional<Asset> account, double amount, double interest,
                                      qint64 type, QString remark, qint64 timeSec,
                                      std::optional<QStringList> images) = 0;
};

// Stores a repayment (type 9) or collection (type 4) and its interest bill
// (type 10 or 11, one second later) with their effect on the debt record
// and the money account in one transaction, then uploads them. Once stored,
// another save only uploads the same bills again.
class PayDebtPresenterImpl : public QObject, public PayDebtPresenter {
public:
    explicit PayDebtPresenterImpl(PayDebtView* view) : _view(view) {}

    QCoro::Task<> savePayBill(Asset record, std::optional<Asset> account, double amount, double interest,
                              qint64 type, QString remark, qint64 timeSec,
                              std::optional<QStringList> images) override;

    // The interest bill of a repayment (type 9 gives 10) or collection
    // (type 4 gives 11), at the given time plus one second.
    static Bill _buildLiXiBill(qint64 payType, const Asset& record, const std::optional<Asset>& account,
                               double interest, qint64 timeSec, const std::optional<QStringList>& images,
                               const QString& remark);

    // The bills as stored by this presenter; empty before.
    const QList<Bill>& storedBills() const { return _stored; }

private:
    PayDebtView* _view;
    QList<Bill> _stored;
    std::optional<Asset> _storedRecord;
};
