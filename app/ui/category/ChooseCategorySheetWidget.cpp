/*
 * Loads one book's categories of one type, narrows them with filterList and hands the tapped one
 * to the caller's callback. Stored categories come from loadFromDB, needRefresh asks for the
 * server when that list is empty, and loadFromAPI fetches from it. Both loads read _bookIdInUse,
 * which onStart sets from the constructor's book and _onBookChosen changes before it starts a new
 * load. With the book switch on, _book follows along for the title row and for the callback.
 */
#include "ui/category/ChooseCategorySheetWidget.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "database/BookDao.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/category/CategoryPresenter.h"
#include "ui/category/CategoryRoutes.h"
#include "ui/category/category_rows.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/KitListView.h"
#include "ui/widget/TapArea.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

ChooseCategorySheetWidget::ChooseCategorySheetWidget(const QString& title, qint64 bookId, int level, qint64 type,
                                                     OnChoose onChoose, Options options, QWidget* parent)
    : AbsListSheet<Category>({.title = title}, std::nullopt, parent),
      _bookId(bookId),
      _level(level),
      _type(type),
      _onChoose(std::move(onChoose)),
      _options(std::move(options)) {
    setObjectName(QStringLiteral("chooseCategorySheet"));
}

OverlayRoute* ChooseCategorySheetWidget::show(QWidget* context, const QString& title, qint64 bookId, int level,
                                              qint64 type, OnChoose onChoose, Options options) {
    // The builder captures by value, so it keeps its own title, callback and options however late
    // it runs.
    return showSheet(context, [=](QWidget* parent) {
        return new ChooseCategorySheetWidget(title, bookId, level, type, onChoose, options, parent);
    });
}

QList<Category> ChooseCategorySheetWidget::filterList(const QList<Category>& list, int level,
                                                      const QList<qint64>& excludeIds) {
    QList<Category> out;
    // A category without an id is compared as -1, so it stays unless the exclusions hold -1.
    auto kept = [&excludeIds](const Category& c) { return !excludeIds.contains(c.id.value_or(-1)); };
    // With parent 1 (children 11 and 12), parent 2 without children and exclusions {1, 12}, level
    // 2 gives 11, 2 and level 1 gives just 2.
    for (const Category& c : list) {
        if (kept(c)) out.append(c);
        // Children stay even when their parent is left out: they can still
        // be chosen.
        if (level == 2 && c.isParent() && c.subList)
            for (const Category& child : *c.subList)
                if (kept(child)) out.append(child);
    }
    return out;
}

void ChooseCategorySheetWidget::onStart() {
    // Set before the base class starts, because the loads read this id and not _bookId.
    _bookIdInUse = _bookId;
    if (_options.withBookEntry) {
        const Book& current = BookManager::bookManager().currentBook();
        if (_bookId == current.bookId) {
            _book = current;
        } else if (_bookId == BookManager::DEFAULT_BOOK_ID) {
            _book = Book::newDefaultBook();
        } else {
            // The lookup waits for the next turn of the event loop, with the sheet as context so
            // that it is dropped if the sheet is deleted first. Until it has run, _book is empty
            // and the title row shows the general word for a book.
            QTimer::singleShot(0, this, [this] { _loadInitBook(); });
        }
        _updateBookEntry();
    }
    AbsListSheet<Category>::onStart();
}

void ChooseCategorySheetWidget::_loadInitBook() {
    // The lookup is limited to the signed-in user. When nothing is found _book stays empty, and
    // the callback then gets no book.
    if (auto found = BookDao().findByUserAndId(_bookId, AccountManager::userId())) {
        _book = std::move(found);
        _updateBookEntry();
    }
}

QCoro::Task<std::optional<ChooseCategorySheetWidget::List>> ChooseCategorySheetWidget::loadFromDB() {
    // A list emptied by the exclusions alone also counts as empty in needRefresh, so such a book
    // is asked of the server too.
    const QList<Category> local = ManagePresenter().loadList(_bookIdInUse, _type);
    const QList<Category> shown = filterList(local, _level, _options.excludeIds);
    co_return List(shown.begin(), shown.end());
}

QCoro::Task<bool> ChooseCategorySheetWidget::needRefresh(std::optional<List> local) {
    // No freshness stamp: a book whose categories are stored is not asked.
    co_return !local || local->empty();
}

QCoro::Task<std::optional<ChooseCategorySheetWidget::List>> ChooseCategorySheetWidget::loadFromAPI() {
    // The picker is closed (and deleted) when the user closes it or picks a
    // row while the server answers: what the rows need is copied before the
    // wait, and nothing below it touches the sheet.
    const qint64 type = _type;
    const int level = _level;
    const QList<qint64> excludeIds = _options.excludeIds;
    // The book id is read before the wait begins, and the temporary presenter lives until the
    // whole expression, wait included, is done.
    const auto lists = co_await ManagePresenter().refresh(_bookIdInUse, type);
    // The answer is a pair of lists: type 0 takes the first, and any other type the second.
    const QList<Category> shown = filterList(type == 0 ? lists.first : lists.second, level, excludeIds);
    co_return List(shown.begin(), shown.end());
}

// No widget per row: the model and delegate set up in rowsView draw the rows.
QWidget* ChooseCategorySheetWidget::buildItem(const Category&, int) { return nullptr; }

QWidget* ChooseCategorySheetWidget::rowsView() {
    // Built on the first call and reused afterwards, so the model and the connections are made
    // once.
    if (!_view) {
        _view = new KitListView(this);
        _view->setObjectName(QStringLiteral("chooseCategoryList"));
        _view->setFitToContent(true);
        _model = new CategoryRowModel(_view);
        auto* delegate = new CategoryRowDelegate(CategoryRowDelegate::Kind::ChooseSheet, _view);
        _view->setModel(_model);
        _view->setItemDelegate(delegate);
        // The delegate is no widget and can't repaint itself, so its signal redraws the whole
        // viewport.
        connect(delegate, &CategoryRowDelegate::repaintNeeded, _view->viewport(), qOverload<>(&QWidget::update));
        connect(_view, &KitListView::rowTapped, this, [this](const QModelIndex& index) { _onRowTapped(index.row()); });
    }
    return _view;
}

void ChooseCategorySheetWidget::showRowsInView() {
    const List& shown = shownList();
    // Needs the model that rowsView creates, so rowsView has to run first.
    _model->setCategories(QList<Category>(shown.begin(), shown.end()), false);
}

void ChooseCategorySheetWidget::_onRowTapped(int row) {
    const Category* tapped = _model->categoryAt(row);
    if (!tapped || !_onChoose) return;
    // The callback usually closes the sheet: keep what it needs first.
    const Category category = *tapped;
    const OnChoose callback = _onChoose;
    // The book argument is a copy made before the call starts, so it stays valid even if the
    // callback deletes the sheet.
    callback(category, _options.withBookEntry ? _book : std::nullopt);
}

std::vector<ActionItem> ChooseCategorySheetWidget::buildActions() {
    // Without the switch _bookEntry and _bookName stay null, which _updateBookEntry checks for.
    if (!_options.withBookEntry) return {};
    _bookEntry = new TapArea();
    _bookEntry->setObjectName(QStringLiteral("chooseCategoryBook"));
    _bookEntry->setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(_bookEntry);
    row->setContentsMargins(8, 4, 0, 4);
    row->setSpacing(2);
    const QColor accent = theme().scheme.secondary;
    _bookName = new QLabel(_bookEntry);
    _bookName->setObjectName(QStringLiteral("chooseCategoryBookName"));
    // Book names are free text: as plain text, a name with angle brackets shows as typed and isn't
    // read as markup.
    _bookName->setTextFormat(Qt::PlainText);
    theme().bodyMedium.withColor(accent).applyTo(_bookName);
    row->addWidget(_bookName);
    row->addWidget(new KitIconWidget(KitIconKind::ArrowRight, 16, accent, _bookEntry));
    _bookEntry->setOnTap([this] { _chooseBook(); });
    // The book may have been set before this label existed, when the update had nothing to write
    // to.
    _updateBookEntry();
    ActionItem item;
    item.widget = _bookEntry;
    return {item};
}

void ChooseCategorySheetWidget::_updateBookEntry() {
    if (!_bookName) return;
    // A known book without a name gives an empty label; the general word appears just when no book
    // is known.
    _bookName->setText(_book ? _book->name.value_or(QString()) : S::of().book());
}

void ChooseCategorySheetWidget::_chooseBook() {
    const auto& open = CategoryRoutes::instance().chooseBook;
    // The chooser is a hook set elsewhere; while it is unset a tap does nothing.
    if (!open) return;
    // The chooser can outlive this sheet, so its callback holds a guarded pointer and does nothing
    // once the sheet is gone. An unknown book is passed as -1.
    open(this, _book ? _book->bookId : -1, [self = QPointer<ChooseCategorySheetWidget>(this)](QWidget* chooser,
                                                                                              const Book& book) {
        if (self) self->_onBookChosen(chooser, book);
    });
}

void ChooseCategorySheetWidget::_onBookChosen(QWidget* chooser, const Book& book) {
    // The chooser closes even when the same book is picked again; just the reload is skipped in
    // that case.
    if (chooser) closeRoute(chooser);
    if (_book && _book->bookId == book.bookId) return;
    _book = book;
    _bookIdInUse = book.bookId;
    _updateBookEntry();
    // Started last, since the load reads the new _bookIdInUse.
    unawaited(loadData());
}
