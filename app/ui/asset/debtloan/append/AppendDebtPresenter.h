#pragma once

#include "bean/Asset.h"
#include "bean/Bill.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class AppendDebtView {
public:
    virtual ~AppendDebtView() = default;
    // True when the bill was stored and the upload succeeded.
    virtual void onFinished(bool success) = 0;
};

class AppendDebtPresenter {
public:
    virtual ~AppendDebtPresenter() = default;
    virtual QCoro::Task<> saveAppendBill(Asset record, std::optional<Asset> account, double amount, qint64 type,
                                         QString remark, qint64 timeSec, std::optional<QStringList> images) = 0;
    virtual QCoro::Task<> saveEditBill(Bill bill, std::optional<Asset> record, std::optional<Asset> account,
                                       double amount, QString remark, qint64 timeSec,
                                       std::optional<QStringList> images) = 0;
};

// Stores a borrowing (type 6) or lending (type 7) bill with its effect on
// the debt record and the money accounts in one transaction, then uploads
// it. Once stored, the bill is the one saved again: after a failed upload
// another save rewrites that bill (same id) and applies only what changed.
// An edit starts from the stored row, read in the same transaction, and is
// refused when the ledger no longer holds the bill.
class AppendDebtPresenterImpl : public QObject, public AppendDebtPresenter {
public:
    explicit AppendDebtPresenterImpl(AppendDebtView* view) : _view(view) {}

    QCoro::Task<> saveAppendBill(Asset record, std::optional<Asset> account, double amount, qint64 type,
                                 QString remark, qint64 timeSec, std::optional<QStringList> images) override;
    QCoro::Task<> saveEditBill(Bill bill, std::optional<Asset> record, std::optional<Asset> account, double amount,
                               QString remark, qint64 timeSec, std::optional<QStringList> images) override;

    // The bill as last stored by this presenter.
    const std::optional<Bill>& storedBill() const { return _stored; }

private:
    enum class Stored { Yes, BillGone, Failed };

    QCoro::Task<> _processBill(Bill bill, std::optional<Asset> record, std::optional<Asset> account, double amount,
                               QString remark, qint64 timeSec, bool editing, std::optional<QStringList> images);
    // The local writes, all or none; `bill` and `record` become what was
    // stored.
    static Stored _store(Bill& bill, std::optional<Asset>& record, const std::optional<Asset>& account, double amount,
                         bool editing);

    AppendDebtView* _view;
    std::optional<Bill> _stored;
};
