/*
 * Shows a user's books as single-choice rows in a sheet and reports the one tapped. The sheet
 * feeds its list base class with the stored books, a staleness test and a server load, all taken
 * from the book list presenter, so the stamps are shared with the other book lists. A tap goes
 * from the row through the handler set in buildItem to the caller's callback; pick wraps that
 * callback to close the sheet first. The chosen mark is fixed when a row is built.
 */
#include "ui/book/list/ChooseBookSheet.h"

#include "generated/l10n.h"
#include "ui/base/OverlayHost.h"
#include "ui/base/base.h"
#include "ui/book/list/BookListPresenterImpl.h"
#include "ui/home/HomeRoutes.h"
#include "ui/image/PictureView.h"
#include "ui/theme/ThemeManager.h"
#include "ui/widget/kit_widgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <memory>

namespace book_choose_detail {

constexpr int kCoverSide = 42;

// The single-choice mark at the end of a row.
class ChoiceMark : public QWidget {
public:
    ChoiceMark(bool chosen, QWidget* parent) : QWidget(parent), _chosen(chosen) { setFixedSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const auto& t = theme();
        // The 22-pixel square inset by 2 gives an 18-pixel ring; its 2-pixel pen reaches 1 pixel
        // beyond that outline and so is not cut off by the widget's edge.
        const QRectF ring = QRectF(rect()).adjusted(2, 2, -2, -2);
        p.setPen(QPen(_chosen ? t.scheme.secondary : t.hintColor, 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(ring);
        if (_chosen) {
            p.setPen(Qt::NoPen);
            p.setBrush(t.scheme.secondary);
            // Inset by another 4 on each side, the dot is 10 pixels wide, which leaves a gap of 3
            // to the inner edge of the ring.
            p.drawEllipse(ring.adjusted(4, 4, -4, -4));
        }
    }

private:
    bool _chosen;
};

}  // namespace book_choose_detail

BookItemForChooseWidget::BookItemForChooseWidget(const Book& book, bool chosen,
                                                 std::function<void(const Book&)> onChoose, QWidget* parent)
    : TapArea(parent), _chosen(chosen), _bookId(book.bookId) {
    setObjectName(QStringLiteral("bookChooseRow"));
    const auto& t = theme();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(16);
    auto* cover = new PictureView(PictureView::Fit::Cover, this);
    cover->setObjectName(QStringLiteral("bookChooseCover"));
    cover->setFixedSize(book_choose_detail::kCoverSide, book_choose_detail::kCoverSide);
    cover->setCornerRadius(6);
    cover->setBackground(QColor(0xE0, 0xE0, 0xE0));
    cover->setBusyShown(false);
    cover->setDecodeWidth(book_choose_detail::kCoverSide);
    if (!book.isPureCover()) cover->showAddress(book.getCover());
    row->addWidget(cover);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* name = plainLabel(book.name.value_or(QString()), this, "bookChooseName");
    t.bodyLarge.applyTo(name);
    texts->addWidget(name);
    const QString sub = subtitleFor(book);
    // An empty label would still take a line and the spacing, and push the name away from the
    // cover's middle.
    if (!sub.isEmpty()) {
        auto* subtitle = plainLabel(sub, this, "bookChooseSubtitle");
        t.bodySmall.applyTo(subtitle);
        texts->addWidget(subtitle);
    }
    row->addLayout(texts, 1);
    row->addWidget(new book_choose_detail::ChoiceMark(chosen, this));
    // The closure owns a copy of the book, so the reference passed to the constructor may end
    // before the tap.
    setOnTap([this, book, onChoose = std::move(onChoose)] {
        if (_chosen || !onChoose) return;
        onChoose(book);
    });
}

QString BookItemForChooseWidget::subtitleFor(const Book& book) {
    const S s = S::of();
    QString text = book.visible != 1 ? s.common_hidden() : QString();
    // A count of 0 or 1 adds nothing; 3 adds the label followed by ": 3".
    if (book.membercount > 1) text += s.member_count() + QStringLiteral(": ") + QString::number(book.membercount);
    return text;
}

void BookItemForChooseWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), theme().cardColor);
}

// The presenter gets no view, so its results come back only as return values; as a child of the
// sheet it goes with it.
ChooseBookSheet::ChooseBookSheet(int visible, qint64 chosenBookId, OnChoose onChoose, std::optional<QString> title,
                                 QWidget* parent)
    : AbsListSheet<Book>({.title = title.value_or(S::of().title_choose_book()), .tellsWhenOffline = true}, std::nullopt,
                         parent),
      _visible(visible),
      _chosenBookId(chosenBookId),
      _onChoose(std::move(onChoose)),
      _presenter(new BookListPresenterImpl(nullptr, this)) {
    setObjectName(QStringLiteral("chooseBookSheet"));
}

OverlayRoute* ChooseBookSheet::show(QWidget* context, int visible, qint64 chosenBookId, OnChoose onChoose,
                                    std::optional<QString> title) {
    return showSheet(context, [=](QWidget* parent) {
        return new ChooseBookSheet(visible, chosenBookId, onChoose, title, parent);
    });
}

OverlayRoute* ChooseBookSheet::pick(QWidget* context, int visible, qint64 chosenBookId, OnChoose onChosen,
                                    std::optional<QString> title) {
    // The handler needs the route that show returns only after the handler exists, so both share a
    // pointer that is filled afterwards. The QPointer turns null when the route is destroyed, and
    // the close is then skipped.
    auto route = std::make_shared<QPointer<OverlayRoute>>();
    *route = show(
        context, visible, chosenBookId,
        [route, onChosen = std::move(onChosen)](const Book& book) {
            if (*route) (*route)->close();
            if (onChosen) onChosen(book);
        },
        std::move(title));
    return *route;
}

QCoro::Task<std::optional<ChooseBookSheet::List>> ChooseBookSheet::loadFromDB() {
    const QList<Book> books = BookListPresenterImpl::shownFromDevice(_presenter->loadFromDB(_visible), _visible);
    co_return List(books.begin(), books.end());
}

// The local list plays no part; the stamps decide, by this sheet's 24 hours. Books fetched 13
// hours ago are stale for the presenter's own refresh but not here.
QCoro::Task<bool> ChooseBookSheet::needRefresh(std::optional<List>) {
    co_return BookListPresenterImpl::isStale(_visible, kRefreshIntervalMs);
}

// Nullopt means that the request failed or its user left meanwhile; an empty list is a valid
// answer. On success the presenter has already stored and stamped the books.
QCoro::Task<std::optional<ChooseBookSheet::List>> ChooseBookSheet::loadFromAPI() {
    const std::optional<QList<Book>> books = co_await _presenter->loadFromAPI(_visible);
    if (!books) co_return std::nullopt;
    co_return List(books->begin(), books->end());
}

QWidget* ChooseBookSheet::buildItem(const Book& item, int) {
    return new BookItemForChooseWidget(item, item.bookId == _chosenBookId, [this](const Book& b) {
        // The handler usually closes the sheet; keep it first.
        const OnChoose callback = _onChoose;
        if (callback) callback(b);
    });
}

std::vector<ActionItem> ChooseBookSheet::buildActions() {
    ActionItem manage;
    manage.text = S::of().common_manage();
    manage.onPressed = [this] {
        // Pages lie below the sheets of their window: a book list opened
        // under the chooser could not be reached, so the chooser makes way.
        QWidget* windowOfSheet = window();
        closeRoute(this);
        // The page lists the visible books, whatever visibility the chooser was opened with.
        gotoPage(windowOfSheet, HomeRoutes::instance().bookList(1));
    };
    return {manage};
}
