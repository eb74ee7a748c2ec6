#pragma once

#include "bean/Book.h"
#include "ui/base/BasePage.h"
#include "ui/book/list/BookListContract.h"
#include "ui/book/widget/BookGridWidget.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>

class BookListPresenterImpl;
class QScrollArea;
class QVBoxLayout;
class VLRefreshAppBarButton;

// The user's books as cover tiles: switching the current book with a tap,
// adding, copying or joining a book, the hidden books and each book's
// settings. visible 1 lists the visible books, 0 the hidden ones. Pushed
// as a page it closes after a switch; as the desktop "books" pane it stays.
class BookListPage : public BasePage, public BookListView {
    Q_OBJECT
public:
    static constexpr int kStartDelayMs = 250;

    explicit BookListPage(int visible = 1, QWidget* parent = nullptr);

    int visibleMode() const { return _visible; }
    const QList<Book>& shownBooks() const { return _books; }
    bool hasFirstList() const { return _hasList; }
    // Whether the last refresh could not reach the server (the page then
    // says so over the stored books, with a retry).
    bool fetchFailed() const { return _fetchFailed; }
    BookGridWidget* grid() const { return _grid; }

    void onGetList(const QList<Book>& list, bool isFinal) override;

    // The column count and tile ratio for a number of books in a window.
    static int columnCountFor(int bookCount, const QSize& window);

    QCoro::Task<> _refresh(bool force);
    void _switchBook(const Book& book);
    void _showAddSheet();
    void _chooseBookToCopy();
    QCoro::Task<> _startCopyBook(Book book);

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void _rebuild();
    // The notice's retry: the server again, whatever the stamps say.
    void _retry();
    void _buildBar();
    void _openGuide();
    QWidget* _buildHiddenEmpty();

    int _visible;
    bool _hasList = false;
    bool _finalArrived = false;
    bool _fetchFailed = false;
    int _refreshRun = 0;
    bool _barBuilt = false;
    QList<Book> _books;
    BookListPresenterImpl* _presenter = nullptr;
    QVBoxLayout* _layout = nullptr;
    QPointer<QWidget> _lazy;
    QScrollArea* _scroll = nullptr;
    QPointer<BookGridWidget> _grid;
    QPointer<VLRefreshAppBarButton> _refreshButton;
    QSize _gridWindow;
};
