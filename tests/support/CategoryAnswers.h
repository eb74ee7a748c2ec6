#pragma once

#include "bean/Category.h"
#include "core/json.h"

#include <QList>
#include <QStringList>

// The server's answer to a category list request: each category with its
// children under "sublist", as the fake server should send it.
inline Json categoryListAnswer(const QList<Category>& list) {
    Json items = Json::array();
    for (const Category& c : list) {
        Json j = c.toJson();
        if (c.subList) {
            j["sublist"] = Json::array();
            for (const Category& s : *c.subList) j["sublist"].push_back(s.toJson());
        }
        items.push_back(j);
    }
    return Json{{"ec", 200}, {"data", {{"list", items}}}};
}

// A stored category of a book and user, sorted by `sort`.
inline Category categoryOf(qint64 id, const char* name, qint64 type, qint64 sort, qint64 book, const char* user) {
    Category c(QString::fromUtf8(name), type);
    c.id = id;
    c.sort = sort;
    c.bookId = book;
    c.userid = QString::fromUtf8(user);
    return c;
}

// The names of the categories in their order.
inline QStringList categoryNames(const QList<Category>& list) {
    QStringList names;
    for (const Category& c : list) names << c.name.value_or(QString());
    return names;
}
