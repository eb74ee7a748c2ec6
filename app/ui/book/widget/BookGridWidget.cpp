/*
 * Lays tile widgets out in rows of equal cells. setTiles takes over a new list, hides and frees
 * the tiles that dropped out, asks the parent layout to measure again and places the rest at once;
 * resizeEvent places them again at a new size. heightForWidth and _place repeat the same cell
 * arithmetic, so a change to one belongs in the other too, or the rows no longer fit the height
 * asked for.
 */
#include "ui/book/widget/BookGridWidget.h"

BookGridWidget::BookGridWidget(int gap, QWidget* parent) : QWidget(parent), _gap(gap) {
    setObjectName(QStringLiteral("bookGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void BookGridWidget::setTiles(const QList<QWidget*>& tiles, int columns, double ratio) {
    for (QWidget* old : std::as_const(_tiles)) {
        if (tiles.contains(old)) continue;
        // A tile may be the one whose tap led here: free it once its event is over.
        old->hide();
        old->deleteLater();
    }
    _tiles = tiles;
    _columns = qMax(1, columns);
    _ratio = ratio > 0 ? ratio : 2;
    for (QWidget* t : std::as_const(_tiles)) {
        t->setParent(this);
        t->show();
    }
    updateGeometry();
    _place();
}

int BookGridWidget::heightForWidth(int fullWidth) const {
    const QMargins m = contentsMargins();
    if (_tiles.isEmpty()) return m.top() + m.bottom();
    const int width = fullWidth - m.left() - m.right();
    // Rounds up, so a part-filled last row counts: 7 tiles in 3 columns give (7 + 2) / 3 = 3 rows.
    const int rows = (int(_tiles.size()) + _columns - 1) / _columns;
    const double tileWidth = double(width - (_columns - 1) * _gap) / _columns;
    const int tileHeight = int(tileWidth / _ratio);
    return rows * tileHeight + (rows - 1) * _gap + m.top() + m.bottom();
}

QSize BookGridWidget::sizeHint() const { return QSize(400, heightForWidth(400)); }

void BookGridWidget::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    _place();
}

void BookGridWidget::_place() {
    const int gap = _gap;
    const QRect area = contentsRect();
    const double tileWidth = double(area.width() - (_columns - 1) * gap) / _columns;
    const int tileHeight = int(tileWidth / _ratio);
    for (int i = 0; i < _tiles.size(); ++i) {
        const int row = i / _columns;
        const int col = i % _columns;
        // Cut to whole pixels after multiplying, so lost fractions don't add up from column to
        // column.
        const int x = area.left() + int(col * (tileWidth + gap));
        _tiles[i]->setGeometry(x, area.top() + row * (tileHeight + gap), int(tileWidth), tileHeight);
    }
}
