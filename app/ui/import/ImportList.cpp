/*
 * Loads the user's imported batches from the server, shows each as a card and lets the user delete
 * one. Loading runs through the refresh indicator: page start and the bar's button call its
 * show(), its callback is _onRefresh, and that fills _packs and has _showList rebuild the cards. A
 * delete tap goes from the card to askDelete, through two dialogs, and on to _onDelete, which asks
 * the server first and touches _packs and the local bills only after it agrees. The page can be
 * closed while a request runs, so both tasks hold a QPointer and test it after the wait.
 */
#include "ui/import/ImportList.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/network/api/ImportAPI.h"
#include "database/BillDao.h"
#include "generated/l10n.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/common/velmora_dialog.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/EmptyListHintWidget.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/VLRefreshIndicator.h"
#include "ui/widget/buttons.h"
#include "ui/widget/kit_widgets.h"
#include "utils/crash/unawaited.h"
#include "utils/date_utils.h"
#include "utils/platform_utils.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

ImportPackItemWidget::ImportPackItemWidget(const ImportPack& pack, std::function<void(const ImportPack&)> onDelete,
                                           QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("importPackItem"));
    const S s = S::of();
    const auto& t = theme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 12, 12, 12);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    QLabel* name = plainLabel(pack.name.value_or(QString()), this, "importPackName", true);
    t.bodyLarge.applyTo(name);
    texts->addWidget(name);
    // The info and the name inside it are both optional; when either is absent the card has two
    // lines of text instead of three.
    if (pack.info && pack.info->name) {
        QLabel* file = plainLabel(s.import_pack_file() + QStringLiteral("：") + *pack.info->name, this,
                                  "importPackFile", true);
        t.bodySmall.applyTo(file);
        texts->addWidget(file);
    }
    // A missing time is formatted as 0 and a missing count is shown as 0, so this line exists for
    // every batch.
    QLabel* when = plainLabel(date_utils::time2DateTime(pack.time.value_or(0)) + QStringLiteral("  ") +
                                  QString::number(pack.count.value_or(0)) + s.common_tiao(),
                              this, "importPackTime");
    t.bodySmall.applyTo(when);
    texts->addWidget(when);
    row->addLayout(texts, 1);
    // The button's handler runs long after this constructor has returned, so it keeps its own
    // batch instead of the reference parameter.
    const ImportPack copy = pack;
    auto* remove = VLAlertButton::small(s.common_delete(), [copy, onDelete = std::move(onDelete)] {
        if (onDelete) onDelete(copy);
    });
    remove->setObjectName(QStringLiteral("importPackDelete"));
    row->addWidget(remove, 0, Qt::AlignVCenter);
}

void ImportPackItemWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    buildCardBg({.bgColor = theme().cardColor}).paint(p, QRectF(rect()));
}

ImportList::ImportList(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("importList"));
    const S s = S::of();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    // Created before the bar, which needs it for scroll-to-top, and without a parent; adding it to
    // the stack below gives it one.
    _scroll = asset_item::buildListScroll(nullptr, QStringLiteral("importListScroll"));
    AppBarOptions bar;
    bar.tapScrollToTop = true;
    bar.scrollArea = _scroll;
    // No pull gesture on desktops: the bar's button refreshes.
    _refreshButton = new VLRefreshAppBarButton([this] { _indicator->show(); });
    // The button's handler reads _indicator when it is tapped, not here, where the pointer is
    // still null.
    _refreshButton->setObjectName(QStringLiteral("importListRefresh"));
    bar.actions = {_refreshButton};
    page->addWidget(AppTheme::buildAppBar(this, s.import_record_title(), bar));

    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("importListRows"));
    _rows = new QVBoxLayout(body);
    _rows->setContentsMargins(12, 12, 12, 24);
    _rows->setSpacing(12);
    // The stretch pushes the cards to the top. It has to stay the last item, because _showList
    // counts on exactly one closing item.
    _rows->addStretch(1);
    _scroll->setWidget(body);

    // The empty state lies over the list while it has no batch.
    auto* stackHolder = new QWidget();
    auto* stack = new QStackedLayout(stackHolder);
    // StackAll keeps both children visible at once; the default mode would hide the list behind
    // the hint.
    stack->setStackingMode(QStackedLayout::StackAll);
    _empty = new EmptyListHintWidget(s.import_pack_empty(), s.import_pack_empty_msg(), stackHolder);
    _empty->setObjectName(QStringLiteral("importListEmpty"));
    // The hint covers the whole list, so mouse events have to pass through it to the scroll area
    // below.
    _empty->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(_empty);
    stack->addWidget(_scroll);
    _empty->raise();

    // Not a coroutine itself: a lambda coroutine would lose this capture at
    // its first wait; the list's own task checks its pointer instead.
    _indicator = new VLRefreshIndicator(stackHolder, [self = QPointer<ImportList>(this)]() -> QCoro::Task<> {
        // The caller needs a task to wait for even when the page is gone, so it gets one that
        // finishes at once. This inner coroutine captures nothing, so it has nothing to lose.
        if (!self) return []() -> QCoro::Task<> { co_return; }();
        return self->_onRefresh();
    }, this);
    page->addWidget(_indicator, 1);
}

void ImportList::onStart() {
    QPointer<ImportList> self(this);
    // The first load starts from the event loop, after the current call has returned. The page may
    // have ended by then, hence both checks.
    QTimer::singleShot(0, this, [self] {
        if (self && !self->isEnded()) self->_indicator->show();
    });
}

QCoro::Task<> ImportList::_onRefresh() {
    QPointer<ImportList> self(this);
    if (_refreshButton) _refreshButton->startRefresh();
    const APIResult result = co_await ImportAPI().packs(AccountManager::userId());
    if (!self || isEnded()) co_return;
    // Stopped before the result is looked at, so a failed request ends the button's animation too.
    // On failure the old batches stay on screen.
    _refreshButton->stopRefresh();
    if (!result.isSuccess()) co_return;
    const auto* list = result.dataAs<std::vector<ImportPack>>();
    // A successful answer without a batch list counts as an empty one and brings up the hint.
    _packs = list ? QList<ImportPack>(list->begin(), list->end()) : QList<ImportPack>();
    _showList();
}

// Rebuilds all cards from _packs. With three cards the layout holds four items: index 0 is taken
// three times and the stretch remains. takeAt only detaches an item, so the item and its widget
// are each released here, the widget later from the event loop.
void ImportList::_showList() {
    // Everything but the closing stretch.
    while (_rows->count() > 1) {
        QLayoutItem* item = _rows->takeAt(0);
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    QPointer<ImportList> self(this);
    int at = 0;
    for (const ImportPack& pack : _packs) {
        // Inserting at a rising index keeps the order of _packs and leaves the stretch behind the
        // last card.
        _rows->insertWidget(at++, new ImportPackItemWidget(pack, [self](const ImportPack& chosen) {
                                if (self) self->askDelete(chosen);
                            }));
    }
    _empty->setVisible(_packs.isEmpty());
}

void ImportList::askDelete(const ImportPack& pack) {
    const S s = S::of();
    QPointer<ImportList> self(this);
    platform_utils::DialogReactOptions o;
    o.themeColor = theme().errorColor;
    o.cancelIsDefault = true;
    o.confirmText = s.import_pack_delete_confirm();
    // The batch is captured by value because both dialogs answer after this function has returned.
    // Nothing is sent until the code dialog calls back.
    o.confirmCallback = [self, pack] {
        if (!self) return;
        showConfirmCodeDialog(self, [self, pack] {
            if (self) unawaited(_onDelete(self, AccountManager::userId(), pack));
        });
    };
    platform_utils::showDialogReact(this, s.common_delete(), s.import_pack_delete_msg(), o);
}

// Static and with parameters by value: the coroutine keeps its own copies, so it can finish after
// the page has been destroyed.
QCoro::Task<> ImportList::_onDelete(QPointer<ImportList> self, QString uid, ImportPack pack) {
    QPointer<OverlayRoute> loading(showLoadingDialog(self));
    const APIResult result = co_await ImportAPI().deletePack(uid, pack.id);
    if (result.isSuccess()) {
        // Only the card needs the page. The bills below are deleted even when the user has left in
        // the meantime.
        if (self && !self->isEnded()) {
            self->_packs.removeIf([&](const ImportPack& p) { return p.id == pack.id; });
            self->_showList();
        }
        // The bills of the batch go in one statement; the home list reloads
        // from the database only once they are gone.
        if (BillDao().deleteImportList(uid, pack.id))
            EventBus::eventBus().sendEvent(QStringLiteral("bill.main_refresh_local"));
        else
            qDebug() << "import: the bills of the deleted batch stay in the database";
    }
    // Reached after success and failure alike; the pointer is tested because the overlay may
    // already be gone.
    if (loading) loading->close();
}
