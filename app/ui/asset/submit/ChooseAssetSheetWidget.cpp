#include "ui/asset/submit/ChooseAssetSheetWidget.h"

#include "account/AccountManager.h"
#include "core/network/api/AssetAPI.h"
#include "core/sync/answer_store.h"
#include "core/sync/record_store.h"
#include "database/AssetDao.h"
#include "generated/l10n.h"
#include "ui/asset/preview/AssetStat.h"
#include "ui/asset/widget/AssetRoutes.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/TapArea.h"
#include "utils/functions.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSvgWidget>
#include <QVBoxLayout>

namespace {

// The "no account" row on the card colour.
class ChooseAssetNullRow : public TapArea {
public:
    using TapArea::TapArea;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), theme().cardColor);
    }
};

QLabel* chooseAssetLabel(const QString& text, QWidget* parent, const char* name) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setTextFormat(Qt::PlainText);
    return l;
}

}  // namespace

ChooseAssetSheetWidget::ChooseAssetSheetWidget(OnChoose onChoose, Options options, QWidget* parent)
    : AbsListSheet<ChooseAssetItem>({.title = options.title.value_or(S::of().choose_asset_for_outcome()),
                                     .emptyHint = options.emptyHint},
                                    std::nullopt, parent),
      _onChoose(std::move(onChoose)),
      _options(std::move(options)) {
    setObjectName(QStringLiteral("chooseAssetSheet"));
}

OverlayRoute* ChooseAssetSheetWidget::show(QWidget* context, OnChoose onChoose, Options options) {
    return showSheet(context, [onChoose = std::move(onChoose), options = std::move(options)](QWidget* parent) {
        return new ChooseAssetSheetWidget(onChoose, options, parent);
    });
}

BasePage::EventMap ChooseAssetSheetWidget::initEventBus() {
    return {{QStringLiteral("asset.submit"), [this](const EventPayload&) { unawaited(loadData()); }}};
}

ChooseAssetSheetWidget::List ChooseAssetSheetWidget::filterList(const QList<Asset>& assets, bool canChooseNull,
                                                                qint64 assetType) {
    List rows;
    if (assets.isEmpty()) {
        rows.push_back({.isEmpty = true});
        return rows;
    }
    if (canChooseNull) rows.push_back({.isNull = true});
    // The same order and the same accounts as the asset screen's flat list.
    AssetStat stat;
    stat.setAssetList(assets, false, false, std::nullopt);
    for (const Asset& a : stat.assetList()) {
        if (assetType != -1 && a.type != assetType) continue;
        rows.push_back({.asset = a});
    }
    return rows;
}

QCoro::Task<std::optional<ChooseAssetSheetWidget::List>> ChooseAssetSheetWidget::loadFromDB() {
    const QList<Asset> assets = AssetDao().listAllAssets(AccountManager::userId(), _options.assetStatus, false);
    co_return filterList(assets, _options.canChooseNull, _options.assetType);
}

QCoro::Task<bool> ChooseAssetSheetWidget::needRefresh(std::optional<List> local) {
    // With one account or none there is little to lose by asking every time.
    if (!local || local->size() < 2) co_return true;
    co_return functions::isExpired(QString::fromLatin1(kRefreshKey), kRefreshIntervalMs);
}

QCoro::Task<std::optional<ChooseAssetSheetWidget::List>> ChooseAssetSheetWidget::loadFromAPI() {
    // The picker is closed (and deleted) when the user closes it or picks a
    // stored row while the server answers: what the rows need is copied
    // before the wait, and nothing below it touches the sheet.
    const bool canChooseNull = _options.canChooseNull;
    const qint64 assetType = _options.assetType;
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    const APIResult result = co_await AssetAPI().list(claim.userId, 0);
    // The accounts of a user who left are neither stored nor offered.
    if (!result.isSuccess() || !answer_store::holds(claim)) co_return std::nullopt;
    const auto* answer = result.dataAs<std::vector<Asset>>();
    const QList<Asset> assets = answer ? QList<Asset>(answer->begin(), answer->end()) : QList<Asset>();
    // One transaction, keeping each card's last payment time, so a card
    // paid off on this device still shows as paid after the picker opened.
    const record_store::Kept kept = record_store::storeAccounts(claim, assets, Asset::STATUS_SHOWN, true);
    if (kept)
        answer_store::stamp(claim, QString::fromLatin1(kRefreshKey));
    else
        qDebug() << "account picker: the refreshed accounts were not stored";
    // The shown accounts the answer lists, whatever status the sheet read
    // first; one hidden or deleted since the request left is not offered.
    if (record_store::keptSome(kept))
        co_return filterList(AssetDao().listAllAssets(claim.userId, Asset::STATUS_SHOWN, false), canChooseNull,
                             assetType);
    co_return filterList(assets, canChooseNull, assetType);
}

void ChooseAssetSheetWidget::_choose(std::optional<Asset> asset) {
    // The callback usually closes the sheet; keep what it needs first.
    const OnChoose callback = _onChoose;
    if (callback) callback(std::move(asset));
}

QWidget* ChooseAssetSheetWidget::buildItem(const ChooseAssetItem& item, int) {
    if (item.isNull) return _buildNull();
    if (item.isEmpty) return _buildEmpty();
    const Asset asset = *item.asset;
    QWidget* row = asset_item::buildAssetItem(nullptr, asset, [this](const Asset& a) { _choose(a); });
    row->setObjectName(QStringLiteral("chooseAssetRow"));
    return row;
}

QWidget* ChooseAssetSheetWidget::_buildNull() {
    auto* row = new ChooseAssetNullRow();
    row->setObjectName(QStringLiteral("chooseAssetNone"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);
    auto* icon = new QSvgWidget(QStringLiteral(":/asset/assets/ic_asset_none.svg"), row);
    icon->setFixedSize(28, 28);
    layout->addWidget(icon);
    auto* text = chooseAssetLabel(S::of().choose_asset_none(), row, "chooseAssetNoneText");
    theme().bodyMedium.applyTo(text);
    layout->addWidget(text, 1);
    row->setOnTap([this] { _choose(std::nullopt); });
    return row;
}

QWidget* ChooseAssetSheetWidget::_buildEmpty() {
    auto* block = new TapArea();
    block->setObjectName(QStringLiteral("chooseAssetEmpty"));
    auto* col = new QVBoxLayout(block);
    col->setContentsMargins(16, 44, 16, 44);
    col->setSpacing(16);
    auto* picture = new QSvgWidget(QStringLiteral(":/asset/assets/no_data.svg"), block);
    picture->setFixedSize(80, 80);
    col->addWidget(picture, 0, Qt::AlignHCenter);
    auto* tips = chooseAssetLabel(S::of().choose_asset_empty_tips(), block, "chooseAssetEmptyTips");
    theme().bodySmall.applyTo(tips);
    col->addWidget(tips, 0, Qt::AlignHCenter);
    auto* add = chooseAssetLabel(QStringLiteral("+ 添加新账户"), block, "chooseAssetEmptyAdd");
    theme().bodyMedium.applyTo(add);
    col->addWidget(add, 0, Qt::AlignHCenter);
    block->setOnTap([this] { _chooseAssetAddType(); });
    return block;
}

std::vector<ActionItem> ChooseAssetSheetWidget::buildActions() {
    ActionItem add;
    add.text = S::of().common_add();
    add.onPressed = [this] { _chooseAssetAddType(); };
    return {add};
}

void ChooseAssetSheetWidget::_chooseAssetAddType() {
    // The picker stays open below; the form's "asset.submit" reloads it.
    if (const auto& open = AssetRoutes::instance().chooseAssetAddType) open(this);
}
