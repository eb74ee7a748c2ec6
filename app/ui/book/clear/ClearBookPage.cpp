/*
 * Lets the user choose a book and a range of days, then removes the bills in that range, on the
 * server first and on the device only after that succeeded. The choices live in three optional
 * fields, and each accepted change is shown through _showChoices(). Confirming checks that all are
 * set, asks through a confirmation dialog and starts the request as a coroutine. The local part is
 * a free function that works on copies and never touches the page, so it can finish after the page
 * is gone.
 */
#include "ui/book/clear/ClearBookPage.h"

#include "account/AccountManager.h"
#include "bean/UserLog.h"
#include "core/EventBus.h"
#include "core/network/api/BookAPI.h"
#include "core/sync/answer_store.h"
#include "database/BillDao.h"
#include "database/KVDao.h"
#include "generated/l10n.h"
#include "ui/asset/AssetHelper.h"
#include "ui/base/base.h"
#include "ui/book/list/ChooseBookSheet.h"
#include "ui/common/DatePickerWidget.h"
#include "ui/book/widget/book_page_parts.h"
#include "ui/base/OverlayHost.h"
#include "ui/common/velmora_dialog.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/buttons.h"
#include "ui/widget/kit_widgets.h"
#include "utils/crash/unawaited.h"
#include "utils/date_utils.h"
#include "utils/functions.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace book_clear_detail {

// A row's value on the right followed by an arrow.
QWidget* valueWithArrow(QLabel** label, const char* name) {
    // Hands the label back through the pointer, so the page can change the text later without
    // searching for it.
    auto* box = new QWidget();
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    *label = plainLabel(QString(), box, name);
    const auto& t = theme();
    t.bodyMedium.withColor(t.hintColor).applyTo(*label);
    row->addWidget(*label);
    row->addWidget(buildArrowIndicator(box));
    return box;
}

// A day not chosen yet gives an empty text.
QString dayText(const std::optional<QDate>& day) {
    return day ? date_utils::format2Date(QDateTime(*day, QTime(0, 0))) : QString();
}

}  // namespace book_clear_detail

ClearBookPage::ClearBookPage(std::optional<Book> book, QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("clearBookPage"));
    // A book is only preselected when the current user owns it; otherwise the choice stays empty
    // and has to be made on the page.
    if (book && book->isBookOwner(AccountManager::userId())) _book = std::move(book);
    const S s = S::of();
    const auto& t = theme();
    QVBoxLayout* page = book_page_parts::buildTitledPage(this, s.book_clear_title());
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    page->addWidget(scroll, 1);
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);

    // The first row rounds only its top and the last only its bottom, so the three rows read as
    // one card.
    auto* bookRow = new OptionItem(s.title_clear_book(), book_clear_detail::valueWithArrow(&_bookText, "clearBookName"),
                                   std::nullopt, [this] { _openBookChooser(); },
                                   buildCardBg({.bgColor = t.cardColor, .onlyTop = true}));
    bookRow->setObjectName(QStringLiteral("clearBookRow"));
    column->addWidget(bookRow);
    auto* startRow = new OptionItem(s.title_clear_book_start(),
                                    book_clear_detail::valueWithArrow(&_startText, "clearStartText"), std::nullopt,
                                    [this] { _openDatePicker(true); });
    startRow->setObjectName(QStringLiteral("clearStartRow"));
    column->addWidget(startRow);
    auto* endRow = new OptionItem(s.title_clear_book_end(), book_clear_detail::valueWithArrow(&_endText, "clearEndText"),
                                  std::nullopt, [this] { _openDatePicker(false); },
                                  buildCardBg({.bgColor = t.cardColor, .onlyBottom = true}));
    endRow->setObjectName(QStringLiteral("clearEndRow"));
    column->addWidget(endRow);

    _button = book_page_parts::addDangerFooter(column, body, s.clear_book_tips(), "clearBookTips", s.start_clear_book(),
                                               [this] { _onConfirm(); });
    _button->setObjectName(QStringLiteral("clearBookButton"));
    column->addStretch(1);
    scroll->setWidget(body);
    // The value labels exist only once all three rows are built, so the first fill comes at the
    // end.
    _showChoices();
}

void ClearBookPage::_showChoices() {
    _bookText->setText(_book ? _book->name.value_or(QString()) : QString());
    _startText->setText(book_clear_detail::dayText(_start));
    _endText->setText(book_clear_detail::dayText(_end));
}

void ClearBookPage::_chooseBook(const Book& book) {
    _book = book;
    _showChoices();
}

// Returns whether the day was taken. A start equal to the end is allowed and means a single day;
// with the end on the 9th, a start on the 10th is refused and the old start stays.
bool ClearBookPage::_pickStart(const QDate& day) {
    if (_end && *_end < day) {
        functions::toast(S::of().error_end_date_before_start_date());
        return false;
    }
    _start = day;
    _showChoices();
    return true;
}

// The mirror of _pickStart(): together they keep the start no later than the end whenever both are
// set.
bool ClearBookPage::_pickEnd(const QDate& day) {
    if (_start && *_start > day) {
        functions::toast(S::of().error_end_date_before_start_date());
        return false;
    }
    _end = day;
    _showChoices();
    return true;
}

void ClearBookPage::_openBookChooser() {
    QPointer<ClearBookPage> self(this);
    ChooseBookSheet::pick(
        this, -1, _book ? _book->bookId : 0,
        [self](const Book& book) {
            if (self) self->_chooseBook(book);
        },
        S::of().title_choose_book_to_clear());
}

void ClearBookPage::_openDatePicker(bool forStart) {
    QPointer<ClearBookPage> self(this);
    // The reference is only read here. The sheet builder captures the finished initial value,
    // since it must not depend on this local reference later.
    const std::optional<QDate>& current = forStart ? _start : _end;
    const QDateTime initial = current ? QDateTime(*current, QTime(0, 0)) : QDateTime::currentDateTime();
    showSheet(this, [self, forStart, initial](QWidget* sheet) -> QWidget* {
        DatePickerOptions o;
        o.initialDate = initial;
        o.showQuickItems = true;
        QPointer<QWidget> context(sheet);
        o.onConfirm = [self, context, forStart](const QDateTime& date) {
            // The sheet closes before the page is checked, so it goes away even when the page no
            // longer exists. It also closes when the day is then refused; the toast tells the user
            // why.
            if (context) closeRoute(context);
            if (!self) return;
            if (forStart) {
                self->_pickStart(date.date());
            } else {
                self->_pickEnd(date.date());
            }
        };
        o.onCancel = [context] {
            if (context) closeRoute(context);
        };
        auto* picker = new DatePickerWidget(o, sheet);
        picker->setObjectName(QStringLiteral("clearDatePicker"));
        return picker;
    });
}

void ClearBookPage::_onConfirm() {
    // While a clearing runs, further confirmations are ignored.
    if (_busy) return;
    if (!_book) {
        functions::toast(S::of().error_choose_book_to_clear());
        return;
    }
    // With the book and both days known to be set here, _startClear() can dereference all three
    // without testing.
    if (!_start || !_end) {
        functions::toast(S::of().error_choose_date_range());
        return;
    }
    QPointer<ClearBookPage> self(this);
    showConfirmCodeDialog(this, [self] {
        if (self) unawaited(self->_startClear());
    });
}

QCoro::Task<> ClearBookPage::_startClear() {
    QPointer<ClearBookPage> self(this);
    _busy = true;
    _button->setLoading(true);
    // Everything needed later is copied out before the first co_await, because the page may be
    // destroyed while the request runs. After that point its members are only reached behind a
    // test of self.
    const QPointer<OverlayHost> host = OverlayHost::of(this);
    const Book book = *_book;
    // The chosen days are widened to full days in epoch seconds. Choosing the same day twice
    // therefore covers it from its start to its end, not an empty range.
    const qint64 start = date_utils::getStartOfDay(QDateTime(*_start, QTime(0, 0)).toSecsSinceEpoch());
    const qint64 end = date_utils::getEndOfDay(QDateTime(*_end, QTime(0, 0)).toSecsSinceEpoch());
    // Taken before the request is sent, so the answer stays tied to the user who asked, even if
    // somebody else is signed in when it arrives.
    const answer_store::Claim claim = answer_store::claimBook(AccountManager::userId(), book.bookId);
    const APIResult result = co_await BookAPI().clearBook(claim.userId, book.bookId, start, end);
    if (!result.isSuccess()) {
        // Nothing changed anywhere: the user may try again at once.
        if (self) {
            _busy = false;
            _button->setLoading(false);
        }
        co_return;
    }
    // The button stays busy until the page closes.
    auto clearing = book_clear::clearLocally(claim, book, start, end, host);
    co_await std::move(clearing);
    // The page closes even if the local removal failed, since the server has already dropped the
    // bills; clearLocally() reports that failure itself.
    if (self) closeRoute(self);
}

namespace book_clear {

// The parameters are taken by value because the coroutine keeps them in its frame across
// suspensions, where references to the caller's data could dangle.
QCoro::Task<> clearLocally(answer_store::Claim claim, Book book, qint64 start, qint64 end,
                           QPointer<OverlayHost> host) {
    const QString uid = claim.userId;
    // The log entry is that user's: none once they left. It is written with
    // the bills' removal or not at all.
    std::optional<UserLog> log;
    // An empty log is still passed to the removal below, which then runs without an entry.
    if (answer_store::holds(claim)) {
        log = UserLog::newClearBookLog(UserLog::ClearedBook{book.name, book.bookId}, start, end);
        log->userid = uid;
    }
    // The server removed the asking user's bills of the range: so does this
    // device, whoever is signed in by now.
    bool cleared = false;
    {
        // The sign lives only inside this block, so it is destroyed when the removal has ended and
        // before any toast appears.
        const BusySign busy(host, S::of().start_clear_book_running());
        auto clearing = BillDao::clearBookBeside(uid, book.bookId, start, end, log);
        cleared = co_await std::move(clearing);
    }
    if (!cleared) qDebug() << "clear book: the local bills were not removed";
    // The refresh and the words are that user's too.
    if (!answer_store::holds(claim)) co_return;
    // A failed local removal is reported but does not stop the refreshes below, because the server
    // side has changed all the same.
    if (!cleared) functions::toast(S::of().local_delete_failed());
    EventBus::eventBus().sendEvent(QStringLiteral("bill.main_refresh_local"));
    // The stored balances still count the removed bills; the server's do not.
    AssetHelper::refreshForce();
}

}  // namespace book_clear
