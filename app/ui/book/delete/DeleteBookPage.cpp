#include "ui/book/delete/DeleteBookPage.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "core/network/api/BookAPI.h"
#include "core/sync/record_store.h"
#include "database/BookDao.h"
#include "generated/l10n.h"
#include "ui/asset/AssetHelper.h"
#include "ui/base/base.h"
#include "ui/book/widget/book_page_parts.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/buttons.h"
#include "ui/widget/kit_widgets.h"
#include "utils/crash/unawaited.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

DeleteBookPage::DeleteBookPage(Book book, QWidget* parent) : BasePage(parent), _book(std::move(book)) {
    setObjectName(QStringLiteral("deleteBookPage"));
    const S s = S::of();
    const auto& t = theme();
    QVBoxLayout* page = book_page_parts::buildTitledPage(this, s.title_book_delete());
    auto* column = new QVBoxLayout();
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);
    page->addLayout(column, 1);
    QLabel* name = plainLabel(_book.name.value_or(QString()), nullptr, "deleteBookName");
    t.bodyMedium.withColor(t.hintColor).applyTo(name);
    auto* row = new OptionItem(s.book_delete_name(), name, std::nullopt, {}, buildCardBg({.bgColor = t.cardColor}));
    row->setObjectName(QStringLiteral("deleteBookRow"));
    column->addWidget(row);
    _button = book_page_parts::addDangerFooter(column, this, s.book_delete_alert(), "deleteBookAlert",
                                               s.book_delete_confirm(), [this] { _onConfirm(); });
    _button->setObjectName(QStringLiteral("deleteBookButton"));
    column->addStretch(1);
}

void DeleteBookPage::_onConfirm() {
    if (_busy) return;
    QPointer<DeleteBookPage> self(this);
    showConfirmCodeDialog(this, [self] {
        if (self) unawaited(self->_startDelete());
    });
}

QCoro::Task<> DeleteBookPage::_startDelete() {
    QPointer<DeleteBookPage> self(this);
    _busy = true;
    _button->setLoading(true);
    const qint64 bookId = _book.bookId;
    const QString uid = AccountManager::userId();
    const APIResult result = co_await BookAPI().delete_(uid, bookId);
    if (!result.isSuccess()) {
        // Nothing changed anywhere: the user may try again at once.
        if (self) {
            _busy = false;
            _button->setLoading(false);
        }
        co_return;
    }
    if (!AccountManager::isSignedIn(uid)) {
        // Deleted for a user who has left: nothing here is removed, least of
        // all what whoever is signed in now keeps in that book.
        if (self) closeRoute(self);
        co_return;
    }
    // A book list that left before the deletion does not bring it back.
    record_store::markChanged(uid, record_store::Kind::Books, {bookId});
    // Its unsent bills go with it, so they never reach the server.
    if (!BookDao().deleteWithData(bookId)) qDebug() << "delete book: the book's local data was not removed";
    // The stored balances still count the removed bills; the server's do not.
    AssetHelper::refreshForce();
    // This screen leaves first, so the book's settings screen below it is
    // the one the deletion closes.
    if (self) closeRoute(self);
    BookManager::bookManager().deleteBook(bookId);
}
