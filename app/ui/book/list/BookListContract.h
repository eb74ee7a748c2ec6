#pragma once

#include "bean/Book.h"

#include <QList>

// How a screen receives the books of the book data road.
class BookListView {
public:
    virtual ~BookListView() = default;
    // isFinal is false when a server list is still to follow this local one.
    virtual void onGetList(const QList<Book>& list, bool isFinal) = 0;
};
