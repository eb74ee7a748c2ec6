#pragma once

#include "bean/BookMember.h"

#include <QList>

// How a screen receives the members of a book.
class BookMemberView {
public:
    virtual ~BookMemberView() = default;
    virtual void onGetMembers(const QList<BookMember>& members) = 0;
};
