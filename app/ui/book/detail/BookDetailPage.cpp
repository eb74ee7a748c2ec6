/*
 * Runs the settings screen of one book and carries out what its rows start: editing, hiding,
 * clearing, deleting, inviting and removing members. The constructor builds the rows once, while
 * the member rows are rebuilt from `_members` after a refresh or a removal. Work that waits for
 * the server takes its own hold on the shared `_book` and a guarded pointer to the page, so the
 * local ledger can still be brought in line after the page has closed. Hiding and leaving ask the
 * server first and touch local data only after it accepts, each under its own flag against a
 * second run. Local leaving is a free function without any tie to the page.
 */
#include "ui/book/detail/BookDetailPage.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/sync/DataSyncer.h"
#include "core/EventBus.h"
#include "core/database/DBProvider.h"
#include "core/database/DbTransaction.h"
#include "core/network/api/BookAPI.h"
#include "core/sync/record_store.h"
#include "database/BillDao.h"
#include "database/BookDao.h"
#include "generated/l10n.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/book/clear/ClearBookPage.h"
#include "ui/book/delete/DeleteBookPage.h"
#include "ui/book/detail/BookMemberPresenterImpl.h"
#include "ui/book/invite/BookInviteCodeSheet.h"
#include "ui/book/member/BookMemberItemWidget.h"
#include "ui/book/submit/BookSubmitPage.h"
#include "ui/category/CategoryRoutes.h"
#include "ui/common/TipsSheets.h"
#include "ui/common/velmora_dialog.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/VLRefreshIndicator.h"
#include "ui/widget/kit_widgets.h"
#include "ui/widget/switches.h"
#include "utils/crash/unawaited.h"
#include "utils/date_utils.h"
#include "utils/functions.h"
#include "utils/platform_utils.h"
#include "utils/vibrate.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

namespace book_detail_detail {

QWidget* arrow() { return buildArrowIndicator(nullptr); }

// Writes the visible flag onto the user's stored book, read in the same
// transaction, and nothing else of it: what a book list stored meanwhile
// stays, and a book the ledger no longer holds for the user is not brought
// back. Nothing while that user is not the one signed in.
bool storeVisible(const QString& userId, qint64 bookId, qint64 visible) {
    // The server holds the new flag: a book list that left before does not
    // write the older one back.
    record_store::markChanged(userId, record_store::Kind::Books, {bookId});
    if (!AccountManager::isSignedIn(userId)) return false;
    // Without an open database the flag cannot be stored, so the caller gets false and keeps its
    // old value.
    QSqlDatabase* db = DBProvider::db().database();
    if (!db) return false;
    DbTransaction tx(*db);
    if (!tx.ok()) return false;
    const BookDao dao;
    const std::optional<Book> stored = dao.findByUserAndId(Json(bookId), userId);
    if (!stored) {
        qDebug() << "book settings: the book is no longer stored; its hidden flag was not written";
        return false;
    }
    // An equal flag skips the write but still reaches the commit and returns true. With 0 stored
    // and 0 wanted, the caller therefore goes on to update its own copy and tell the other
    // screens.
    if (stored->visible != visible && !dao.updateFields(Json(bookId), Json{{"visible", visible}})) return false;
    return tx.commit();
}

// The row that starts an invitation: an outlined circle with a plus sign and
// the text, on a card rounded at the bottom.
class InviteRow : public TapArea {
public:
    // The circle is painted, not a child widget, so the left margin keeps its place free. With a
    // diameter of 48 the text starts at 12 + 48 + 12 = 72 and the row is at least 72 high; on an
    // iPad, with 64, both are 88.
    explicit InviteRow(QWidget* parent) : TapArea(parent) {
        setObjectName(QStringLiteral("bookInviteRow"));
        const int d = isIpad() ? 64 : 48;
        setMinimumHeight(d + 24);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(12 + d + 12, 12, 12, 12);
        QLabel* text = plainLabel(S::of().book_member_invite(), this, "bookInviteText");
        theme().bodyLarge.withoutColor().applyTo(text);
        row->addWidget(text);
        row->addStretch(1);
        _diameter = d;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        buildCardBg({.bgColor = theme().cardColor, .onlyBottom = true}).paint(p, QRectF(rect()));
        // The half-pixel inset makes the one-pixel outline fall on whole pixels. In a row 72 high
        // with a diameter of 48, the rectangle starts at (12.5, 12.5) and is 47 wide, so the
        // stroke covers exactly 12 to 60.
        const QRectF circle(12.5, (height() - _diameter) / 2.0 + 0.5, _diameter - 1, _diameter - 1);
        p.setPen(QPen(QColor(0xE0, 0xE0, 0xE0), 1));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(circle);
        p.setPen(QPen(QColor(0xBD, 0xBD, 0xBD), 2, Qt::SolidLine, Qt::RoundCap));
        const QPointF c = circle.center();
        // Half the length of each bar of the plus: 48 / 6 = 8, so the sign is 16 across and grows
        // with the circle.
        const qreal arm = _diameter / 6.0;
        p.drawLine(QPointF(c.x() - arm, c.y()), QPointF(c.x() + arm, c.y()));
        p.drawLine(QPointF(c.x(), c.y() - arm), QPointF(c.x(), c.y() + arm));
    }

private:
    int _diameter = 48;
};

}  // namespace book_detail_detail

// The book is held through a shared pointer because the edit screen and the running tasks use the
// same object, and a task may outlast this page.
BookDetailPage::BookDetailPage(Book book, QWidget* parent)
    : BasePage(parent), _book(std::make_shared<Book>(std::move(book))), _presenter(new BookMemberPresenterImpl(this, this)) {
    setObjectName(QStringLiteral("bookDetailPage"));
    const S s = S::of();
    const auto& t = theme();
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("bookDetailScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    AppBarOptions bar;
    bar.centerTitle = true;
    bar.tapScrollToTop = true;
    bar.scrollArea = _scroll;
    // `_indicator` is still unset here and is created at the end of the constructor. That works
    // because the button reads it when tapped, not when built.
    auto* refresh = new VLRefreshAppBarButton([this] { _indicator->show(); });
    refresh->setObjectName(QStringLiteral("bookDetailRefresh"));
    bar.actions = {refresh};
    page->addWidget(AppTheme::buildAppBar(this, s.title_book_detail(), bar));

    auto* body = new QWidget();
    body->setObjectName(QStringLiteral("bookDetailBody"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 12, 12, 32);
    column->setSpacing(0);
    // Read once, to decide whether the hide row exists. The handlers for editing, clearing,
    // deleting and inviting ask isOwner() again on each tap, so their rows can be shown to members
    // too.
    const bool owner = isOwner();

    // Captures locals by reference, so it must not be kept beyond the constructor. An empty `tap`
    // makes a row that just shows a value.
    auto addRow = [&](const QString& title, QWidget* trailing, std::optional<QString> sub, std::function<void()> tap,
                      const char* name, std::optional<BoxDecoration> deco = std::nullopt) {
        auto* row = new OptionItem(title, trailing, std::move(sub), std::move(tap), std::move(deco));
        row->setObjectName(QString::fromLatin1(name));
        column->addWidget(row);
        return row;
    };

    // The first row of a card rounds its top and the last one its bottom. The optional hide row
    // sits between them, so leaving it out does not disturb the corners.
    addRow(s.str_edit(), book_detail_detail::arrow(), std::nullopt, [this] { _onEdit(); }, "bookEditRow",
           buildCardBg({.bgColor = t.cardColor, .onlyTop = true}));
    addRow(s.category_manage(), book_detail_detail::arrow(), std::nullopt, [this] { _onCategories(); },
           "bookCategoryRow");
    if (owner) {
        // The switch shows "hidden", the reverse of the stored flag: visible 1 is off, visible 0
        // is on. Its callback ignores the new position, since the handler works out the target
        // itself and then sets the switch.
        _hideSwitch = new VLSwitchWidget(_book->visible != 1, [this](bool) { _onToggleHide(); });
        _hideSwitch->setObjectName(QStringLiteral("bookHideSwitch"));
        addRow(s.book_hide_title(), _hideSwitch, s.book_hide_tips_message(), [this] { _onToggleHide(); },
               "bookHideRow");
    }
    QLabel* type = plainLabel(_book->typeName.value_or(QStringLiteral("--")), nullptr, "bookTypeValue");
    t.bodySmall.withColor(t.hintColor).applyTo(type);
    addRow(s.str_book_type(), type, std::nullopt, {}, "bookTypeRow");
    QLabel* created = plainLabel(date_utils::time2DateTimeNoSecond(_book->createtimeInSec), nullptr, "bookCreateTime");
    t.bodySmall.withColor(t.hintColor).applyTo(created);
    addRow(s.title_book_create_time(), created, std::nullopt, {}, "bookCreateTimeRow",
           buildCardBg({.bgColor = t.cardColor, .onlyBottom = true}));

    column->addSpacing(12);
    addRow(s.book_clear_title(), book_detail_detail::arrow(), std::nullopt, [this] { _onClear(); }, "bookClearRow",
           buildCardBg({.bgColor = t.cardColor, .onlyTop = true}));
    addRow(s.title_book_delete(), book_detail_detail::arrow(), std::nullopt, [this] { _onDelete(); }, "bookDeleteRow",
           buildCardBg({.bgColor = t.cardColor, .onlyBottom = true}));

    auto* permission = new TapArea();
    permission->setObjectName(QStringLiteral("bookPermissionButton"));
    auto* permissionRow = new QHBoxLayout(permission);
    permissionRow->setContentsMargins(0, 0, 0, 0);
    permissionRow->setSpacing(2);
    QLabel* permissionText = plainLabel(s.book_member_permission(), permission, "bookPermissionText");
    t.bodySmall.withColor(t.hintColor).applyTo(permissionText);
    permissionRow->addWidget(permissionText);
    QLabel* help = plainLabel(QStringLiteral("?"), permission, "bookPermissionHelp");
    help->setFixedSize(16, 16);
    help->setAlignment(Qt::AlignCenter);
    help->setStyleSheet(QStringLiteral("border: 1px solid %1; border-radius: 8px; color: %1; font-size: 11px;")
                            .arg(t.hintColor.name()));
    permissionRow->addWidget(help);
    permission->setOnTap([this] { _showPermissionSheet(); });
    auto* group = new OptionGroup(s.book_member_title(), permission);
    group->setObjectName(QStringLiteral("bookMemberGroup"));
    column->addWidget(group);

    auto* members = new QWidget();
    members->setObjectName(QStringLiteral("bookMemberList"));
    // Stays empty until the first member list arrives; _showMembers() fills it.
    _memberRows = new QVBoxLayout(members);
    _memberRows->setContentsMargins(0, 0, 0, 0);
    _memberRows->setSpacing(0);
    column->addWidget(members);

    auto* invite = new book_detail_detail::InviteRow(body);
    invite->setOnTap([this] { _startInvite(); });
    column->addWidget(invite);
    column->addStretch(1);
    _scroll->setWidget(body);

    // Not a coroutine itself: a lambda coroutine would lose this capture at
    // its first wait; the page's own task checks its pointer instead.
    _indicator = new VLRefreshIndicator(_scroll, [self = QPointer<BookDetailPage>(this)]() -> QCoro::Task<> {
        // The inner lambda is a coroutine but captures nothing, so it can safely return a task
        // that is already finished when the page is gone.
        if (!self) return []() -> QCoro::Task<> { co_return; }();
        return self->_refresh();
    }, this);
    page->addWidget(_indicator, 1);
}

// Compares with whoever is signed in at the moment of the call, so the answer can change while the
// page is open.
bool BookDetailPage::isOwner() const { return _book->isBookOwner(AccountManager::userId()); }

BasePage::EventMap BookDetailPage::initEventBus() {
    return {{QStringLiteral("book.delete"), [this](const EventPayload& payload) {
                 // The pointer form of any_cast gives null for a payload of another type instead
                 // of throwing. Just the first id of the list is compared with this book.
                 const auto* ids = std::any_cast<QList<qint64>>(&payload);
                 if (!ids || ids->isEmpty() || ids->first() != _book->bookId) return;
                 // Leaves only this screen, never one opened above it.
                 Navigator* nav = Navigator::of(this);
                 if (nav && nav->currentPage() == this) nav->pop();
             }}};
}

void BookDetailPage::onStart() {
    // Waits for the next turn of the event loop. With the page as context, the call is dropped if
    // the page is destroyed before then.
    QTimer::singleShot(0, this, [this] { _indicator->show(); });
}

QCoro::Task<> BookDetailPage::_refresh() {
    // The list comes back through onGetMembers(), not as a result of this wait. Nothing of the
    // page is read after it, so the page may close meanwhile.
    co_await _presenter->getMembers(AccountManager::userId(), _book->bookId);
}

void BookDetailPage::onGetMembers(const QList<BookMember>& members) {
    _members = members;
    _showMembers();
}

void BookDetailPage::_showMembers() {
    // The old rows must go first, or each refresh would add the whole list again below them.
    discardLayoutWidgets(_memberRows);
    QPointer<BookDetailPage> self(this);
    for (const BookMember& m : _members) {
        _memberRows->addWidget(new BookMemberItemWidget(*_book, m, [self](const QString& id) {
            if (self) self->_startQuitBook(id);
        }));
    }
}

void BookDetailPage::_onEdit() {
    if (!isOwner()) {
        functions::toast(S::of().book_can_not_edit_other_book());
        return;
    }
    // Hands over the shared pointer, whereas the category, clear and delete screens get a copy of
    // the book.
    BookSubmitPage::open(this, _book);
}

void BookDetailPage::_onCategories() { gotoPage(this, CategoryRoutes::instance().categoryManage(0, *_book)); }

// Reached from both the row and its switch. A tap may already have moved the switch, so each
// refusal calls _showHidden() to put it back to the real state.
void BookDetailPage::_onToggleHide() {
    if (_book->bookId == BookManager::DEFAULT_BOOK_ID) {
        functions::toast(S::of().book_hide_except_default());
        _showHidden();
        return;
    }
    // The server operation is a flip, so a second request sent before the first is answered would
    // undo it: 1 to 0, then back to 1.
    if (_hiding) {
        _showHidden();
        return;
    }
    unawaited(_toggleHide());
}

void BookDetailPage::_showHidden() {
    if (_hideSwitch) _hideSwitch->setValue(_book->visible != 1);
}

// The switch goes back to the old value at the start and moves when the server and the local store
// have both taken the change. On any failure it simply stays where it was.
QCoro::Task<> BookDetailPage::_toggleHide() {
    QPointer<BookDetailPage> self(this);
    _hiding = true;
    _showHidden();
    // This hold keeps the book alive when the page closes during the wait. The user id is also
    // fixed here, so the answer is stored for the user who asked.
    const std::shared_ptr<Book> book = _book;
    const QString uid = AccountManager::userId();
    // The operation flips the server's value without naming it, so the local
    // value follows only what the server accepted; the value asked for is the
    // flip of the stored one, which a book list may have renewed since the
    // page took its copy.
    const std::optional<Book> stored = BookDao().findByUserAndId(Json(book->bookId), uid);
    // Stored 1 asks for 0, and anything else asks for 1. If the page's copy says 1 but the ledger
    // already has 0, the target is 1. Without a stored book, the page's copy decides.
    const qint64 visible = stored.value_or(*book).visible == 1 ? 0 : 1;
    const APIResult result = co_await BookAPI().changeVisible(uid, book->bookId);
    // Lowered whatever the answer, so that a failed request can be tried again.
    if (self) self->_hiding = false;
    if (result.isSuccess() && book_detail_detail::storeVisible(uid, book->bookId, visible)) {
        book->visible = visible;
        // Needed just when the book becomes hidden; showing it again is covered by the refresh
        // event below.
        if (visible != 1) BookManager::bookManager().hideBook(book->bookId);
        EventBus::eventBus().sendEvent(QStringLiteral("book_refresh_local"));
    }
    if (self) self->_showHidden();
}

void BookDetailPage::_onClear() {
    if (!isOwner()) {
        functions::toast(S::of().error_only_book_owner_can_clear());
        return;
    }
    gotoPage(this, new ClearBookPage(*_book));
}

void BookDetailPage::_onDelete() {
    // The default book is refused before ownership is looked at, so its owner is told the actual
    // reason.
    if (_book->bookId == BookManager::DEFAULT_BOOK_ID) {
        functions::toast(S::of().error_can_not_delete_default_book());
        return;
    }
    if (!isOwner()) {
        functions::toast(S::of().error_can_not_delete_other_book());
        return;
    }
    gotoPage(this, new DeleteBookPage(*_book));
}

void BookDetailPage::_showPermissionSheet() {
    vibrate::vibrate_click();
    const S s = S::of();
    std::vector<TileItem> items{
        {s.book_member_role_owner(), s.book_member_permission_owner(), std::nullopt},
        {s.book_member_role_member(), s.book_member_permission_member(), std::nullopt},
        {s.common_please_notice(), s.book_member_permission_more(), std::nullopt},
    };
    // The builder holds its own copy of the items and does not depend on this function's locals.
    showSheet(this, [items](QWidget* parent) -> QWidget* {
        auto* sheet = new TileTipsListSheet(S::of().book_member_permission(), items, {}, parent);
        sheet->setObjectName(QStringLiteral("bookPermissionSheet"));
        return sheet;
    });
}

void BookDetailPage::_startInvite() {
    if (!isOwner()) {
        functions::toast(S::of().book_member_invite_only_owner());
        return;
    }
    if (_book->bookId == BookManager::DEFAULT_BOOK_ID) {
        functions::toast(S::of().book_member_not_for_default_book());
        return;
    }
    const qint64 id = _book->bookId;
    showSheet(this, [id](QWidget* parent) -> QWidget* { return new BookInviteCodeSheet(id, parent); });
}

// Removing someone is tested before leaving, and a member who fits neither rule gets no reaction.
// Removal asks at once; leaving first goes through _confirmQuit(), because the leaver's unsent
// bills would be lost.
void BookDetailPage::_startQuitBook(const QString& memberId) {
    if (_quitting) return;
    if (BookMember::canRemoveMember(_book->userid, memberId)) {
        _askQuit(memberId, S::of().book_member_remove_confirm());
    } else if (BookMember::canQuitBook(_book->userid, memberId)) {
        unawaited(_confirmQuit(memberId));
    }
}

// The id is taken by value: a reference could dangle once the coroutine is suspended and its
// caller has returned.
QCoro::Task<> BookDetailPage::_confirmQuit(QString memberId) {
    QPointer<BookDetailPage> self(this);
    const QString uid = AccountManager::userId();
    const qint64 bookId = _book->bookId;
    int unsent = BillDao().countUnSync(uid, bookId);
    if (unsent > 0) {
        QPointer<OverlayRoute> loading = showLoadingDialog(this);
        co_await DataSyncer::dataSyncer().startSync();
        // Closed before the page is checked, so the dialog also goes away when the page no longer
        // exists.
        if (loading) loading->close();
        if (!self) co_return;
        // Counted again, because the count shows what the sync really got through. With 3 unsent
        // before and 1 after, the question gains a line naming 1; with 0 left it stays the plain
        // question.
        unsent = BillDao().countUnSync(uid, bookId);
    }
    QString message = S::of().book_member_quit_confirm();
    if (unsent > 0) message += QLatin1Char('\n') + S::of().book_member_quit_unsent().arg(unsent);
    _askQuit(memberId, message);
}

// Last step shared by removing and leaving. Cancel is the default button, and the request is sent
// from the confirm callback alone.
void BookDetailPage::_askQuit(const QString& memberId, const QString& message) {
    const S s = S::of();
    QPointer<BookDetailPage> self(this);
    platform_utils::DialogReactOptions options;
    options.themeColor = theme().scheme.error;
    options.cancelIsDefault = true;
    options.confirmCallback = [self, memberId] {
        if (self) unawaited(self->_doQuitBook(memberId));
    };
    platform_utils::showDialogReact(this, s.common_tips(), message, options);
}

QCoro::Task<> BookDetailPage::_doQuitBook(QString memberId) {
    // Checked again because _startQuitBook() looked at the flag before the question was asked, and
    // another request may have started since.
    if (_quitting) co_return;
    QPointer<BookDetailPage> self(this);
    // One leave at a time: the loading dialog, then the busy sign, cover
    // the page until the book is gone.
    _quitting = true;
    QPointer<OverlayRoute> loading = showLoadingDialog(this);
    // Looked up before the wait, while the page certainly exists, so that the busy sign has a
    // window even if the page closes.
    const QPointer<OverlayHost> host = OverlayHost::of(this);
    const std::shared_ptr<Book> book = _book;
    const QString uid = AccountManager::userId();
    try {
        const APIResult result = co_await BookAPI().removeMember(uid, book->bookId, memberId);
        // An answer for a user who has left changes nothing here, for them or
        // for whoever is signed in now.
        if (result.isSuccess() && AccountManager::isSignedIn(uid) && !book->isBookOwner(uid)) {
            // The busy sign is up before the loading dialog goes.
            auto leaving = book_detail::leaveLocally(*book, uid, host);
            // A QCoro task starts running when it is called and continues to its first wait, so
            // the local removal is already under way here; the await further down just waits for
            // its end.
            if (loading) loading->close();
            co_await std::move(leaving);
        } else if (result.isSuccess() && AccountManager::isSignedIn(uid)) {
            // Here the signed-in user owns the book and has removed someone else. The ledger is
            // left alone and the row is taken out of the list in hand, without another request.
            if (loading) loading->close();
            if (self) {
                for (qsizetype i = 0; i < self->_members.size(); ++i) {
                    if (self->_members[i].id != memberId) continue;
                    self->_members.removeAt(i);
                    self->_showMembers();
                    break;
                }
            }
        }
    } catch (const std::exception& e) {
        qDebug() << "book settings: leaving the book failed:" << e.what();
    }
    // Reached on every path, so the dialog also closes after a refusal, a change of user or an
    // exception.
    if (loading) loading->close();
    if (self) self->_quitting = false;
}

namespace book_detail {

// Takes its arguments by value, so it finishes the same way whether or not the page survives. It
// runs after the server has let the user go.
QCoro::Task<> leaveLocally(Book book, QString uid, QPointer<OverlayHost> host) {
    // A book list that left before does not bring the book back.
    record_store::markChanged(uid, record_store::Kind::Books, {book.bookId});
    // Read before deleteBook() below, which moves the current book off the deleted one; read
    // later, the comparison at the end could miss.
    const qint64 current = BookManager::bookManager().getCurrentBookId();
    // The leaver's bills leave with the book: unsent ones could only be
    // refused by the server now, and none of them would show again. What
    // other users of this device hold of the book stays.
    const bool discarded = BillDao().countUnSync(uid, book.bookId) > 0;
    bool left = false;
    {
        // The block limits the busy sign to the removal itself, so it is gone before a failure is
        // announced and the events go out.
        const BusySign busy(host, S::of().book_member_leaving());
        auto leaving = BookDao::leaveBookBeside(book.bookId, uid);
        left = co_await std::move(leaving);
    }
    // A failed removal is reported but does not stop the steps below, because on the server the
    // user has already left the book.
    if (!left) {
        qWarning() << "book settings: the left book was not removed";
        functions::toast(S::of().local_delete_failed());
    }
    // Discarded bills may have moved local balances.
    if (discarded) EventBus::eventBus().sendEvent(QStringLiteral("asset.refresh_force"));
    BookManager::bookManager().deleteBook(book.bookId);
    // The home list needs reloading just when it was showing the book that was left.
    if (current == book.bookId) EventBus::eventBus().sendEvent(QStringLiteral("bill.main_refresh_local"));
}

}  // namespace book_detail
