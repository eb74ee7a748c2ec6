#pragma once

#include "ui/asset/detail/AbsAssetDetailState.h"

#include <QCoroTask>

// The detail page of a debt record: what is left to pay or collect and the
// terms, its bills in one list, and the buttons to repay or collect, to
// borrow or lend more, and to finish the debt or open it again.
class DebtAssetDetailPage : public AbsAssetDetailState {
    Q_OBJECT
public:
    explicit DebtAssetDetailPage(Asset record, QWidget* parent = nullptr);

    bool isFinishing() const { return _finishing; }
    bool isFinished() const { return account().status == Asset::STATUS_FINISHED; }

    // The finish button: asks first, then finishes or reopens.
    void _beforeFinish();
    // Finishes an open record or reopens a finished one on the server; only
    // its success flips the stored status.
    QCoro::Task<> _doFinish();

protected:
    std::unique_ptr<RangeBillListBase> makeBillList(const Asset& account) const override;
    QWidget* buildHeader(QWidget* parent, const Asset& account) override;
    QList<QWidget*> getActions(QWidget* parent) override;
    QWidget* buildBottomActions(QWidget* parent) override;
    BillItemOptions billItemOptions() const override;

private:
    void _onPay();
    void _onAppend();

    bool _finishing = false;
};

namespace debt_detail {

// "剩余待还" (borrowed), "剩余待收" (lent) or "--".
QString leftCaption(const Asset& record);
// The caption-and-value pairs under the amount, row by row; none without
// loan terms.
struct Item {
    QString label, value;
};
QList<Item> headerItems(const Asset& record);

}  // namespace debt_detail
