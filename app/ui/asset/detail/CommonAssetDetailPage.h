#pragma once

#include "ui/asset/detail/AbsAssetDetailState.h"

// The detail page of a funds, prepaid or investment account: its bills by
// calendar month, and a bottom button that adds a bill on the account.
class CommonAssetDetailPage : public AbsAssetDetailState {
    Q_OBJECT
public:
    explicit CommonAssetDetailPage(Asset account, QWidget* parent = nullptr);

protected:
    std::unique_ptr<RangeBillListBase> makeBillList(const Asset& account) const override;
    QWidget* buildBottomActions(QWidget* parent) override;
};

namespace asset_detail {

// The bar under a detail page's list that holds its buttons side by side.
QWidget* buildBottomBar(QWidget* parent, const QList<QWidget*>& buttons);
// "记一笔": the bill entry with the account chosen.
QWidget* buildAddBillButton(QWidget* parent, const Asset& account);

}  // namespace asset_detail
