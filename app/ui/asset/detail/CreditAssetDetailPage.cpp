/*
 * Shapes the shared detail page for a card: the bill list is grouped for credit accounts, a
 * delegate paints the in/out headers, and tapping a header opens a pop-up made from that group's
 * figures. The bottom bar pairs the common add button with one that opens the bill entry with the
 * card as the receiving account.
 */
#include "ui/asset/detail/CreditAssetDetailPage.h"

#include "generated/l10n.h"
#include "ui/asset/detail/BillGroupInOut.h"
#include "ui/asset/detail/CommonAssetDetailPage.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/common/BillListView.h"
#include "ui/widget/buttons.h"

CreditAssetDetailPage::CreditAssetDetailPage(Asset account, QWidget* parent)
    : AbsAssetDetailState(std::move(account), parent) {
    setObjectName(QStringLiteral("creditAssetDetailPage"));
}

std::unique_ptr<RangeBillListBase> CreditAssetDetailPage::makeBillList(const Asset& account) const {
    return std::make_unique<RangeBillListCredit>(account);
}

void CreditAssetDetailPage::onStart() {
    AbsAssetDetailState::onStart();
    rows()->billModel()->setGroupsTappable(true);
}

BillRowDelegate* CreditAssetDetailPage::makeRowDelegate(QObject* parent) const {
    return new BillGroupInOutDelegate(billItemOptions(), parent);
}

void CreditAssetDetailPage::onGroupTapped(int row, const AbsBillGroup& group) {
    // A QPointer reads as null once its pop-up is destroyed, so close() only reaches a living one,
    // and two breakdowns never show together.
    if (_details) _details->close();
    BillListView* list = rows();
    const QRect rect = list->visualRect(list->billModel()->index(row));
    // visualRect() is in viewport coordinates, hence the viewport's mapping. QRect::bottom() is
    // the last row inside: top 40 and height 50 give 89, so the pop-up starts at 90.
    const QPoint under = list->viewport()->mapToGlobal(QPoint(rect.left(), rect.bottom() + 1));
    _details = new InOutDetailsWidget(group.stat, this);
    _details->popupAt(under);
}

QWidget* CreditAssetDetailPage::buildBottomActions(QWidget* parent) {
    const qint64 assetId = account().assetId;
    auto* pay = new VLButtonCommon(
        S::of().tranfser_credit_simple(), nullptr,
        [parent, assetId] {
            SubmitBillParams params;
            params.initType = 2;
            params.transferInAssetId = assetId;
            SubmitBillPage::open(parent, std::move(params));
        },
        parent);
    pay->setObjectName(QStringLiteral("assetDetailPayCard"));
    return asset_detail::buildBottomBar(parent, {asset_detail::buildAddBillButton(parent, account()), pay});
}
