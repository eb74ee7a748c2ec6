/*
 * Lists the user's books as a grid, either the ones in view or the hidden ones, and starts
 * switching, copying, adding and joining from there. _refresh asks the presenter, which answers
 * through onGetList, possibly first with a local list and then with a final one, and _rebuild
 * draws the whole content again from _books and _fetchFailed. Until the first list only a title is
 * shown; _buildBar then replaces it once with the real bar. Nothing is fetched before onStart,
 * which makes the presenter.
 */
#include "ui/book/list/BookListPage.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "build_settings.h"
#include "core/network/api/BookAPI.h"
#include "core/sync/answer_store.h"
#include "core/sync/record_store.h"
#include "database/BookDao.h"
#include "generated/l10n.h"
#include "responsive/Responsive.h"
#include "ui/base/Navigator.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/book/BookRoutes.h"
#include "ui/book/list/BookListPresenterImpl.h"
#include "ui/book/list/ChooseBookSheet.h"
#include "ui/book/submit/BookSubmitPage.h"
#include "ui/book/widget/BookItemWidget.h"
#include "ui/book/widget/book_icons.h"
#include "ui/common/SimpleOptionListSheet.h"
#include "ui/common/velmora_dialog.h"
#include "ui/home/home_buttons.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/webview/WebPages.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/NetworkNotice.h"
#include "ui/widget/VLRefreshButton.h"
#include "ui/widget/kit_widgets.h"
#include "utils/DeviceUtils.h"
#include "utils/crash/unawaited.h"
#include "utils/vibrate.h"

#include <QDebug>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

namespace book_list_page_detail {

constexpr int kGap = 12;

// The path is appended with nothing between, so the host setting has to end in a slash; optionIcon
// counts on the same.
QString guideAddress() { return QString::fromUtf8(build_settings::kDocsHost) + QStringLiteral("guide/multi-book.html"); }

QString optionIcon(const char* name) {
    return QString::fromUtf8(build_settings::kPublicImageHost) + QStringLiteral("book/") + QString::fromLatin1(name);
}

}  // namespace book_list_page_detail

// `visible` is 1 for the books in view and 0 for the hidden ones; it picks the title, the bar
// buttons and the empty state, and is passed to the presenter with each refresh. Only an empty
// layout is made here, since the rest waits for onStart.
BookListPage::BookListPage(int visible, QWidget* parent) : BasePage(parent), _visible(visible) {
    setObjectName(visible == 1 ? QStringLiteral("bookListPage") : QStringLiteral("hiddenBookListPage"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(0);
}

BasePage::EventMap BookListPage::initEventBus() {
    return {{QStringLiteral("book_refresh_local"), [this](const EventPayload& p) {
                 // A list payload names the page it is meant for by its first value: {0} refreshes
                 // the hidden books and is skipped by a page whose _visible is 1. With no payload,
                 // another type or an empty list there is no such choice, and either page
                 // refreshes.
                 if (const auto* list = std::any_cast<QVariantList>(&p); list && !list->isEmpty()) {
                     if (list->first().toInt() != _visible) return;
                 }
                 unawaited(_refresh(false));
             }}};
}

void BookListPage::onStart() {
    // Made once the page is placed, so its bar knows whether it can go back.
    if (!_hasList) {
        const QString title = _visible == 1 ? S::of().title_book_manage() : S::of().title_book_hidden();
        // Only the title until the first list arrives; the page can be left.
        auto* lazy = new QWidget(this);
        lazy->setObjectName(QStringLiteral("bookListLazy"));
        auto* lazyColumn = new QVBoxLayout(lazy);
        lazyColumn->setContentsMargins(0, 0, 0, 0);
        AppBarOptions bar;
        bar.centerTitle = !Responsive::isMobile(this);
        lazyColumn->addWidget(AppTheme::buildAppBar(lazy, title, bar));
        lazyColumn->addStretch(1);
        _lazy = lazy;
        _layout->addWidget(lazy, 1);
    }
    _presenter = new BookListPresenterImpl(this, this);
    QTimer::singleShot(kStartDelayMs, this, [this] { unawaited(_refresh(false)); });
}

QCoro::Task<> BookListPage::_refresh(bool force) {
    QPointer<BookListPage> self(this);
    if (!_presenter) co_return;
    if (_refreshButton) _refreshButton->startRefresh();
    // Numbers the refreshes so that an overtaken one stays quiet: if run 1 still waits when the
    // button starts run 2, run 1 ends with 1 != 2 and leaves the spinner and the notice to run 2.
    const int run = ++_refreshRun;
    _finalArrived = false;
    co_await _presenter->refresh(_visible, force);
    // A later refresh tells its own outcome.
    if (!self || self->isEnded() || run != self->_refreshRun) co_return;
    if (self->_refreshButton) self->_refreshButton->stopRefresh();
    // Signed in, a refresh that ends without a final list did not reach the
    // server: the stored books stay, and the page says the rest needs the
    // network.
    const bool failed = !self->_finalArrived && AccountManager::isLogin();
    // Redraws only on a change: a final list has already cleared the flag and drawn the page in
    // onGetList.
    if (failed == self->_fetchFailed) co_return;
    self->_fetchFailed = failed;
    self->_rebuild();
}

void BookListPage::onGetList(const QList<Book>& list, bool isFinal) {
    if (isEnded()) return;
    _books = list;
    _hasList = true;
    if (isFinal) {
        _finalArrived = true;
        _fetchFailed = false;
    }
    _rebuild();
    // After _rebuild, not before: the first list makes the refresh button there, already turning,
    // and if that list is final the button has to be stopped here.
    if (isFinal && _refreshButton) _refreshButton->stopRefresh();
}

// Clearing the flag first takes the notice away while the request runs; if no final list comes
// this time either, _refresh sees the flag differ and puts the notice back.
void BookListPage::_retry() {
    _fetchFailed = false;
    _rebuild();
    unawaited(_refresh(true));
}

// Both tests are joined before the choice is made: 1 book gives 1 column, while 2 books give 2 in
// an upright window and 3 in a landscape one or on an iPad, where the third place stays empty.
int BookListPage::columnCountFor(int bookCount, const QSize& window) {
    if (bookCount < 2) return 1;
    return DeviceUtils::isLandscapeScreen(window) || isIpad() ? 3 : 2;
}

// Does its work once, on the first _rebuild that has a list. The scroll area is made before the
// bar because the bar's options refer to it, and it then stays while _rebuild changes only its
// content.
void BookListPage::_buildBar() {
    if (_barBuilt) return;
    _barBuilt = true;
    if (_lazy) {
        _lazy->hide();
        _lazy->deleteLater();
    }
    const S s = S::of();
    const auto& t = theme();
    AppBarOptions o;
    o.centerTitle = !Responsive::isMobile(this);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("bookListScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    o.scrollArea = _scroll;
    o.onTap = [this] { commonScrollToTop(_scroll); };
    if (_visible == 1) {
        if (AccountManager::isLogin()) {
            if (!DeviceUtils::isRefreshIndicatorEnabled()) {
                _refreshButton = new VLRefreshAppBarButton([this] { unawaited(_refresh(true)); });
                _refreshButton->setObjectName(QStringLiteral("bookListRefresh"));
                // The button is made in the middle of a refresh, since the first list is what
                // builds the bar, so it starts out turning.
                _refreshButton->startRefresh();
                o.actions << _refreshButton;
            }
            o.actions << homeBarButton(nullptr, HomeIcon::Add, s.title_book_add(), [this] { _showAddSheet(); },
                                       QStringLiteral("bookListAdd"));
            o.actions << homeBarButton(
                nullptr, HomeIcon::EyeOff, s.title_book_hidden(),
                [this] { gotoPage(this, new BookListPage(0)); }, QStringLiteral("bookListHidden"));
        }
        // homeBarButton wants a HomeIcon; Add only fills the place until setIcon below.
        QToolButton* help = homeBarButton(nullptr, HomeIcon::Add, s.title_help(), [this] { _openGuide(); },
                                          QStringLiteral("bookListHelp"));
        help->setIcon(bookIcon(BookIcon::Help, t.appBarIcons));
        o.actions << help;
    }
    const QString title = _visible == 1 ? s.title_book_manage() : s.title_book_hidden();
    _layout->addWidget(AppTheme::buildAppBar(this, title, o));
    _layout->addWidget(_scroll, 1);
}

void BookListPage::_rebuild() {
    if (!_hasList) return;
    _buildBar();
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("bookListContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(12, 12, 12, 12);
    column->setSpacing(0);
    if (_fetchFailed) {
        auto* notice = new NetworkNotice([this] { _retry(); }, content);
        notice->setContentsMargins(0, 0, 0, book_list_page_detail::kGap);
        column->addWidget(notice);
    }
    if (!_books.isEmpty()) {
        _gridWindow = window()->size();
        const int columns = columnCountFor(int(_books.size()), _gridWindow);
        const double ratio = Book::getBookRatio(_gridWindow, columns);
        const qint64 current = BookManager::bookManager().getCurrentBookId();
        QList<QWidget*> tiles;
        for (const Book& b : std::as_const(_books)) {
            BookItemWidget::Options o;
            o.chosen = b.bookId == current;
            o.largeCorner = columns == 1;
            o.onTap = [this](const Book& book) { _switchBook(book); };
            o.onMore = [this](const Book& book) { gotoPage(this, BookRoutes::instance().bookDetail(book)); };
            tiles << new BookItemWidget(b, std::move(o));
        }
        auto* grid = new BookGridWidget(book_list_page_detail::kGap, content);
        grid->setTiles(tiles, columns, ratio);
        _grid = grid;
        column->addWidget(grid);
    } else if (_visible == 0) {
        column->addStretch(1);
        column->addWidget(_buildHiddenEmpty(), 0, Qt::AlignHCenter);
    }
    column->addStretch(1);
    // setWidget would delete the old content at once, and _rebuild may run inside a tap on one of
    // its tiles, through _switchBook. Taking the content out first and using deleteLater keeps
    // that tile alive until its handler has returned.
    QWidget* old = _scroll->takeWidget();
    _scroll->setWidget(content);
    if (old) old->deleteLater();
}

void BookListPage::resizeEvent(QResizeEvent* e) {
    BasePage::resizeEvent(e);
    if (!_grid || _books.isEmpty()) return;
    // The column count follows the window's orientation.
    const QSize now = window()->size();
    // The column count alone misses a turn that keeps it, such as with a single book, always 1
    // column, or on an iPad, 3 columns either way; the tile ratio comes from the window, so these
    // need a new grid too.
    if (columnCountFor(int(_books.size()), now) != _grid->columns() ||
        DeviceUtils::isLandscapeScreen(now) != DeviceUtils::isLandscapeScreen(_gridWindow))
        _rebuild();
}

QWidget* BookListPage::_buildHiddenEmpty() {
    const auto& t = theme();
    auto* box = new TapArea();
    box->setObjectName(QStringLiteral("hiddenBooksEmpty"));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);
    auto* hint = plainLabel(QStringLiteral("暂无隐藏账本"), box, "hiddenBooksEmptyText");
    t.bodyMedium.withColor(t.hintColor).applyTo(hint);
    col->addWidget(hint, 0, Qt::AlignHCenter);
    auto* what = plainLabel(QStringLiteral("什么是隐藏账本？"), box, "hiddenBooksWhat");
    t.bodyMedium.withColor(t.scheme.secondary).applyTo(what);
    col->addWidget(what, 0, Qt::AlignHCenter);
    box->setOnTap([this] { _openGuide(); });
    return box;
}

void BookListPage::_openGuide() {
    openWebPage(this, S::of().title_book_guide(), book_list_page_detail::guideAddress());
}

void BookListPage::_switchBook(const Book& book) {
    if (!BookManager::bookManager().switchBook(book)) return;
    // As the desktop pane the page stays: the home shows its bills instead.
    Navigator* nav = Navigator::of(this);
    if (nav && nav->currentPage() == this) {
        nav->pop();
        return;
    }
    // Redrawn because the chosen mark is worked out for each tile in _rebuild.
    _rebuild();
}

// The cards are one table for the whole sheet: the titles are taken from it in order, so the index
// given to the builder finds the matching card. Their actions capture nothing and get the page as
// an argument.
void BookListPage::_showAddSheet() {
    const S s = S::of();
    struct Card {
        QString title, caption, icon;
        QColor color;
        std::function<void(QWidget*)> action;
    };
    const std::vector<Card> cards = {
        {s.title_book_add(), s.title_book_add_hint(), book_list_page_detail::optionIcon("ic_book_new.svg"),
         QColor(0x21, 0x96, 0xF3), [](QWidget* from) { BookSubmitPage::open(from, nullptr); }},
        {s.title_book_copy(), s.title_book_copy_hint(), book_list_page_detail::optionIcon("ic_book_copy.svg"),
         QColor(0xFF, 0x98, 0x00),
         [](QWidget* from) {
             if (auto* page = qobject_cast<BookListPage*>(from)) page->_chooseBookToCopy();
         }},
        {s.title_book_join(), s.title_book_join_hint(), book_list_page_detail::optionIcon("ic_book_members.svg"),
         QColor(0x4C, 0xAF, 0x50), [](QWidget* from) { gotoPage(from, BookRoutes::instance().joinBook()); }},
    };
    QPointer<BookListPage> self(this);
    SimpleOptionListSheet::Options extra;
    extra.builder = [cards, self](QWidget* parent, int index) -> QWidget* {
        const Card& c = cards[size_t(index)];
        auto* card = new SheetOptionColoredItemWidget(c.icon, c.title, c.caption, c.color, {}, index == 2, parent);
        card->setObjectName(QStringLiteral("bookAddOption%1").arg(index));
        auto action = c.action;
        QObject::connect(card, &TapArea::tapped, card, [card, action, self] {
            vibrate::vibrate_click();
            // The sheet closes first and the action then starts from the page, not from the card,
            // whose route is going away; if the page is gone too, nothing starts.
            closeRoute(card);
            if (self) action(self);
        });
        return card;
    };
    QStringList titles;
    for (const Card& c : cards) titles << c.title;
    showSheet(this, [titles, extra](QWidget* parent) -> QWidget* {
        auto* sheet = new SimpleOptionListSheet(titles, std::nullopt, {}, extra, parent);
        sheet->setObjectName(QStringLiteral("bookAddSheet"));
        return sheet;
    });
}

void BookListPage::_chooseBookToCopy() {
    QPointer<BookListPage> self(this);
    // The choice comes later, when the page may be gone, so the page is held weakly and checked.
    ChooseBookSheet::pick(
        this, -1, ChooseBookSheet::kNoChosenBook,
        [self](const Book& book) {
            if (self) unawaited(self->_startCopyBook(book));
        },
        S::of().title_choose_book_to_copy());
}

// The book is taken by value because the caller's reference need not outlast the first suspension.
// No path in the try block returns early, so the loading dialog is closed after success, refusal
// and a caught exception alike.
QCoro::Task<> BookListPage::_startCopyBook(Book book) {
    QPointer<BookListPage> self(this);
    QPointer<OverlayRoute> loading = showLoadingDialog(this, false);
    try {
        const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
        const APIResult result = co_await BookAPI().copy(claim.userId, book.bookId);
        const Book* copied = result.isSuccess() ? result.dataAs<Book>() : nullptr;
        // The copy of a user who left is neither stored nor shown.
        if (copied && answer_store::holds(claim)) {
            // A book list that left before the copy does not drop it.
            record_store::markChanged(claim.userId, record_store::Kind::Books, {copied->bookId});
            if (!BookDao().insertOrReplace(*copied)) qDebug() << "book copy: the new book was not stored";
            if (self) {
                // Shown at the end of the grid at once, without waiting for a refresh, even when
                // storing it failed.
                self->_books.push_back(*copied);
                self->_rebuild();
            }
        }
    } catch (const std::exception& e) {
        qDebug() << "book copy failed:" << e.what();
    }
    if (loading) loading->close();
}
