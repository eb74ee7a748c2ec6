#pragma once

#include "bean/Book.h"
#include "bean/BookMember.h"
#include "ui/base/BasePage.h"
#include "ui/book/detail/BookMemberContract.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QString>
#include <memory>

class BookMemberPresenterImpl;
class OverlayHost;
class QScrollArea;
class QVBoxLayout;
class VLRefreshIndicator;
class VLSwitchWidget;
class OptionItem;

// The settings of one book: edit, categories, hiding, type and creation
// time; clearing and deleting; the members with remove and quit; the roles
// explained; the invitation. Only the owner may edit, hide, clear, delete
// and invite; the server decides in the end, and what it refuses changes
// nothing here.
class BookDetailPage : public BasePage, public BookMemberView {
    Q_OBJECT
public:
    explicit BookDetailPage(Book book, QWidget* parent = nullptr);

    const Book& book() const { return *_book; }
    const QList<BookMember>& members() const { return _members; }
    bool isOwner() const;

    void onGetMembers(const QList<BookMember>& members) override;

    void _onEdit();
    void _onCategories();
    void _onToggleHide();
    void _onClear();
    void _onDelete();
    void _showPermissionSheet();
    void _startInvite();
    void _startQuitBook(const QString& memberId);

protected:
    EventMap initEventBus() override;
    void onStart() override;

private:
    QCoro::Task<> _refresh();
    QCoro::Task<> _toggleHide();
    // A member leaving: a sync first when bills of the book wait to be
    // sent, then the confirmation, which counts what would be discarded.
    QCoro::Task<> _confirmQuit(QString memberId);
    void _askQuit(const QString& memberId, const QString& message);
    QCoro::Task<> _doQuitBook(QString memberId);
    void _showMembers();
    void _showHidden();

    std::shared_ptr<Book> _book;
    QList<BookMember> _members;
    BookMemberPresenterImpl* _presenter;
    bool _hiding = false;
    // A removal or a leave is under way: the member rows' buttons wait.
    bool _quitting = false;
    QScrollArea* _scroll = nullptr;
    VLRefreshIndicator* _indicator = nullptr;
    VLSwitchWidget* _hideSwitch = nullptr;
    QVBoxLayout* _memberRows = nullptr;
};

namespace book_detail {

// After the server let `uid` leave the book: removes what the user holds of
// it on this device beside the window (BookDao::leaveBookBeside), under a
// busy sign over the window of `host`, then tells the screens (the book
// deleted, the book lists, the balances of discarded bills, the home list
// when it was the current book), whatever became of the screen that asked.
// A failure is said in words; the ledger then stays as it was.
QCoro::Task<> leaveLocally(Book book, QString uid, QPointer<OverlayHost> host);

}  // namespace book_detail
