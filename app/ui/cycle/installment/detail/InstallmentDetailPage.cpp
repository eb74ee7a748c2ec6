/*
 * Presents one installment plan with its amounts, progress and deletion. The page works from the
 * plan copy it was constructed with: the head shows six amounts and a progress row, and tapping
 * that row opens the bills sheet. Deletion passes through a warning and a code dialog before a
 * coroutine asks the server, and only a successful answer leads to removing the local row and
 * announcing the change. The page may be destroyed while that request runs, so callbacks and the
 * coroutine hold it through a QPointer.
 */
#include "ui/cycle/installment/detail/InstallmentDetailPage.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/network/api/InstallmentAPI.h"
#include "core/sync/answer_store.h"
#include "database/InstallmentDao.h"
#include "generated/l10n.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/common/velmora_dialog.h"
#include "ui/installment/InstallmentPlanBillsSheet.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/badges.h"
#include "utils/crash/unawaited.h"
#include "utils/money/Decimal.h"
#include "utils/platform_utils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace installment_detail {

// Width divided by height: a cell 120 wide becomes 66 high once the fraction is dropped.
constexpr double kCellRatio = 1.8;
// The cells keep their shape on wide windows: the grid grows no wider than
// this and stands centred in its card.
constexpr int kMaxGridWidth = 540;

QLabel* planLabel(const QString& text, const QColor& color, qreal size, QWidget* parent, const char* name) {
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setObjectName(QLatin1String(name));
    TextStyle{color, size, QFont::Bold, {}}.applyTo(l);
    return l;
}

}  // namespace installment_detail

// The order must match the label list in the constructor, because the two are paired by index.
// Each group of three ends with its sum: a total of 1200 with a fee of 60 gives 1260, and the
// remaining 800 with 40 gives 840.
std::array<double, 6> InstallmentHeaderGrid::amounts(const Installment& plan) {
    return {plan.totalMoney, plan.totalFee, Decimal::add(plan.totalMoney, plan.totalFee),
            plan.money,      plan.fee,      Decimal::add(plan.money, plan.fee)};
}

InstallmentHeaderGrid::InstallmentHeaderGrid(const Installment& plan, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("installmentHeaderGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // The grid places its cells by hand and has no layout, so this flag is what makes a parent
    // layout ask for heightForWidth.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    const S s = S::of();
    const QStringList names = {s.installment_total_money(), s.installment_total_fee(), s.installment_total_pay(),
                               s.installment_left_money(),  s.installment_left_fee(),  s.installment_left_pay()};
    const auto values = amounts(plan);
    for (int i = 0; i < 6; ++i) {
        auto* cell = new QWidget(this);
        auto* box = new QVBoxLayout(cell);
        box->setContentsMargins(4, 4, 4, 4);
        box->addStretch(1);
        box->addWidget(new HeaderMoneyItemWidget(values[size_t(i)], names.at(i), cell), 0, Qt::AlignCenter);
        box->addStretch(1);
        _cells << cell;
    }
}

// Depends on the window's width and not the grid's own, so the count can change while the grid
// keeps its size.
int InstallmentHeaderGrid::columnCount() const { return columnsFor(window() ? window()->width() : width()); }

// Must use the same rounding as _place, or the cells would not fit the reserved height. Rows round
// up: 6 cells in 4 columns need (6 + 3) / 4 = 2. At a width of 900 the grid is cut to 540; with 3
// columns that makes cells of 180 by 100 and a height of 200.
int InstallmentHeaderGrid::heightForWidth(int width) const {
    width = std::min(width, installment_detail::kMaxGridWidth);
    const int cols = columnCount();
    const int rows = (int(_cells.size()) + cols - 1) / cols;
    return rows * int(width / cols / installment_detail::kCellRatio);
}

QSize InstallmentHeaderGrid::sizeHint() const {
    const int w = 360;
    return {w, heightForWidth(w)};
}

void InstallmentHeaderGrid::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _place();
}

// Before the grid sits in its final window, window() can be another widget with another width.
// Showing is the point to ask for a new height and place the cells again.
void InstallmentHeaderGrid::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    updateGeometry();
    _place();
}

// At a width of 800 the grid takes 540 and starts at 130. With 3 columns, cell 4 lands in column 1
// of row 1, counting from 0.
void InstallmentHeaderGrid::_place() {
    const int cols = columnCount();
    const int gridW = std::min(width(), installment_detail::kMaxGridWidth);
    const int left = (width() - gridW) / 2;
    const int cellW = gridW / cols;
    const int cellH = int(cellW / installment_detail::kCellRatio);
    for (int i = 0; i < _cells.size(); ++i)
        _cells.at(i)->setGeometry(left + (i % cols) * cellW, (i / cols) * cellH, cellW, cellH);
    // The column count may have changed since the layout last asked for a height. Asking again
    // only on a mismatch keeps a grid that already fits from requesting layout after each
    // placement.
    if (height() != heightForWidth(width())) updateGeometry();
}

// A missing status is treated as 1 and so shows progress. With 3 of 12 done, the text carries 3
// and 9, the latter being the difference; missing counts are taken as 0.
QString InstallmentDetailPage::planStatusText(const Installment& plan) {
    const S s = S::of();
    const qint64 status = plan.status.value_or(1);
    if (status == Installment::STATUS_FINISHED) return s.installment_status_finished();
    if (status == -3) return s.installment_status_error();
    const qint64 done = plan.count.value_or(0);
    const qint64 left = plan.totalCount.value_or(0) - done;
    return QStringList{s.installment_status_count_1(), QString::number(done), s.installment_status_count_2(),
                       QString::number(left), s.installment_status_count_3()}
        .join(QLatin1Char(' '));
}

// The base class is initialised first, so packId is read before the plan is moved into _plan. A
// plan without a pack id passes 0.
InstallmentDetailPage::InstallmentDetailPage(Installment plan, QWidget* parent)
    : PackBillsPageBase(plan.packId.value_or(0), QStringLiteral("installment"), S::of().installment_bill_record(),
                        parent),
      _plan(std::move(plan)) {
    setObjectName(QStringLiteral("installmentDetailPage"));
    auto* remove = new QPushButton(S::of().common_delete());
    remove->setObjectName(QStringLiteral("installmentDelete"));
    remove->setFlat(true);
    remove->setCursor(Qt::PointingHandCursor);
    QPointer<InstallmentDetailPage> self(this);
    connect(remove, &QPushButton::clicked, this, [self] {
        if (self) self->_showDeleteDialog();
    });
    // Called here because _plan is set by now and buildHead reads it; inside the base constructor
    // neither _plan nor this class's overrides would be available.
    buildFrame(S::of().installment_detail_title(), {remove}, false);
}

void InstallmentDetailPage::buildHead(QVBoxLayout* col, QWidget* content) {
    const ThemeData& t = theme();
    auto* card = new DecoratedBox(buildCardBg({.bgColor = t.cardColor}), content);
    card->setObjectName(QStringLiteral("installmentHeaderCard"));
    auto* cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(4, 8, 4, 8);
    cardCol->addWidget(new InstallmentHeaderGrid(_plan, card));
    col->addWidget(card);
    col->addSpacing(12);
    col->addWidget(_buildPlanRow(content));
}

QWidget* InstallmentDetailPage::_buildPlanRow(QWidget* parent) {
    namespace idd = installment_detail;
    const ThemeData& t = theme();
    // Uses the same default and the same special values as planStatusText, so colour and wording
    // agree; a change to one needs the other.
    const qint64 status = _plan.status.value_or(1);
    QColor color = t.bodyMedium.color.value_or(palette().color(QPalette::WindowText));
    if (status == Installment::STATUS_FINISHED) color = t.hintColor;
    else if (status == -3) color = t.errorColor;

    auto* tap = new TapArea(parent);
    tap->setObjectName(QStringLiteral("installmentPlanRow"));
    tap->setCursor(Qt::PointingHandCursor);
    auto* outer = new QVBoxLayout(tap);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* card = new DecoratedBox(buildCardBg({.bgColor = t.cardColor}), tap);
    outer->addWidget(card);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 14, 8, 14);
    row->setSpacing(8);
    QLabel* text = idd::planLabel(planStatusText(_plan), color, 14, card, "installmentPlanStatus");
    text->setWordWrap(true);
    row->addWidget(text, 1);
    row->addWidget(idd::planLabel(QString::number(_plan.count.value_or(0)) + QStringLiteral("/") +
                                      QString::number(_plan.totalCount.value_or(0)),
                                  color, 18, card, "installmentPlanCount"));
    row->addWidget(buildArrowIndicator(card, color));
    QPointer<InstallmentDetailPage> self(this);
    tap->setOnTap([self] {
        if (self) InstallmentPlanBillsSheet::show(self, self->_plan);
    });
    return tap;
}

// Confirming deletes nothing yet; it only opens the code dialog, whose callback starts the
// deletion.
void InstallmentDetailPage::_showDeleteDialog() {
    const S s = S::of();
    platform_utils::DialogReactOptions o;
    o.themeColor = theme().errorColor;
    o.cancelIsDefault = true;
    QPointer<InstallmentDetailPage> self(this);
    // Cancelling leaves the plan screen too, back to the list.
    o.cancelCallback = [self] {
        if (self) self->_leave();
    };
    o.confirmCallback = [self] {
        if (self) self->_confirmDelete();
    };
    platform_utils::showDialogReact(this, s.common_delete(), s.installment_delete_message(), o);
}

void InstallmentDetailPage::_confirmDelete() {
    QPointer<InstallmentDetailPage> self(this);
    showConfirmCodeDialog(this, [self] {
        if (self) unawaited(_doDelete(self, self->_plan));
    });
}

// Static, with its arguments taken by value, because the coroutine can outlive both the page and
// the callback that started it. After the await, self has to be tested before use.
QCoro::Task<> InstallmentDetailPage::_doDelete(QPointer<InstallmentDetailPage> self, Installment plan) {
    QPointer<OverlayRoute> loading = showLoadingDialog(self);
    // Taken before the request, so the answer can be matched to the user who asked. The request
    // uses the claim's user id as well, which ties both to the same account.
    const answer_store::Claim claim = answer_store::claimUser(AccountManager::userId());
    const APIResult r = co_await InstallmentAPI().delete_(claim.userId, plan.dataId.value_or(-1));
    if (loading) loading->close();
    // On failure the local row and the page stay as they are, and only the loading dialog is
    // closed.
    if (!r.isSuccess()) co_return;
    // Deleted for a user who has left: their next list drops it, and
    // whoever signed in since is told nothing.
    if (answer_store::holds(claim)) {
        // Only the plan's row goes: the bills it entered stay, as the dialog said.
        if (!InstallmentDao().deleteById(Json(plan.dataId.value_or(-1))))
            qWarning() << "installment deletion: the local row was not removed";
        // Sent after the row is removed, so listeners that read the table again no longer find it.
        // A failed local removal is logged and does not hold the event back.
        EventBus::eventBus().sendEvent(QStringLiteral("install_refresh_loc"));
    }
    // Runs after each successful server deletion, even when the claim no longer holds.
    if (self) self->_leave();
}

void InstallmentDetailPage::_leave() {
    // The dialog that led here may still be closing: this page goes, not
    // whatever lies on top.
    if (Navigator* nav = Navigator::of(this); nav && nav->removePage(this)) return;
    // Fallback for when no Navigator is found or it did not remove this page.
    closeRoute(this);
}
