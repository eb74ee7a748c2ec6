/*
 * Shows the debt records of one sub-type and state and keeps the list current. The first start,
 * the user's refresh and the bus events all lead to _doRefresh, which asks the presenter. The
 * presenter answers through _updateList, up to twice per load, once with stored records and once
 * after the server's reply. Each answer refills _stat, from which _redraw builds the header and
 * the rows anew, while the app bar and the bottom bar are built once in the constructor.
 */
#include "ui/asset/debtloan/home/DebtLoanHomePage.h"

#include "build_settings.h"
#include "generated/l10n.h"
#include "ui/asset/debtloan/home/debt_loan_widgets.h"
#include "ui/asset/debtloan/submit/SubmitLoanPage.h"
#include "ui/asset/widget/AssetRoutes.h"
#include "ui/asset/widget/asset_item.h"
#include "ui/base/base.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/webview/WebPages.h"
#include "ui/widget/EmptyListHintWidget.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/buttons.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The bottom bar on the card colour of the current theme.
class DebtLoanHomeBar : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), theme().cardColor); }
};

}  // namespace

// The scroll area is made before the app bar options because they refer to it. The closing _redraw
// gives the page its content before any record has been loaded; loading waits for onStart.
DebtLoanHomePage::DebtLoanHomePage(qint64 stype, int status, QWidget* parent)
    : BasePage(parent), _stype(stype), _status(status) {
    setObjectName(QStringLiteral("debtLoanHomePage"));
    _presenter = std::make_unique<DebtLoanHomePresenterImpl>(this, stype, status);
    const S s = S::of();
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
    _scroll = asset_item::buildListScroll(this, QStringLiteral("debtLoanList"));

    AppBarOptions o;
    o.centerTitle = true;
    o.onTap = [this] { commonScrollToTop(_scroll); };
    o.scrollArea = _scroll;
    // Gives a way to refresh where the pull indicator is not enabled. Elsewhere _refreshButton
    // stays null, which is why _doRefresh tests it before use.
    if (!DeviceUtils::isRefreshIndicatorEnabled()) {
        _refreshButton = new VLRefreshAppBarButton([this] { unawaited(refreshByUser()); });
        _refreshButton->setObjectName(QStringLiteral("debtLoanRefresh"));
        o.actions << _refreshButton;
    }
    if (!isFinishedList()) {
        auto* help = new QToolButton();
        help->setObjectName(QStringLiteral("debtLoanHelp"));
        help->setAutoRaise(true);
        help->setText(QStringLiteral("?"));
        help->setToolTip(s.title_help());
        connect(help, &QToolButton::clicked, this, [this] { _openGuide(); });
        o.actions << help;
    }
    // The finished state is tested first, so both kinds share one title there; an open list is
    // named after its kind.
    const QString title = isFinishedList()            ? s.title_debtloan_finished()
                          : stype == Asset::STYPE_BORROWED ? s.title_debt_list()
                                                           : s.title_loan_list();
    _layout->addWidget(AppTheme::buildAppBar(this, title, o));
    _layout->addWidget(_scroll, 1);

    // The finished list has no bottom bar, so it offers neither adding a record nor opening the
    // finished list from within itself.
    if (!isFinishedList()) {
        auto* bar = new DebtLoanHomeBar(this);
        bar->setObjectName(QStringLiteral("debtLoanBottomBar"));
        auto* row = new QHBoxLayout(bar);
        row->setContentsMargins(16, 10, 16, 10);
        row->setSpacing(12);
        auto* add = new VLButtonCommon(QStringLiteral("+ ") + s.title_add_new_debtloan(), nullptr,
                                       [this] { _addRecord(); }, bar);
        add->setObjectName(QStringLiteral("debtLoanAdd"));
        auto* finished = new VLSecondaryButton(s.title_debtloan_finished(), [this] { _openFinished(); }, {}, bar);
        finished->setObjectName(QStringLiteral("debtLoanFinished"));
        row->addWidget(add, 1);
        row->addWidget(finished, 1);
        _layout->addWidget(bar);
    }
    _redraw();
}

// The pointer form of any_cast gives null for a payload of another type instead of throwing, so an
// event with no record, or with some other object, counts as no debt record.
bool DebtLoanHomePage::_isDebtRecord(const EventPayload& payload) {
    const Asset* a = std::any_cast<Asset>(&payload);
    return a && a->type == Asset::TYPE_DEBT;
}

// Events that carry a record reload the list for a debt record of either kind, without comparing
// its sub-type. The local refresh event carries a bare sub-type and is compared with this page's
// own.
BasePage::EventMap DebtLoanHomePage::initEventBus() {
    auto onRecord = [this](const EventPayload& p) {
        if (_isDebtRecord(p)) _autoRefresh();
    };
    return {{QStringLiteral("asset.submit"), onRecord},
            {QStringLiteral("asset.delete"), onRecord},
            {QStringLiteral("asset.refresh_debt_local"),
             [this](const EventPayload& p) {
                 // any_cast matches the exact type: a 51 sent as int is not found by the qint64
                 // cast. Both are tried so that senders may use either.
                 const qint64* stype = std::any_cast<qint64>(&p);
                 const int* small = std::any_cast<int>(&p);
                 if ((stype && *stype == _stype) || (small && *small == _stype)) _autoRefresh();
             }},
            {QStringLiteral("asset.detail_change_single"), onRecord}};
}

// The page is the timer's context object, so a page destroyed before the event loop gets to the
// timer receives no call.
void DebtLoanHomePage::onStart() {
    // After the first frame, so the page shows before any work.
    QTimer::singleShot(0, this, [this] { _autoRefresh(); });
}

QCoro::Task<> DebtLoanHomePage::refreshByUser() {
    // _doRefresh starts running at once and reads the flag before it first suspends, so an
    // automatic refresh that begins later cannot change a forced one already under way.
    _force = true;
    return _doRefresh();
}

void DebtLoanHomePage::_autoRefresh() {
    // Cleared each time, or the automatic refreshes after a user's one would also skip the stored
    // list and the refresh interval.
    _force = false;
    unawaited(_doRefresh());
}

// Loads may overlap, so they are counted. With two running, the first to end brings _running from
// 2 to 1 and the button stays busy; the second brings it to 0 and stops it.
QCoro::Task<> DebtLoanHomePage::_doRefresh() {
    if (isEnded()) co_return;
    QPointer<DebtLoanHomePage> self(this);
    ++_running;
    if (_refreshButton) _refreshButton->updateRefreshState(true);
    co_await _presenter->loadList(_force, _stype == Asset::STYPE_BORROWED, _status);
    // The page can be destroyed during the load, and its counter and button with it; nothing below
    // may run then.
    if (!self) co_return;
    if (--_running == 0 && _refreshButton) _refreshButton->updateRefreshState(false);
}

// Called from inside loadList, before or after its wait for the server. An answer that comes once
// the page has ended is dropped without touching the widgets.
void DebtLoanHomePage::_updateList(const QList<Asset>& records) {
    if (isEnded()) return;
    _stat.setAssetList(records, false, true, std::nullopt, false);
    _redraw();
}

void DebtLoanHomePage::_redraw() {
    const S s = S::of();
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("debtLoanContent"));
    auto* col = new QVBoxLayout(content);
    col->setContentsMargins(12, 12, 12, 0);
    col->setSpacing(0);
    const QList<Asset> records = _stat.assetList();
    if (!isFinishedList() && !records.isEmpty()) col->addWidget(new DebtLoanHeaderWidget(_stype, _stat, content));
    if (records.isEmpty()) {
        // The stretches of 1 and 2 put the hint above the middle: of 300 free pixels, 100 lie
        // above it and 200 below.
        col->addStretch(1);
        auto* empty = new EmptyListHintWidget(
            std::nullopt, isFinishedList() ? s.empty_debtloan_finished() : s.empty_debtloan_list(), content);
        empty->setObjectName(QStringLiteral("debtLoanEmpty"));
        col->addWidget(empty, 0, Qt::AlignHCenter);
        col->addStretch(2);
    } else {
        for (const Asset& record : records)
            col->addWidget(DebtLoanItemWidget::build(
                content, record, [this](const Asset& a) { _onTapRecord(a); },
                [this](const Asset& a) { _onSort(a); }));
        // Keeps the last row clear of the bottom buttons.
        col->addSpacing(48);
        // Takes up the height a short list leaves over, so the rows stay together at the top.
        col->addStretch(1);
    }
    // Handed over last, when the new content is complete.
    asset_item::swapListContent(_scroll, _content, content);
}

// The route is looked up at each tap; while none is registered, the tap does nothing.
void DebtLoanHomePage::_onTapRecord(const Asset& record) {
    if (const auto& detail = AssetRoutes::instance().assetDetail) gotoPage(this, detail(record));
}

void DebtLoanHomePage::_onSort(const Asset& record) {
    if (const auto& sort = AssetRoutes::instance().assetSort)
        gotoPage(this, sort(Asset::TYPE_DEBT, record.stype, record.status));
}

void DebtLoanHomePage::_openGuide() {
    openWebPage(this, S::of().title_user_guide(),
                QString::fromUtf8(build_settings::kDocsHost) + QString::fromLatin1(kGuidePath));
}

void DebtLoanHomePage::_addRecord() { gotoPage(this, SubmitLoanPage::forNew(_stype)); }

void DebtLoanHomePage::_openFinished() { gotoPage(this, new DebtLoanHomePage(_stype, Asset::STATUS_FINISHED)); }
