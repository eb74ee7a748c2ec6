/*
 * Shows the login records of the signed-in user and removes single ones after a confirmation.
 * onStart puts off the request until after the first paint; _refresh then stores the answer in
 * _records, and _rebuild draws all rows from it and replaces the spinner. A row's button passes
 * its index to _confirmDelete, which copies the record for the dialog and for _doDelete. The
 * server removes the record first, then the local list follows. Since rows can move during these
 * waits, _doDelete checks the index against the copied record.
 */
#include "ui/account/LoginRecordManagePage.h"

#include "account/AccountManager.h"
#include "core/Configs.h"
#include "core/network/api/AccountAPI.h"
#include "generated/l10n.h"
#include "ui/base/FirstPaint.h"
#include "ui/base/base.h"
#include "ui/book/widget/book_icons.h"
#include "ui/common/TipsSheets.h"
#include "ui/home/home_buttons.h"
#include "ui/settings/settings_kit.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/ActivityIndicator.h"
#include "ui/widget/DecoratedBox.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/buttons.h"
#include "utils/crash/unawaited.h"
#include "utils/date_utils.h"
#include "utils/platform_utils.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// Missing names and times show as "--". The delete callback is used just for rows that get a
// button; the row of the current login drops it.
LoginRecordItemWidget::LoginRecordItemWidget(const LoginRecord& record, std::function<void()> onDelete,
                                             QWidget* parent)
    : QWidget(parent) {
    const S s = S::of();
    const auto& t = theme();
    auto* outer = new QVBoxLayout(this);
    // No bottom margin: the gap between two cards is the 12 pixels above the lower one, and the
    // list adds 12 below the last.
    outer->setContentsMargins(12, 12, 12, 0);
    auto* card = new DecoratedBox(buildCardBg({.bgColor = t.cardColor}), this);
    card->setObjectName(QStringLiteral("loginRecordCard"));
    outer->addWidget(card);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    row->setSpacing(12);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(4);
    QLabel* name = settings_kit::text(record.name.value_or(QStringLiteral("--")), t.bodyLarge, card);
    name->setObjectName(QStringLiteral("loginRecordName"));
    texts->addWidget(name);
    const QString when = record.time ? date_utils::time2DateTimeNoSecond(*record.time) : QStringLiteral("--");
    QLabel* time = settings_kit::text(when, t.bodySmall, card);
    time->setObjectName(QStringLiteral("loginRecordTime"));
    texts->addWidget(time);
    // The stretch gives the texts all spare width and so pushes the mark or the button to the
    // right edge.
    row->addLayout(texts, 1);
    // The login in use gets a mark in place of the button, so it cannot be removed from this list.
    if (record.isCurrentLogin()) {
        QLabel* current = settings_kit::text(s.login_record_current(),
                                             t.bodyMedium.withColor(t.scheme.secondary).withWeight(QFont::Bold), card);
        // Keeps the mark on one line.
        current->setWordWrap(false);
        current->setObjectName(QStringLiteral("loginRecordCurrent"));
        row->addWidget(current);
    } else {
        auto* remove = VLAlertButton::small(s.common_delete(), std::move(onDelete), false, false, card);
        remove->setObjectName(QStringLiteral("loginRecordDelete"));
        row->addWidget(remove);
    }
}

LoginRecordManagePage::LoginRecordManagePage(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("loginRecordManagePage"));
    setAutoFillBackground(true);
    const S s = S::of();
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);
    // Needed by the bar's options below, so it exists before the bar. Its parent changes from the
    // page to body when the stack takes it.
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("loginRecordScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    AppBarOptions bar;
    bar.tapScrollToTop = true;
    bar.scrollArea = _scroll;
    QPointer<LoginRecordManagePage> self(this);
    QToolButton* help = homeBarButton(
        nullptr, HomeIcon::Add, s.common_shuoming(),
        [self] {
            if (self) self->_showTips();
        },
        QStringLiteral("loginRecordHelp"));
    // Replaces the Add icon that the button was created with.
    help->setIcon(bookIcon(BookIcon::Help, theme().appBarIcons));
    bar.actions << help;
    col->addWidget(AppTheme::buildAppBar(this, s.login_record_manage(), bar));

    auto* body = new QWidget(this);
    _stack = new QStackedLayout(body);
    auto* loading = new QWidget(body);
    auto* centre = new QVBoxLayout(loading);
    auto* spinner = new ActivityIndicator(loading);
    spinner->setObjectName(QStringLiteral("loginRecordSpinner"));
    centre->addWidget(spinner, 0, Qt::AlignCenter);
    // QStackedLayout makes the first widget added the current one, so the spinner shows until
    // _rebuild switches to the list.
    _stack->addWidget(loading);
    _stack->addWidget(_scroll);
    col->addWidget(body, 1);
}

// The page may be destroyed before the delayed call comes, hence the guarded pointer.
void LoginRecordManagePage::onStart() {
    QPointer<LoginRecordManagePage> self(this);
    first_paint::afterFirstPaint(this, [self] {
        if (self) unawaited(self->_refresh());
    });
}

QCoro::Task<> LoginRecordManagePage::_refresh() {
    QPointer<LoginRecordManagePage> self(this);
    // The current-device mark compares against this device's id.
    (void)Configs::getDeviceID();
    const APIResult result = co_await AccountAPI().getLoginRecords(AccountManager::userId());
    // self is tested first: if the page closed during the request, there is no member left to
    // write to.
    if (!self || !result.isSuccess()) co_return;
    const auto* list = result.dataAs<std::vector<LoginRecord>>();
    // A successful answer without a list counts as an empty one. _records then holds a value, so
    // _rebuild runs and the spinner gives way to an empty list.
    self->_records = list ? *list : std::vector<LoginRecord>();
    self->_rebuild();
}

// Builds all rows afresh, since each button holds the index its row had when it was made. After
// row 0 of three is removed, the former rows 1 and 2 must answer as 0 and 1.
void LoginRecordManagePage::_rebuild() {
    if (!_records) return;
    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("loginRecordList"));
    auto* col = new QVBoxLayout(list);
    col->setContentsMargins(0, 0, 0, 12);
    col->setSpacing(0);
    QPointer<LoginRecordManagePage> self(this);
    for (int i = 0; i < static_cast<int>(_records->size()); ++i) {
        auto* item = new LoginRecordItemWidget((*_records)[i], [self, i] {
            if (self) self->_confirmDelete(i);
        }, list);
        item->setObjectName(QStringLiteral("loginRecordItem.%1").arg(i));
        col->addWidget(item);
    }
    // Takes up the height left over, so a few rows stay at the top and do not spread out.
    col->addStretch(1);
    // The scroll area deletes the widget it held before, and with it the old rows and their
    // callbacks.
    _scroll->setWidget(list);
    _stack->setCurrentWidget(_scroll);
}

// The range check covers a press from a row whose index no longer fits the list.
void LoginRecordManagePage::_confirmDelete(int index) {
    if (!_records || index < 0 || index >= static_cast<int>(_records->size())) return;
    // A copy, because a removal that finishes while the dialog is open erases from _records and
    // would leave a reference pointing at another record or at none.
    const LoginRecord record = (*_records)[index];
    QPointer<LoginRecordManagePage> self(this);
    platform_utils::DialogReactOptions o;
    o.themeColor = theme().errorColor;
    o.cancelIsDefault = true;
    // The index goes along as a first guess of the position; the record decides which row is
    // removed.
    o.confirmCallback = [self, record, index] {
        if (self) unawaited(self->_doDelete(record, index));
    };
    platform_utils::showDialogReact(this, S::of().common_delete(), S::of().login_record_delete_confirm_msg(), o);
}

// Both parameters are held by value across the request. A missing id is sent as 0 and a missing
// device id as an empty string.
QCoro::Task<> LoginRecordManagePage::_doDelete(LoginRecord record, int index) {
    QPointer<LoginRecordManagePage> self(this);
    const APIResult result = co_await AccountAPI().removeLoginRecord(AccountManager::userId(), record.id.value_or(0),
                                                                     record.deviceid.value_or(QString()));
    if (!self || !result.isSuccess() || !self->_records) co_return;
    auto& records = *self->_records;
    // Another removal may have finished first and moved the rows up: take
    // the row that still holds this record, never its neighbour.
    auto same = [&record](const LoginRecord& r) { return r.id == record.id && r.deviceid == record.deviceid; };
    // With rows A, B, C and both A (0) and C (2) being removed, A finishing first leaves B, C.
    // Index 2 is then past the end, and the search finds C at 1. For B (1) the index would still
    // be in range but hold C, which the comparison catches.
    if (index >= static_cast<int>(records.size()) || !same(records[index])) {
        const auto it = std::find_if(records.begin(), records.end(), same);
        // The record has already left the list, for instance through a second removal of the same
        // row.
        if (it == records.end()) co_return;
        index = static_cast<int>(it - records.begin());
    }
    records.erase(records.begin() + index);
    // Redraws from the shortened list without asking the server again, which also renumbers the
    // buttons.
    self->_rebuild();
}

void LoginRecordManagePage::_showTips() {
    // The builder captures nothing of the page; the sheet belongs to the parent it is handed.
    showSheet(this, [](QWidget* parent) -> QWidget* {
        const S s = S::of();
        std::vector<TileItem> items{
            {s.login_record_tips_delete(), s.login_record_tips_delete_hint(), std::nullopt},
            {s.login_record_tips_reset(), s.login_record_tips_reset_hint(), std::nullopt},
            {s.login_record_tips_repeat(), s.login_record_tips_repeat_hint(), std::nullopt},
        };
        auto* sheet = new TileTipsListSheet(s.common_shuoming(), std::move(items), {}, parent);
        sheet->setObjectName(QStringLiteral("loginRecordTips"));
        return sheet;
    });
}
