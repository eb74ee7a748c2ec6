/*
 * Holds the current account book of the process and keeps it usable while books are switched,
 * hidden or deleted. _init picks it from the id stored for the user and falls back to the default
 * book. After that, switchBook is the way to another book: it stores the new id and announces the
 * change, and hideBook and deleteBook reach it through _switch2Default. init has to run again
 * after a login or logout, because the choice depends on the user.
 */
#include "book/BookManager.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/KV.h"
#include "core/UserApiConfigs.h"
#include "core/database/DBProvider.h"
#include "database/BookDao.h"
#include "utils/functions.h"

#include <QDebug>

namespace {
const QString kCurrentBookKey = QStringLiteral("key_current_bookid");

Book loggedOutPlaceholder() { return Book(BookManager::DEFAULT_BOOK_ID, QString()); }
}  // namespace

BookManager& BookManager::bookManager() {
    static BookManager instance;
    return instance;
}

void BookManager::init() { bookManager()._init(); }

void BookManager::resetForTests() { bookManager()._currentBook.reset(); }

const Book& BookManager::currentBook() const {
    // Static because the method returns a reference, which must stay valid when no book has been
    // chosen.
    static const Book placeholder = loggedOutPlaceholder();
    return _currentBook ? *_currentBook : placeholder;
}

Book BookManager::newDefaultBook(const QString& userId) {
    Book book(DEFAULT_BOOK_ID, userId);
    book.name = QStringLiteral("默认账本");
    book.visible = 1;
    book.membercount = 1;
    book.cover = UserApiConfigs::getDefaultHeaderImage();
    return book;
}

void BookManager::_init() {
    if (!AccountManager::isLogin()) {
        _currentBook = loggedOutPlaceholder();
        return;
    }
    const QString userId = AccountManager::userId();
    // No stored id and a stored -1 both lead to the default book, which needs no database.
    const qint64 storedId = KV::getUserInt(kCurrentBookKey, DEFAULT_BOOK_ID).value_or(DEFAULT_BOOK_ID);
    if (storedId == DEFAULT_BOOK_ID) {
        _currentBook = newDefaultBook(userId);
        return;
    }
    if (!DBProvider::db().database()) {
        qDebug().noquote() << "账本加载错误 Account init error:" << DBProvider::db().openError();
        // Keep the book we have; at the very first choice there is none, and
        // every screen needs one.
        if (!_currentBook || !_currentBook->canUser(userId)) _currentBook = newDefaultBook(userId);
        return;
    }
    const auto book = BookDao().findByUserAndId(storedId, userId);
    // A missing row or a book this user may not use gives the default book. The stored id is left
    // alone, so a later _init tries that book again.
    _currentBook = book && book->canUser(userId) ? *book : newDefaultBook(userId);
}

bool BookManager::switchBook(const Book& book, bool showToast) {
    if (!AccountManager::isLogin()) return false;
    if (book.bookId == getCurrentBookId()) return false;
    // The book and its id are set before the event, since listeners run inside sendEvent and may
    // ask for the current book.
    _currentBook = book;
    KV::saveUserInt(kCurrentBookKey, book.bookId);
    EventBus::eventBus().sendEvent(QStringLiteral("book.switch"));
    if (showToast) functions::toast(QStringLiteral("账本切换完毕"));
    return true;
}

void BookManager::_switch2Default() {
    if (getCurrentBookId() == DEFAULT_BOOK_ID) return;
    switchBook(newDefaultBook(AccountManager::userId()), false);
}

bool BookManager::updateCurrentBook(const Book& book) {
    // The id must match, so the stored id stays right and no switch event is needed.
    if (!AccountManager::isLogin() || book.bookId != getCurrentBookId()) return false;
    _currentBook = book;
    return true;
}

bool BookManager::hideBook(qint64 bookId) {
    if (!AccountManager::isLogin()) return false;
    if (bookId == getCurrentBookId()) _switch2Default();
    return true;
}

bool BookManager::deleteBook(qint64 bookId) {
    if (!AccountManager::isLogin()) return false;
    if (bookId == getCurrentBookId()) _switch2Default();
    // The payload is a QList<qint64>, so a listener must ask payloadAs for that type and not for a
    // qint64.
    EventBus::eventBus().sendEvent(QStringLiteral("book.delete"), QList<qint64>{bookId});
    EventBus::eventBus().sendEvent(QStringLiteral("book_refresh_local"));
    return true;
}
