/*
 * Takes a typed invite code, previews the book behind it and joins that book on a second
 * confirmation. Two stacked pages carry the flow: _startGetBookInfo checks the code and
 * _getBookInfo asks the server, then _showPreview turns to the second page, where _startJoin leads
 * to _join. _book and _code are set together from one successful answer, and joining needs them.
 * Each of the two requests has its own flag, which blocks a second tap while it is under way.
 */
#include "ui/book/join/JoinBookPage.h"

#include "account/AccountManager.h"
#include "core/EventBus.h"
#include "core/network/api/BookAPI.h"
#include "core/sync/answer_store.h"
#include "core/sync/record_store.h"
#include "database/BookDao.h"
#include "generated/l10n.h"
#include "ui/base/base.h"
#include "ui/book/list/BookListPresenterImpl.h"
#include "ui/book/widget/BookGridWidget.h"
#include "ui/book/widget/BookItemWidget.h"
#include "ui/common/TipsSheets.h"
#include "ui/common/accepted_answer.h"
#include "ui/book/widget/book_page_parts.h"
#include "ui/theme/AppTheme.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/VLAppBar.h"
#include "ui/widget/OptionRows.h"
#include "ui/widget/buttons.h"
#include "utils/crash/unawaited.h"
#include "utils/functions.h"

#include <QDebug>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

JoinBookPage::JoinBookPage(QWidget* parent) : BasePage(parent) {
    setObjectName(QStringLiteral("joinBookPage"));
    const S s = S::of();
    const auto& t = theme();
    QVBoxLayout* page = book_page_parts::buildTitledPage(this, s.title_book_join());

    _states = new QStackedWidget(this);
    _states->setObjectName(QStringLiteral("joinBookStates"));
    page->addWidget(_states, 1);

    auto* input = new QWidget();
    auto* inputColumn = new QVBoxLayout(input);
    inputColumn->setContentsMargins(12, 12, 12, 12);
    inputColumn->setSpacing(12);
    _field = new QLineEdit();
    _field->setObjectName(QStringLiteral("joinCodeField"));
    // Blanks may surround the code: they are trimmed before it is checked.
    _field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]*")), _field));
    _field->setInputMethodHints(Qt::ImhDigitsOnly);
    OptionEditItemOptions options;
    options.hintText = s.common_click_to_input();
    options.bgDecoration = buildCardBg({.bgColor = t.cardColor});
    // Submitting the field only takes the focus away; the request waits for the confirm button.
    options.onFieldSubmitted = [this](const QString&) { _field->clearFocus(); };
    auto* fieldRow = new OptionEditItem(s.book_invite_code(), _field, options);
    fieldRow->setObjectName(QStringLiteral("joinCodeRow"));
    inputColumn->addWidget(fieldRow);
    _confirm = new ProcessButton(s.common_confirm(), [this] { _startGetBookInfo(); });
    _confirm->setObjectName(QStringLiteral("joinPreviewButton"));
    inputColumn->addWidget(_confirm);
    auto* guide = new QPushButton(s.book_join_guide_title());
    guide->setObjectName(QStringLiteral("joinGuideButton"));
    guide->setFlat(true);
    guide->setCursor(Qt::PointingHandCursor);
    t.bodyMedium.withColor(t.scheme.secondary).applyTo(guide);
    connect(guide, &QPushButton::clicked, this, [this] { _showInviteCodeGuideSheet(); });
    inputColumn->addWidget(guide, 0, Qt::AlignHCenter);
    inputColumn->addStretch(1);
    _states->addWidget(input);

    auto* preview = new QWidget();
    auto* previewColumn = new QVBoxLayout(preview);
    previewColumn->setContentsMargins(12, 12, 12, 12);
    previewColumn->setSpacing(12);
    _previewBox = new QVBoxLayout();
    previewColumn->addLayout(_previewBox);
    _joinButton = new ProcessButton(s.book_join_confirm(), [this] { _startJoin(); });
    _joinButton->setObjectName(QStringLiteral("joinBookButton"));
    previewColumn->addWidget(_joinButton);
    previewColumn->addStretch(1);
    _states->addWidget(preview);
}

void JoinBookPage::onStart() {
    // Focus is set on a later turn of the event loop, after the running start code has finished;
    // with the page as context the timer is dropped if the page goes first.
    QTimer::singleShot(0, this, [this] { _field->setFocus(); });
}

void JoinBookPage::_startGetBookInfo() {
    if (_loadingInfo) return;
    const QString code = _field->text().trimmed();
    // The trimmed length counts: seven digits with a blank on either side are nine characters in
    // the field but 7 here, below 8, and only bring the toast.
    if (code.length() < kMinCodeLength) {
        functions::toast(S::of().book_invite_code_empty());
        return;
    }
    unawaited(_getBookInfo(code));
}

QCoro::Task<> JoinBookPage::_getBookInfo(QString code) {
    QPointer<JoinBookPage> self(this);
    // Set before the first suspension, so a second tap already finds the flag.
    _loadingInfo = true;
    _confirm->setLoading(true);
    const APIResult result = co_await BookAPI().getBookInfoByCode(AccountManager::userId(), code);
    if (!self) co_return;
    _loadingInfo = false;
    _confirm->setLoading(false);
    // A refused code or an answer without a book leaves the input page as it was, ready for
    // another try.
    if (!result.isSuccess()) co_return;
    const Book* book = result.dataAs<Book>();
    if (!book) co_return;
    _book = *book;
    // The code the preview came from is kept rather than read from the field again, so _join sends
    // the same code that opened the shown book.
    _code = code;
    _showPreview();
}

// Adds a tile without emptying _previewBox, so it counts on running once: the button that leads
// here lies on the page that is left behind.
void JoinBookPage::_showPreview() {
    auto* grid = new BookGridWidget(0);
    grid->setObjectName(QStringLiteral("joinBookPreview"));
    BookItemWidget::Options o;
    o.noChecks = true;
    o.largeCorner = true;
    grid->setTiles({new BookItemWidget(*_book, std::move(o))}, 1, Book::getBookRatio(window()->size(), 1));
    _previewBox->addWidget(grid);
    _states->setCurrentIndex(1);
}

void JoinBookPage::_startJoin() {
    if (_joining || !_book) return;
    unawaited(_join());
}

QCoro::Task<> JoinBookPage::_join() {
    QPointer<JoinBookPage> self(this);
    _joining = true;
    _joinButton->setLoading(true);
    // Taken before the request, so the answer is later judged against the user who asked and not
    // whoever is signed in by then.
    const answer_store::Claim claim = answer_store::claimCopies(AccountManager::userId());
    const APIResult result = co_await BookAPI().joinBookByCode(claim.userId, _code);
    if (result.isSuccess()) {
        // `joined` may be null even on success; while the claim holds, the join then goes down the
        // last branch, which has the lists ask the server.
        const Book* joined = result.dataAs<Book>();
        // A book list that left before the joining does not drop the book.
        if (joined) record_store::markChanged(claim.userId, record_store::Kind::Books, {joined->bookId});
        if (!answer_store::holds(claim)) {
            // The user who joined has left: nothing of theirs is written,
            // and whoever came next is told nothing.
        } else if (joined && BookDao().insertOrReplace(*joined)) {
            EventBus::eventBus().sendEvent(QStringLiteral("book_refresh_local"));
        } else {
            // Joined on the server, but not stored here: the book lists ask
            // the server for it.
            qWarning() << "join book: the joined book was not stored here";
            BookListPresenterImpl::expireStamps();
            accepted_answer::announce({QStringLiteral("book_refresh_local")});
        }
        // _joining stays true on this path: the page is closing, and a further tap must not join
        // again.
        if (self) closeRoute(self);
        co_return;
    }
    if (!self) co_return;
    // Reached when the join did not succeed; releasing the flag and the button lets the user try
    // again from the same preview.
    _joining = false;
    _joinButton->setLoading(false);
}

void JoinBookPage::_showInviteCodeGuideSheet() {
    const S s = S::of();
    const QStringList rows{s.book_join_guide_1(), s.book_join_guide_2(), s.book_join_guide_3()};
    showSheet(this, [rows](QWidget* parent) -> QWidget* {
        auto* sheet = new IndexTipsListSheet(S::of().book_join_guide_title(), rows, {}, parent);
        sheet->setObjectName(QStringLiteral("joinGuideSheet"));
        return sheet;
    });
}
