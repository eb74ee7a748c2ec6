/*
 * Loads and shows the bills that belong to one plan. The presenter reads the bill table and, when
 * needed, the server's first page, then hands the result to the page through onGetBillList; a
 * missing list means that the shown bills stay. The page keeps one PackBillList that the row model
 * points at, so new bills are put into that list and the model is then told to refresh. Requests
 * can outlive the screen, so the coroutines are static and test a QPointer after they resume.
 * buildFrame has to run before onStart or any list arrives, as it creates the rows and the
 * indicator.
 */
#include "ui/cycle/pack_bills_kit.h"

#include "account/AccountManager.h"
#include "core/network/api/BillAPI.h"
#include "core/network/background_requests.h"
#include "core/sync/answer_store.h"
#include "database/BillDao.h"
#include "generated/l10n.h"
#include "ui/base/FirstPaint.h"
#include "ui/common/BillListView.h"
#include "ui/theme/AppTheme.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/VLRefreshIndicator.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"

#include <QDebug>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

PackBillsPresenter::PackBillsPresenter(PackBillsView* view, QString packKind, QObject* owner)
    : QObject(owner), _view(view), _packKind(std::move(packKind)) {}

// Pack 42 gives "installment_bills_ref_time_42". The user is not part of the key.
QString PackBillsPresenter::refreshKey(qint64 packId) {
    return QStringLiteral("installment_bills_ref_time_") + QString::number(packId);
}

QList<Bill> PackBillsPresenter::loadLocal(qint64 packId) {
    return BillDao().listByPackId(AccountManager::userId(), packId);
}

// Hands over a QPointer instead of running as a member coroutine, whose this would dangle if the
// screen closed during the request.
QCoro::Task<> PackBillsPresenter::refreshBillList(qint64 packId, bool onlyLocal) {
    return _refresh(QPointer<PackBillsPresenter>(this), packId, onlyLocal);
}

QCoro::Task<> PackBillsPresenter::_refresh(QPointer<PackBillsPresenter> self, qint64 packId, bool onlyLocal) {
    // A local read leaves _firstDone alone, so a bill event that comes before the first refresh
    // does not use up the opening refresh.
    if (onlyLocal) {
        self->_view->onGetBillList(loadLocal(packId));
        co_return;
    }
    // The refresh as the screen opens is the program's own request.
    const bool opening = !self->_firstDone;
    if (opening) {
        const QList<Bill> local = loadLocal(packId);
        self->_view->onGetBillList(local);
        // Showing the list runs the view's code, after which the presenter may be gone; the lines
        // below touch its members.
        if (!self) co_return;
        self->_firstDone = true;
        // Five stored bills and a stamp three hours old end here without a request. No stored
        // bills, or a stamp past 12 hours, go on to the server.
        if (!local.isEmpty() && !functions::isExpired(refreshKey(packId), kFreshMs)) co_return;
    }
    // A QCoro task runs at once up to its first suspension, so the start of the fetch happens
    // inside the lambda call. _loadFromAPI takes its arguments by value and does not lean on the
    // lambda's references once suspended.
    QCoro::Task<> fetching =
        background_requests::sendAs(opening, [&] { return _loadFromAPI(self, self->_packKind, packId); });
    co_await std::move(fetching);
}

QCoro::Task<> PackBillsPresenter::_loadFromAPI(QPointer<PackBillsPresenter> self, QString packKind, qint64 packId) {
    // Only the first page: the screens show what the server lists first.
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    // The claim is made before the wait and its user id is used for the request, so the answer
    // stays tied to that user even if another signs in meanwhile.
    const APIResult r = co_await BillAPI().listByPack(claim.userId, packId, 0, packKind);
    // Points into r, so it is valid only as long as r is; null after a failed request.
    const auto* answer = r.isSuccess() ? r.dataAs<std::vector<Bill>>() : nullptr;
    if (answer) {
        // Stored even when the screen has gone; bills with unsent changes
        // here keep their local rows (the bill table refuses server copies).
        if (answer_store::storeCopies(claim, QList<Bill>(answer->begin(), answer->end())))
            answer_store::stamp(claim, refreshKey(packId));
        else
            qWarning() << "plan bills: the server's page was not stored";
    }
    if (!self) co_return;
    // A failure, or a page for a user who left: what is shown stays.
    if (!answer || !answer_store::holds(claim)) {
        // The view is told even without a list, because that call is what stops the refresh
        // button.
        self->_view->onGetBillList(std::nullopt);
        co_return;
    }
    // The page goes through asStored instead of being shown as received, since rows with unsent
    // changes here differ from the server's copies.
    self->_view->onGetBillList(answer_store::asStored(QList<Bill>(answer->begin(), answer->end())));
}

// The page is both the presenter's view and its QObject parent, so the presenter's plain view
// pointer does not outlive the page by ownership.
PackBillsPageBase::PackBillsPageBase(qint64 packId, QString packKind, QString groupTitle, QWidget* parent)
    : BasePage(parent),
      _packId(packId),
      _groupTitle(std::move(groupTitle)),
      _presenter(new PackBillsPresenter(this, std::move(packKind), this)) {}

void PackBillsPageBase::buildFrame(const QString& title, QList<QWidget*> extraActions, bool centerTitle) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    _scroll = new QScrollArea();
    _scroll->setObjectName(QStringLiteral("packBillsScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    AppBarOptions bar;
    bar.centerTitle = centerTitle;
    bar.tapScrollToTop = true;
    bar.scrollArea = _scroll;
    QPointer<PackBillsPageBase> self(this);
    // With pull to refresh available no button is made and _refreshButton stays null, which is why
    // later uses test it.
    if (!DeviceUtils::isRefreshIndicatorEnabled()) {
        _refreshButton = new VLRefreshAppBarButton([self] {
            if (!self) return;
            self->_refreshButton->startRefresh();
            unawaited(self->_presenter->refreshBillList(self->_packId));
        });
        _refreshButton->setObjectName(QStringLiteral("packBillsRefresh"));
        bar.actions << _refreshButton;
    }
    bar.actions << extraActions;
    col->addWidget(AppTheme::buildAppBar(this, title, bar));

    _content = new QWidget();
    _content->setObjectName(QStringLiteral("packBillsContent"));
    _contentCol = new QVBoxLayout(_content);
    _contentCol->setContentsMargins(12, 12, 12, 24);
    _contentCol->setSpacing(0);
    // A virtual call: from a subclass constructor it reaches that subclass's buildHead, while from
    // this class's own constructor it would reach the empty default.
    buildHead(_contentCol, _content);
    BillItemOptions rowOptions;
    rowOptions.showDate = true;
    rowOptions.fullDate = true;
    _rows = new BillListView(rowOptions, _content);
    _rows->setObjectName(QStringLiteral("packBillRows"));
    _rows->setFitToContent(true);
    // The model keeps a pointer to _list, so later changes are made in place and followed by
    // billModel()->refresh().
    _rows->billModel()->setGroupedList(&_list);
    _contentCol->addWidget(_rows);
    updateTail(_contentCol, _content);
    _contentCol->addStretch(1);
    // Comes after the layout is set, as QScrollArea requires; the scroll area then owns the
    // content.
    _scroll->setWidget(_content);

    _indicator = new VLRefreshIndicator(_scroll, [self]() -> QCoro::Task<> {
        // Gives an already finished task when the page is gone. The inner lambda captures nothing,
        // so its coroutine needs nothing from the temporary closure.
        if (!self) return []() -> QCoro::Task<> { co_return; }();
        return self->_presenter->refreshBillList(self->_packId);
    }, this);
    col->addWidget(_indicator, 1);
}

VLRefreshAppBarButton* PackBillsPageBase::refreshButton() const { return _refreshButton; }

void PackBillsPageBase::buildHead(QVBoxLayout*, QWidget*) {}

void PackBillsPageBase::updateTail(QVBoxLayout*, QWidget*) {}

void PackBillsPageBase::onStart() {
    QPointer<PackBillsPageBase> self(this);
    first_paint::afterFirstPaint(this, [self] {
        QTimer::singleShot(250, self, [self] {
            if (self) self->_indicator->show();
        });
    });
}

// The pointer form of any_cast yields null for a payload of another type instead of throwing, so
// such an event is ignored.
bool PackBillsPageBase::_showsBill(const std::any& payload) const {
    const Bill* bill = std::any_cast<Bill>(&payload);
    return bill && _rows->billModel()->rowOfBill(bill->id) >= 0;
}

BasePage::EventMap PackBillsPageBase::initEventBus() {
    // Rereads the table only, with no request to the server. After a sync it runs without checking
    // for a shown bill.
    auto reread = [this] { unawaited(_presenter->refreshBillList(_packId, true)); };
    return {{QStringLiteral("bill.edit"),
             [this, reread](const EventPayload& p) {
                 if (_showsBill(p)) reread();
             }},
            {QStringLiteral("bill.delete"),
             [this, reread](const EventPayload& p) {
                 if (_showsBill(p)) reread();
             }},
            {QStringLiteral("bill.on_sync_success"), [reread](const EventPayload&) { reread(); }}};
}

void PackBillsPageBase::onGetBillList(const std::optional<QList<Bill>>& list) {
    if (isEnded()) return;
    // Comes before the test for a missing list, so a failed load also stops the button.
    if (_refreshButton) _refreshButton->stopRefresh();
    if (!list) return;
    _list.refresh(*list);
    // An empty list makes no group, and front() on it would be undefined. Otherwise all bills
    // share one group, so its title can carry the full count: seven bills give the group title,
    // then "(7", the unit word and ")".
    if (!_list.groups.empty()) {
        _list.groups.front().title = _groupTitle + QStringLiteral("(") + QString::number(_list.bills.size()) +
                                     S::of().common_tiao() + QStringLiteral(")");
    }
    _rows->billModel()->refresh();
    updateTail(_contentCol, _content);
}
