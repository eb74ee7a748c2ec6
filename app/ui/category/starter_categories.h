#pragma once

#include "bean/Category.h"

#include <QList>
#include <QString>
#include <QStringList>

class CategoryDao;

// A small set of common categories for a ledger that has none: a new user
// without the server (signed out, or offline) could otherwise not record a
// single bill. Plain names in the catalogue's language and no icons (the
// cells show the first character); a server list replaces them later.
namespace starter_categories {

// The names of the set of a type (0 spending, 1 income), in order.
QStringList names(qint64 type);

// Stores the set of the type in the user's local default book when that
// book has no category of the type, and answers it as read back; empty when
// the book had categories of the type (nothing written) or writing failed.
QList<Category> ensure(const CategoryDao& dao, const QString& userId, qint64 type);

}  // namespace starter_categories
