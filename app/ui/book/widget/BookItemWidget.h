#pragma once

#include "bean/Book.h"

#include <QWidget>
#include <functional>

class PictureView;

// One cover tile of a book: the cover picture (or a plain card), the name
// with the member count of a shared book, a check mark on the chosen book
// and a "more" button at the top right.
class BookItemWidget : public QWidget {
    Q_OBJECT
public:
    struct Options {
        bool chosen = false;
        std::function<void(const Book&)> onTap;
        std::function<void(const Book&)> onMore;  // none: no "more" button
        bool largeCorner = false;                 // corner radius 12 instead of 8
        bool checkAtCentreRight = false;          // instead of the bottom right
        bool noChecks = false;                    // pass every tap on as it is
    };

    BookItemWidget(Book book, Options options, QWidget* parent = nullptr);

    const Book& book() const { return _book; }
    bool isChosen() const { return _o.chosen; }
    qreal cornerRadius() const { return _o.largeCorner ? 12 : 8; }
    // The picture layer; null for a plain cover.
    PictureView* cover() const { return _cover; }
    // Where the "more" button takes taps.
    QRect moreArea() const;
    // What a tap on the tile does: the hidden-book and current-book checks,
    // then the tap handler.
    void tap();

protected:
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    Book _book;
    Options _o;
    PictureView* _cover = nullptr;
    QWidget* _face = nullptr;
    bool _pressed = false;
};
