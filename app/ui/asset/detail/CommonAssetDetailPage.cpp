/*
 * Gives the shared detail page its account-specific parts: a list of the account's bills by month
 * and a bottom bar with one button that opens the bill entry. Everything else comes from the base
 * class. The two builders are free functions, so another detail page can set its own buttons
 * beside the add button in the same bar.
 */
#include "ui/asset/detail/CommonAssetDetailPage.h"

#include "generated/l10n.h"
#include "ui/bill/submit/SubmitBillPage.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/buttons.h"

#include <QHBoxLayout>

CommonAssetDetailPage::CommonAssetDetailPage(Asset account, QWidget* parent)
    : AbsAssetDetailState(std::move(account), parent) {
    setObjectName(QStringLiteral("commonAssetDetailPage"));
}

std::unique_ptr<RangeBillListBase> CommonAssetDetailPage::makeBillList(const Asset& account) const {
    return std::make_unique<RangeBillListMonth>(account);
}

QWidget* CommonAssetDetailPage::buildBottomActions(QWidget* parent) {
    return asset_detail::buildBottomBar(parent, {asset_detail::buildAddBillButton(parent, account())});
}

namespace asset_detail {

QWidget* buildBottomBar(QWidget* parent, const QList<QWidget*>& buttons) {
    auto* bar = new DecoratedBox(BoxDecoration{theme().cardColor, {}, {}, {}}, parent);
    bar->setObjectName(QStringLiteral("assetDetailBottomBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 10, 16, 14);
    row->setSpacing(12);
    for (QWidget* button : buttons) {
        // The bar takes the buttons over from whatever parent they were made with; the equal
        // stretch then lets one button fill the row and two share it.
        button->setParent(bar);
        row->addWidget(button, 1);
    }
    return bar;
}

QWidget* buildAddBillButton(QWidget* parent, const Asset& account) {
    // Only the id is copied into the click handler, so a later click does not depend on the
    // account reference still being alive.
    const qint64 assetId = account.assetId;
    auto* button = new VLButtonCommon(
        S::of().add_new_bill(), new KitIconWidget(KitIconKind::Add, 18, theme().scheme.onSecondary, nullptr),
        [parent, assetId] {
            SubmitBillParams params;
            params.initAssetId = assetId;
            SubmitBillPage::open(parent, std::move(params));
        },
        parent);
    button->setObjectName(QStringLiteral("assetDetailAddBill"));
    return button;
}

}  // namespace asset_detail
