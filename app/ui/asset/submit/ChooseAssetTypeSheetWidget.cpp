/*
 * Lists kinds of account as tappable rows and reports the kind picked, with a bank when that kind
 * needs one. Rows come from the local AssetTypeDao table or from the server, whose answer is
 * stored and then returned as the new list. A tap reaches _choose directly, or by way of
 * _chooseBank, which puts a second sheet up first. The installment row sits in the title block and
 * opens a page instead of calling back.
 */
#include "ui/asset/submit/ChooseAssetTypeSheetWidget.h"

#include "core/network/api/AssetAPI.h"
#include "database/AssetDao.h"
#include "generated/l10n.h"
#include "ui/asset/submit/ChooseBankSheetWidget.h"
#include "ui/asset/submit/asset_form_parts.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/base/page_above.h"
#include "ui/installment/InstallmentSubmitPage.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/kit_widgets.h"
#include "utils/functions.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace choose_asset_type_detail {

// Installs a new layout on the row, so the row must not have one yet. The label gets the stretch
// and fills whatever width the icon leaves.
QWidget* iconAndText(TapArea* row, QWidget* icon, const QString& text, const char* textName) {
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(12);
    line->addWidget(icon);
    QLabel* label = plainLabel(text, row, textName);
    theme().bodyLarge.applyTo(label);
    line->addWidget(label, 1);
    return row;
}

}  // namespace choose_asset_type_detail

ChooseAssetTypeSheetWidget::ChooseAssetTypeSheetWidget(const QString& title, OnChoose onChoose, QWidget* parent)
    : AbsListSheet<AssetTypeWrapper>({.title = title, .tellsWhenOffline = true}, std::nullopt, parent),
      _onChoose(std::move(onChoose)) {
    setObjectName(QStringLiteral("chooseAssetTypeSheet"));
}

OverlayRoute* ChooseAssetTypeSheetWidget::show(QWidget* context, OnChoose onChoose) {
    return showSheet(
        context,
        [onChoose = std::move(onChoose)](QWidget* parent) -> QWidget* {
            // The closure keeps its own callback and copies it into the sheet; the title is looked
            // up only when the sheet is built.
            return new ChooseAssetTypeSheetWidget(S::of().title_choose_asset_type(), onChoose, parent);
        },
        {.compatForPC = true, .isFullHeight = true});
}

// A listing without a value becomes an empty list, so this load never returns std::nullopt.
QCoro::Task<std::optional<ChooseAssetTypeSheetWidget::List>> ChooseAssetTypeSheetWidget::loadFromDB() {
    const QList<AssetTypeWrapper> stored = AssetTypeDao().listAll(std::nullopt, {}).value_or(QList<AssetTypeWrapper>());
    co_return List(stored.begin(), stored.end());
}

// Judges by the rows on show, not by the list passed in: with none it asks the server at once,
// otherwise only when the stamp under kRefreshKey has expired.
QCoro::Task<bool> ChooseAssetTypeSheetWidget::needRefresh(std::optional<List>) {
    if (shownList().empty()) co_return true;
    co_return functions::isExpired(QString::fromLatin1(kRefreshKey), kRefreshIntervalMs);
}

// A failed request returns before anything is stored, leaving the table as it was. A success
// without a readable list counts as an empty one. No member of the sheet is read after the wait.
QCoro::Task<std::optional<ChooseAssetTypeSheetWidget::List>> ChooseAssetTypeSheetWidget::loadFromAPI() {
    const APIResult result = co_await AssetAPI().typeList();
    if (!result.isSuccess()) co_return std::nullopt;
    const auto* answer = result.dataAs<std::vector<AssetTypeWrapper>>();
    const List kinds = answer ? *answer : List();
    asset_form_parts::storeCatalogue(AssetTypeDao(), kinds, kRefreshKey);
    co_return kinds;
}

// The installment row belongs to this header and not to the loaded list, so needRefresh does not
// count it.
QWidget* ChooseAssetTypeSheetWidget::buildTitle(const QString& title, const std::optional<QString>& subtitle) {
    auto* header = new QWidget();
    auto* col = new QVBoxLayout(header);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    col->addWidget(new DividedBox(new SheetTitleWidget(title, subtitle, {})));
    auto* installment = new asset_form_parts::CardTapRow(false, header);
    installment->setObjectName(QStringLiteral("assetTypeInstallment"));
    choose_asset_type_detail::iconAndText(
        installment,
        new AssetIconWidget(QString(), QStringLiteral(":/asset/assets/ic_asset_installment.svg"), installment),
        S::of().installment_submit_title(), "assetTypeInstallmentText");
    installment->setOnTap([this] { _openInstallment(); });
    col->addWidget(installment);
    return header;
}

QWidget* ChooseAssetTypeSheetWidget::buildItem(const AssetTypeWrapper& item, int) {
    // An entry without a type is a section heading: a bold label with no tap handler.
    if (!item.type) {
        QLabel* header = plainLabel(item.name.value_or(QString()), nullptr, "assetTypeSection");
        theme().bodySmall.applyTo(header);
        QFont f = header->font();
        f.setBold(true);
        header->setFont(f);
        header->setContentsMargins(16, 4, 16, 4);
        return header;
    }
    // The tap comes long after this call returns, so the handler captures its own copy of the
    // kind.
    const AssetType kind = *item.type;
    auto* row = new asset_form_parts::CardTapRow();
    row->setObjectName(QStringLiteral("assetTypeRow"));
    choose_asset_type_detail::iconAndText(row, new AssetIconWidget(kind.icon.value_or(QString()), QString(), row),
                                          kind.name.value_or(QString()), "assetTypeName");
    row->setOnTap([this, kind] {
        if (kind.needBank())
            _chooseBank(kind);
        else
            _choose(kind, std::nullopt);
    });
    return row;
}

void ChooseAssetTypeSheetWidget::_choose(const AssetType& type, const std::optional<Bank>& bank) {
    // The callback usually closes the sheet; keep what it needs first.
    const OnChoose callback = _onChoose;
    if (callback) callback(type, bank);
}

void ChooseAssetTypeSheetWidget::_chooseBank(const AssetType& type) {
    QPointer<ChooseAssetTypeSheetWidget> self(this);
    showSheet(
        this,
        [self, type](QWidget* parent) -> QWidget* {
            // The bank callback has to exist before the sheet it will close. The shared holder
            // starts out null and is filled once the sheet is built; copies of the callback all
            // see the same pointer.
            auto holder = std::make_shared<QPointer<QWidget>>();
            auto* sheet = new ChooseBankSheetWidget(
                QString(), std::nullopt,
                [self, holder, type](const Bank& bank) {
                    if (*holder) closeRoute(*holder);
                    // The bank sheet is closed first, then the choice is reported, provided the
                    // picker below still exists.
                    if (self) self->_choose(type, bank);
                },
                parent);
            *holder = sheet;
            return sheet;
        },
        {.isFullHeight = true});
}

void ChooseAssetTypeSheetWidget::_openInstallment() {
    // Over the picker, which stays open under the form.
    openPageAbove(this, new InstallmentSubmitPage());
}
