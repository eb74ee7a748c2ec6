/*
 * Shows a book as a tappable tile made of stacked child layers: a picture layer, left out for a
 * plain cover, and a face layer painted over it. Both let mouse events through, so the tile itself
 * tells a tap on the dots from a tap on the rest. The face reads the book and the chosen state
 * back from the tile at each paint. The layers get their size in resizeEvent, which also starts
 * the picture's loading.
 */
#include "ui/book/widget/BookItemWidget.h"

#include "book/BookManager.h"
#include "generated/l10n.h"
#include "ui/base/drawing.h"
#include "ui/book/widget/book_icons.h"
#include "ui/image/PictureView.h"
#include "ui/theme/ThemeManager.h"
#include "utils/functions.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace book_tile_detail {

const QColor kPictureTint(0, 0, 0, 0x50);
const QColor kPlainTint(0, 0, 0, 0x10);

// Everything above the picture: tint, name block, check mark and the
// "more" dots. It takes no clicks; the tile does.
class BookTileFace : public QWidget {
public:
    BookTileFace(const BookItemWidget* tile, bool hasMore) : QWidget(const_cast<BookItemWidget*>(tile)), _tile(tile), _hasMore(hasMore) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("bookTileFace"));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Book& book = _tile->book();
        const bool plain = book.isPureCover();
        const auto& t = theme();
        const QRectF r = rect();
        const QPainterPath shape = roundedPath(r, buildRoundCorner({.size = _tile->cornerRadius()}));
        p.setClipPath(shape);
        if (plain) p.fillPath(shape, t.cardColor);
        const QColor tint = plain ? kPlainTint : kPictureTint;
        p.fillPath(shape, tint);
        // A second coat of the same tint marks the chosen tile. Over a picture, black at 80/255
        // covers about 31% once and about 53% twice.
        if (_tile->isChosen()) p.fillPath(shape, tint);
        const QColor text = plain ? *t.bodyLarge.color : QColor(Qt::white);

        QFont nameFont = font();
        nameFont.setPixelSize(16);
        nameFont.setBold(true);
        const QFontMetricsF nameMetrics(nameFont);
        const bool shared = book.membercount >= 2;
        QFont countFont = font();
        countFont.setPixelSize(12);
        const qreal rowHeight = shared ? 16 : 0;
        const qreal blockHeight = nameMetrics.height() + rowHeight;
        // Name and member row are centred as one block. For an unshared book rowHeight is 0, so
        // the name alone sits in the middle.
        const qreal top = r.center().y() - blockHeight / 2;
        // Keeps 24 pixels free on either side of the centred name; a longer one ends in an
        // ellipsis.
        const QString name = nameMetrics.elidedText(book.name.value_or(QString()), Qt::ElideRight, r.width() - 48);
        p.setPen(text);
        p.setFont(nameFont);
        p.drawText(QRectF(r.left(), top, r.width(), nameMetrics.height()), Qt::AlignCenter, name);
        if (shared) {
            const QString count = QString::number(book.membercount);
            const qreal countWidth = QFontMetricsF(countFont).horizontalAdvance(count);
            const qreal rowWidth = 16 + 2 + countWidth;
            const qreal left = r.center().x() - rowWidth / 2;
            const qreal y = top + nameMetrics.height();
            paintBookIcon(p, BookIcon::People, QRectF(left, y, 16, 16), text);
            p.setFont(countFont);
            // Starts 18 pixels in, past the 16-pixel icon and the 2-pixel gap counted in rowWidth.
            p.drawText(QRectF(left + 18, y, countWidth + 1, 16), Qt::AlignVCenter | Qt::AlignLeft, count);
        }
        if (_tile->isChosen()) {
            const qreal side = 24;
            const QPointF at = _tile->property("checkCentreRight").toBool()
                                   ? QPointF(r.right() - 12 - side, r.center().y() - side / 2)
                                   : QPointF(r.right() - 10 - side, r.bottom() - 10 - side);
            paintBookIcon(p, BookIcon::CheckCircle, QRectF(at, QSizeF(side, side)), text);
        }
        if (_hasMore) {
            QColor dots = text;
            dots.setAlphaF(0.8);
            // Trims the 44 by 44 tap area to a 24 by 24 icon (44 - 10 - 10 wide, 44 - 8 - 12
            // high), which sits 2 pixels above the area's middle.
            paintBookIcon(p, BookIcon::MoreVert, QRectF(_tile->moreArea()).adjusted(10, 8, -10, -12), dots);
        }
    }

private:
    const BookItemWidget* _tile;
    bool _hasMore;
};

}  // namespace book_tile_detail

BookItemWidget::BookItemWidget(Book book, Options options, QWidget* parent)
    : QWidget(parent), _book(std::move(book)), _o(std::move(options)) {
    setObjectName(QStringLiteral("bookTile"));
    setProperty("checkCentreRight", _o.checkAtCentreRight);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(_book.name.value_or(QString()));
    if (!_book.isPureCover()) {
        // Its own widget, so a loaded picture repaints only that layer.
        _cover = new PictureView(PictureView::Fit::Cover, this);
        _cover->setObjectName(QStringLiteral("bookTileCover"));
        _cover->setCornerRadius(cornerRadius());
        _cover->setBusyShown(false);
        _cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // Must be created after the cover: later siblings stack on top, and the picture would
    // otherwise hide the name. Whether the dots show is settled here, from the handler given at
    // construction.
    _face = new book_tile_detail::BookTileFace(this, bool(_o.onMore));
}

QRect BookItemWidget::moreArea() const { return QRect(width() - 44, 0, 44, 44); }

void BookItemWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _face->setGeometry(rect());
    if (_cover && width() > 0) {
        _cover->setGeometry(rect());
        // Decoded at the tile's width, never at the picture's full size;
        // loaded once the tile knows its width.
        _cover->setDecodeWidth(width());
        // Resizes can come in quick succession; comparing addresses keeps them from starting the
        // same picture again.
        if (_cover->address() != _book.getCover()) _cover->showAddress(_book.getCover());
    }
}

void BookItemWidget::mousePressEvent(QMouseEvent* e) {
    _pressed = e->button() == Qt::LeftButton;
    e->accept();
}

void BookItemWidget::mouseReleaseEvent(QMouseEvent* e) {
    // A click needs a left press and a left release, both on the tile. Dragging off before letting
    // go cancels it.
    const bool click = _pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
    _pressed = false;
    if (!click) return;
    // The dots area goes first. Without an onMore handler that corner counts as part of the tile
    // and falls through to tap().
    if (_o.onMore && moreArea().contains(e->position().toPoint())) {
        const auto more = _o.onMore;
        more(_book);
        return;
    }
    tap();
}

void BookItemWidget::tap() {
    // The hidden check comes before the current-book check, so a hidden book gets the message even
    // when it is the current one. A tap on the current book ends silently.
    if (!_o.noChecks) {
        if (_book.visible != 1) {
            functions::toast(QStringLiteral("已隐藏账本不支持选择"));
            return;
        }
        if (_book.bookId == BookManager::bookManager().getCurrentBookId()) return;
    }
    // The handler may rebuild the grid that holds this tile.
    const auto handler = _o.onTap;
    // Handler and book are copied to locals because the members go away with the tile if it is
    // deleted during the call.
    const Book book = _book;
    if (handler) handler(book);
}
