/*
 * Lets the user drag a group of accounts into a new order and save it. The accounts are read from
 * the local database into _assets, and each gets a list row at the same index. A drag is replayed
 * on _assets, so the save takes its ids from there and not from the widgets. The first drag
 * uncovers the save bar. A save goes to the server, then to the local table, then out as an event,
 * and then closes the page; a failure at either of the first two steps leaves the page open.
 */
#include "ui/asset/preview/AssetSortPage.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/network/api/AssetAPI.h"
#include "core/sync/answer_store.h"
#include "core/sync/record_store.h"
#include "database/AssetDao.h"
#include "generated/l10n.h"
#include "ui/asset/debtloan/home/debt_loan_widgets.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/base/base.h"
#include "ui/base/drawing.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "utils/crash/unawaited.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The save bar on the card colour of the current theme.
class AssetSortBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), theme().cardColor); }
};

// The account as the asset screen draws it (a debt as the debts home does),
// behind a drag handle. The row takes no clicks: a press anywhere on it
// starts the list's drag.
QWidget* sortRow(const Asset& asset) {
    // The body starts without a parent: adding it to the row's layout below makes the row its
    // owner.
    QWidget* body = nullptr;
    if (asset.type == Asset::TYPE_CREDIT)
        body = new AssetCreditWidget(asset, nullptr);
    else if (asset.type == Asset::TYPE_DEBT)
        body = new DebtLoanItemWidget(asset, true);
    else
        body = new AssetCommonWidget(asset, nullptr);
    auto* row = new QWidget();
    row->setObjectName(QStringLiteral("assetSortRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(12, 4, 12, 4);
    line->setSpacing(4);
    line->addWidget(new KitIconWidget(KitIconKind::DragHandle, 24, theme().hintColor, row));
    line->addWidget(body, 1);
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QWidget* w : row->findChildren<QWidget*>()) w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

}  // namespace

AssetSortPage::AssetSortPage(qint64 type, qint64 stype, qint64 status, QWidget* parent)
    : BasePage(parent), _type(type), _stype(stype), _status(status) {
    setObjectName(QStringLiteral("assetSortPage"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    AppBarOptions o;
    o.centerTitle = true;
    col->addWidget(AppTheme::buildAppBar(this, asset_item::groupName(type) + S::of().asset_sort_title_prefix(), o));

    auto* hint = new QLabel(S::of().category_sort_by_drag(), this);
    hint->setObjectName(QStringLiteral("assetSortHint"));
    hint->setAlignment(Qt::AlignCenter);
    buildHintTextStyle().applyTo(hint);
    col->addSpacing(12);
    col->addWidget(hint);
    col->addSpacing(8);

    _list = new QListWidget(this);
    _list->setObjectName(QStringLiteral("assetSortList"));
    _list->setDragDropMode(QAbstractItemView::InternalMove);
    _list->setDefaultDropAction(Qt::MoveAction);
    _list->setSelectionMode(QAbstractItemView::SingleSelection);
    _list->setFrameShape(QFrame::NoFrame);
    _list->setSpacing(2);
    col->addWidget(_list, 1);
    // Single selection means one row moves at a time, so the end of the moved range is ignored.
    connect(_list->model(), &QAbstractItemModel::rowsMoved, this,
            [this](const QModelIndex&, int start, int, const QModelIndex&, int row) { onSortChanged(start, row); });

    _bar = new AssetSortBar(this);
    _bar->setObjectName(QStringLiteral("assetSortBar"));
    auto* barRow = new QVBoxLayout(_bar);
    barRow->setContentsMargins(16, 12, 16, 12);
    _save = new ProcessButton(S::of().common_save_orders(), [this] { unawaited(_saveOrders()); }, {}, _bar);
    _save->setObjectName(QStringLiteral("assetSortSave"));
    barRow->addWidget(_save);
    col->addWidget(_bar);
    _bar->hide();
}

void AssetSortPage::onStart() {
    // The read waits for the next turn of the event loop; with the page as context it is dropped
    // if the page is destroyed first.
    QTimer::singleShot(0, this, [this] { _load(); });
}

void AssetSortPage::_load() {
    QStringList terms{QStringLiteral("userid"), QStringLiteral("status"), QStringLiteral("type")};
    QVariantList args{AccountManager::userId(), _status, _type};
    // Sub-type 0 is a real filter; a negative one, such as -1, leaves the column out and lists all
    // sub-types together.
    if (_stype >= 0) {
        terms << QStringLiteral("stype");
        args << _stype;
    }
    _assets = AssetDao()
                  .listAll(terms, args, {{QStringLiteral("sort")}, {QStringLiteral("createtime"), false}})
                  .value_or(QList<Asset>());
    const QSignalBlocker quiet(_list->model());
    _list->clear();
    for (const Asset& a : _assets) {
        auto* item = new QListWidgetItem(_list);
        item->setData(Qt::UserRole, a.assetId);
        // The row is drawn by a widget and the item has no text of its own, so assistive tools get
        // the account's name from here.
        item->setData(Qt::AccessibleTextRole, a.name.value_or(QString()));
        QWidget* row = sortRow(a);
        // A list does not size an item by the widget set on it, so the row's height has to be
        // handed over.
        item->setSizeHint(QSize(0, row->sizeHint().height()));
        _list->setItemWidget(item, row);
    }
}

// Dragging row 0 of A B C D below row 2 arrives as (0, 3): the 3 becomes 2, and move(0, 2) gives B
// C A D. Dragging row 3 to the top arrives as (3, 0) and needs no shift.
void AssetSortPage::onSortChanged(int oldIndex, int newIndex) {
    // This also turns away an empty list, for which the clamp below would get an upper bound of
    // -1, under its lower one.
    if (oldIndex < 0 || oldIndex >= _assets.size()) return;
    if (oldIndex < newIndex) --newIndex;
    newIndex = std::clamp(newIndex, 0, int(_assets.size()) - 1);
    _assets.move(oldIndex, newIndex);
    _changed = true;
    _updateBar();
}

void AssetSortPage::_updateBar() {
    _bar->setVisible(_changed);
    _save->setLoading(_saving);
}

// Runs inside the click up to co_await and resumes with the answer, when the page may be gone.
// What the later steps need is therefore copied into locals, and members are touched only after
// checking self.
QCoro::Task<> AssetSortPage::_saveOrders() {
    if (_saving) co_return;
    QPointer<AssetSortPage> self(this);
    _saving = true;
    _updateBar();
    std::vector<qint64> ids;
    for (const Asset& a : _assets) ids.push_back(a.assetId);
    const qint64 type = _type, stype = _stype;
    // Taken before the wait, as it fixes the user for whom the order is sent and stored.
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    const APIResult result = co_await AssetAPI().reorder(claim.userId, ids);
    if (self) {
        _saving = false;
        _updateBar();
    }
    // After a failure _changed is still true, so the bar stays and the order can be sent again.
    if (!result.isSuccess()) co_return;
    // Ordered for a user who has left: nothing is stored; the page goes.
    if (!answer_store::holds(claim)) {
        if (!self) co_return;
        _changed = false;
        closeRoute(this);
        co_return;
    }
    // A list that left before the new order does not put the old one back.
    record_store::markChanged(claim.userId, record_store::Kind::Accounts, QList<qint64>(ids.begin(), ids.end()));
    // Only the places: what was stored since the page read the accounts
    // (balances, names) stays.
    if (!AssetDao().reOrder(claim.userId, QList<qint64>(ids.begin(), ids.end()))) co_return;
    // Sent after the table is written, so a screen that reloads on it reads the new places.
    if (type == Asset::TYPE_DEBT)
        EventBus::eventBus().sendEvent(QStringLiteral("asset.refresh_debt_local"), stype);
    else
        EventBus::eventBus().sendEvent(QStringLiteral("asset.refresh_local"));
    if (!self) co_return;
    _changed = false;
    closeRoute(this);
}
