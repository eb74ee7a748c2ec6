#pragma once

#include "ui/asset/detail/AbsAssetDetailState.h"
#include "ui/asset/detail/BillGroupInOut.h"

#include <QPointer>

// The detail page of a credit card: its bills by statement period under
// in/out headers (a tap breaks a period's flows down), and bottom buttons
// that add a bill on the card or pay the card off.
class CreditAssetDetailPage : public AbsAssetDetailState {
    Q_OBJECT
public:
    explicit CreditAssetDetailPage(Asset account, QWidget* parent = nullptr);

    // The breakdown pop-up while it shows.
    InOutDetailsWidget* inOutDetails() const { return _details; }

protected:
    std::unique_ptr<RangeBillListBase> makeBillList(const Asset& account) const override;
    QWidget* buildBottomActions(QWidget* parent) override;
    BillRowDelegate* makeRowDelegate(QObject* parent) const override;
    void onGroupTapped(int row, const AbsBillGroup& group) override;
    void onStart() override;

private:
    QPointer<InOutDetailsWidget> _details;
};
