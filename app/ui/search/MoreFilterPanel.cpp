/*
 * Edits a book, an amount range and a choice of bill types on the panel's own filters and hands
 * them over on confirm. Each control calls a public action that changes one filter and then lets
 * _refresh() bring the clear button, the type chips and the book name in line. confirm() also
 * stores a snapshot with the raw amount texts, from which revert() restores both filters and
 * fields. The book list opens through a replaceable chooser held in one static variable, which
 * starts as a sheet of all books the user can choose.
 */
#include "ui/search/MoreFilterPanel.h"

#include "account/AccountManager.h"
#include "book/BookManager.h"
#include "database/BookDao.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/common/SimpleOptionListSheet.h"
#include "ui/search/FilterPanelControls.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/KitIcon.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/TapArea.h"
#include "ui/widget/TypedMoney.h"
#include "ui/widget/buttons.h"
#include "utils/money/VLMoneyFormatter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

namespace {

// Every book the user can choose: owned or joined, hidden ones too, with
// the default book first.
QList<Book> loadBooks() {
    const QString uid = AccountManager::userId();
    QList<Book> books{BookManager::newDefaultBook(uid)};
    // Without a login the list is just the current book, and the database is not asked.
    if (!AccountManager::isLogin()) return {BookManager::bookManager().currentBook()};
    // The user id is bound twice, once as owner and once as member. A failed query counts as an
    // empty list, which leaves the default book alone.
    for (const Book& b : BookDao()
                             .listAll(QStringList{QStringLiteral("(userid=? OR memberid=?)")}, {uid, uid}, {}, false)
                             .value_or(QList<Book>())) {
        // The default book already heads the list, so a stored row with its id would show it
        // twice.
        if (b.bookId != BookManager::DEFAULT_BOOK_ID) books.append(b);
    }
    return books;
}

// The default book has no stored name: it shows the catalogue's.
QString bookTitle(const Book& book) {
    const QString name = book.name.value_or(QString()).trimmed();
    // The name was trimmed before, so one made of spaces counts as missing too.
    return name.isEmpty() ? S::of().book_default_name() : name;
}

void defaultBookChooser(QWidget* context, const BookFilter& current, std::function<void(const Book&)> onChosen) {
    const QList<Book> books = loadBooks();
    QStringList names;
    QStringList hints;
    for (const Book& b : books) {
        names << bookTitle(b);
        // One hint is added for each name, even an empty one, because the sheet gets them as two
        // lists matched by index.
        hints << (current.contains(b.bookId) ? QStringLiteral("✓") : QString());
    }
    // The lambdas hold copies of the lists and of onChosen, as the user taps a row long after this
    // function has returned.
    showSheet(
        context,
        [books, names, hints, onChosen](QWidget* sheetContext) -> QWidget* {
            // The row callback closes the sheet, so it reaches the sheet
            // through a holder filled after construction.
            auto holder = std::make_shared<QPointer<QWidget>>();
            auto* sheet = new SimpleOptionListSheet(
                names, S::of().title_choose_book(),
                [holder, books, onChosen](int index, const QString&) {
                    // Closes the sheet before reporting the book. The QPointer is null if the
                    // sheet is already gone, and closing is then skipped.
                    if (*holder) closeRoute(*holder);
                    if (index >= 0 && index < books.size()) onChosen(books[index]);
                },
                {.hints = hints}, sheetContext);
            sheet->setObjectName(QStringLiteral("chooseBookSheet"));
            *holder = sheet;
            return sheet;
        },
        {.compatForPC = true});
}

MoreFilterPanel::BookChooser& bookChooser() {
    // One chooser serves every panel and is looked up at each opening, so a replacement also
    // reaches panels that already exist.
    static MoreFilterPanel::BookChooser chooser = defaultBookChooser;
    return chooser;
}


// Builds a field for an unsigned amount. The validator accepts an empty text, "12,5" and ".5", but
// neither "-3" nor "1.2.3".
QLineEdit* amountField(const QString& hint, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(hint);
    field->setFixedSize(100, 30);
    field->setAlignment(Qt::AlignCenter);
    // Digits with one decimal mark: no sign.
    field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*[.,]?[0-9]*")), field));
    // With one mark at most, a typed "," can only be the decimal point.
    typed_money::acceptTypedMoney(field, {.maxLength = INT_MAX, .commaMayGroup = false});
    const ThemeData& theme = themeProvider().current();
    // darker(115) divides the brightness by 1.15, so the underline is slightly darker than an
    // ordinary divider.
    field->setStyleSheet(QStringLiteral("QLineEdit { padding: 0 4px; border: none; border-bottom: 1px solid %1; "
                                        "background: transparent; color: %2; font-size: 14px; }")
                             .arg(cssColor(theme.dividerColor.darker(115)), cssColor(theme.scheme.secondary)));
    return field;
}

double readBound(const QString& text) {
    const QString t = text.trimmed();
    // An empty field becomes -1, which means no bound. That keeps it apart from a typed 0, which
    // is a real minimum.
    return t.isEmpty() ? -1.0 : VLMoneyFormatter::string2Double(t);
}

}  // namespace

const std::vector<int>& MoreFilterPanel::chipTypes() {
    // The order is tied to the names in _buildContent(), which are matched by index: position 3 is
    // type 2 with the transfer label, position 4 is type 5.
    static const std::vector<int> types{TypesFilter::kAll, 0, 1, 2, 5, 20};
    return types;
}

void MoreFilterPanel::setBookChooser(BookChooser chooser) {
    // An empty chooser brings the default back, so the stored function can always be called.
    bookChooser() = chooser ? std::move(chooser) : BookChooser(defaultBookChooser);
}

// The first snapshot is made of the starting filters and empty texts, so revert() works before
// anything was confirmed. This depends on _confirmed being declared after the three filters,
// because members are initialised in the order of their declaration.
MoreFilterPanel::MoreFilterPanel(OnChanged onChanged, bool animated, QWidget* parent)
    : BaseFilterPanel(animated, parent),
      _onChanged(std::move(onChanged)),
      _books(BookManager::bookManager().currentBook()),
      _confirmed{_money, _types, _books, {}, {}} {
    setObjectName(QStringLiteral("moreFilterPanel"));
    setContent(_buildContent());
    _refresh();
}

QWidget* MoreFilterPanel::_buildContent() {
    const S s = S::of();
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the panel, so it needs no sideways scrolling; it scrolls up
    // and down when the panel is lower than the content.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The scroll area, its viewport and the content stay transparent, so the card painted by the
    // base panel shows through.
    scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    auto* box = new QWidget(scroll);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(8);

    auto* bookRow = new TapArea(box);
    bookRow->setObjectName(QStringLiteral("chooseBookRow"));
    bookRow->setCursor(Qt::PointingHandCursor);
    auto* bookLine = new QHBoxLayout(bookRow);
    bookLine->setContentsMargins(0, 4, 0, 4);
    bookLine->addWidget(buildBoldLabel(s.title_choose_book(), 15, bookRow));
    bookLine->addStretch(1);
    _bookName = new QLabel(bookRow);
    _bookName->setObjectName(QStringLiteral("bookName"));
    TextStyle{.color = themeProvider().current().scheme.secondary}.applyTo(_bookName);
    bookLine->addWidget(_bookName);
    bookLine->addWidget(buildArrowIndicator(bookRow));
    bookRow->setOnTap([this] { _openBookChooser(); });
    col->addWidget(bookRow);

    col->addWidget(new OptionGroup(s.search_money_title(), nullptr, box));
    auto* amounts = new QHBoxLayout();
    amounts->setSpacing(8);
    _min = amountField(s.search_money_min(), box);
    _min->setObjectName(QStringLiteral("moneyMin"));
    _max = amountField(s.search_money_max(), box);
    _max->setObjectName(QStringLiteral("moneyMax"));
    // Each keystroke goes straight into the filter. setMinText() and setMaxText() don't write to
    // the fields, so no loop arises.
    connect(_min, &QLineEdit::textChanged, this, [this](const QString& t) { setMinText(t); });
    connect(_max, &QLineEdit::textChanged, this, [this](const QString& t) { setMaxText(t); });
    auto* clear = new QToolButton(box);
    clear->setObjectName(QStringLiteral("moneyClear"));
    clear->setAutoRaise(true);
    clear->setCursor(Qt::PointingHandCursor);
    clear->setIcon(kitIcon(KitIconKind::Clear, 18, themeProvider().current().hintColor));
    connect(clear, &QToolButton::clicked, this, [this] { clearMoney(); });
    _clear = clear;
    amounts->addWidget(_min);
    amounts->addWidget(new QLabel(QStringLiteral("-"), box));
    amounts->addWidget(_max);
    amounts->addWidget(clear);
    amounts->addStretch(1);
    col->addLayout(amounts);

    col->addWidget(new OptionGroup(s.export_bill_type(), nullptr, box));
    const QStringList names{s.all(), s.spend(), s.income(), s.tranfser(), s.baoxiao(), s.refund_title()};
    auto* chips = new QHBoxLayout();
    chips->setSpacing(8);
    for (int i = 0; i < int(chipTypes().size()); ++i) {
        // Copied into a local so that the tap passes the bill type itself, not the position of the
        // chip.
        const int type = chipTypes()[i];
        auto* chip = new FilterDatePeriodButton(names[i], false, [this, type] { chooseType(type); }, std::nullopt, box);
        chip->setObjectName(QStringLiteral("typeChip%1").arg(type));
        _typeChips.push_back(chip);
        chips->addWidget(chip);
    }
    chips->addStretch(1);
    col->addLayout(chips);

    auto* confirmRow = new QHBoxLayout();
    confirmRow->addStretch(1);
    auto* confirm = new VLSecondaryButton(s.common_confirm(), [this] { this->confirm(); }, {.small = true}, box);
    confirm->setObjectName(QStringLiteral("moreConfirm"));
    _confirm = confirm;
    confirmRow->addWidget(confirm);
    col->addLayout(confirmRow);

    scroll->setWidget(box);
    // Kept for sizeHint(), which needs the content's own size: a scroll area limits its hint and
    // would make the panel too low.
    _box = box;
    return scroll;
}

QSize MoreFilterPanel::sizeHint() const {
    // The whole content when the window has room; the parent caps it.
    const QSize content = _box ? _box->sizeHint() : QSize(0, 0);
    // The panel's bottom margin and 8 px more are added, so a content height of 300 with a margin
    // of 10 asks for 318. Until the content is built, the width is 0 and only these extras count.
    return QSize(content.width(), content.height() + contentsMargins().bottom() + 8);
}

void MoreFilterPanel::_refresh() {
    _clear->setVisible(_money.min >= 0 || _money.max > 0);
    // Chip i belongs to entry i of chipTypes(), since the chips were created in that order.
    for (int i = 0; i < int(_typeChips.size()); ++i) _typeChips[i]->setSelected(_types.contains(chipTypes()[i]));
    // The row has room for one name, so the first book stands for the filter; with no book it
    // stays blank.
    _bookName->setText(_books.books.empty() ? QString() : bookTitle(_books.books.front()));
}

void MoreFilterPanel::setMinText(const QString& text) {
    _money.min = readBound(text);
    _refresh();
}

void MoreFilterPanel::setMaxText(const QString& text) {
    _money.max = readBound(text);
    _refresh();
}

void MoreFilterPanel::clearMoney() {
    // Clearing the fields would otherwise send textChanged and refresh the panel with one bound
    // gone and the other still set. With the signals blocked, both bounds are reset together
    // below.
    const QSignalBlocker a(_min), b(_max);
    _min->clear();
    _max->clear();
    _money.clear();
    _refresh();
}

void MoreFilterPanel::chooseType(int type) {
    // How a new type combines with those already chosen is up to TypesFilter, so all chips are
    // redrawn, not just the tapped one.
    _types.add(type);
    _refresh();
}

bool MoreFilterPanel::chooseBook(const Book& book) {
    // A refused book leaves filter and display as they were, and the caller learns it from the
    // result.
    if (!_books.singleSelect(book)) return false;
    _refresh();
    return true;
}

void MoreFilterPanel::confirm() {
    // The texts are kept as typed, because "1,50" could not be rebuilt from the number 1.5. The
    // snapshot is taken before the callback, so a revert() from there returns to the values just
    // confirmed.
    _confirmed = Snapshot{_money, _types, _books, _min->text(), _max->text()};
    if (_onChanged) _onChanged(_money, _types, _books);
}

void MoreFilterPanel::revert() {
    _money = _confirmed.money;
    _types = _confirmed.types;
    _books = _confirmed.books;
    // The filters are already restored, so the signals are blocked to keep the texts from being
    // parsed into them once more.
    const QSignalBlocker a(_min), b(_max);
    _min->setText(_confirmed.minText);
    _max->setText(_confirmed.maxText);
    _refresh();
}

void MoreFilterPanel::_openBookChooser() {
    // The user may choose a book after the panel is gone; the QPointer then turns the answer into
    // nothing.
    QPointer<MoreFilterPanel> self(this);
    bookChooser()(this, _books, [self](const Book& book) {
        if (self) self->chooseBook(book);
    });
}
