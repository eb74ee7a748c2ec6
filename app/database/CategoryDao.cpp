#include "database/CategoryDao.h"

#include <QDebug>
#include <QHash>

namespace {
constexpr qint64 kDefaultBook = -1;
constexpr qint64 kChildLevel = 2;
}  // namespace

QList<Category> CategoryDao::getListByType(const QString& userId, qint64 bookId, qint64 type) const {
    const std::vector<OrderByCol> order{{QStringLiteral("level")}, {QStringLiteral("sort")}, {QStringLiteral("id")}};
    const auto rows = bookId == kDefaultBook
                          ? listRows(QStringList{QStringLiteral("userid =? AND bookid=? AND type=? ")},
                                     {userId, kDefaultBook, type}, order, false)
                          : listRows(QStringList{QStringLiteral("bookid =? AND type=?")}, {bookId, type}, order, false);
    QList<Category> parents;
    if (!rows || rows->empty()) return parents;
    qDebug() << "加载db完毕 res=" << rows->size();
    // Parents come first (ordered by level); children find them by id.
    QHash<qint64, qsizetype> parentIndex;
    for (const auto& row : *rows) {
        auto c = parseFromDB(row);
        if (!c || !c->id) continue;
        if (c->isParent()) {
            if (!parentIndex.contains(*c->id)) parentIndex.insert(*c->id, parents.size());
            parents.append(std::move(*c));
        } else if (c->level == kChildLevel && c->parentid.value_or(0) > 0) {
            const auto it = parentIndex.constFind(*c->parentid);
            if (it == parentIndex.constEnd()) continue;
            auto& parent = parents[*it];
            if (!parent.subList) parent.subList = QList<Category>();
            parent.subList->append(std::move(*c));
        } else {
            qDebug().noquote() << "==============WRONG CATEGORY";
        }
    }
    return parents;
}

std::optional<std::vector<Json>> CategoryDao::_children(const QString& userId, qint64 parentId) const {
    auto rows = listRows(QStringList{QStringLiteral("userid =? AND parentid=? AND level=?")},
                         {userId, parentId, kChildLevel}, {{QStringLiteral("sort")}, {QStringLiteral("id")}}, false);
    if (rows && !rows->empty()) qDebug() << "加载db完毕 res=" << rows->size();
    return rows;
}

QList<qint64> CategoryDao::getSubListIds(const QString& userId, qint64 parentId) const {
    QList<qint64> ids;
    const auto rows = _children(userId, parentId);
    if (!rows) return ids;
    for (const auto& r : *rows) {
        if (r.contains("id") && r["id"].is_number_integer()) ids.append(r["id"].get<std::int64_t>());
    }
    return ids;
}

QList<Category> CategoryDao::getSubList(const QString& userId, qint64 parentId) const {
    const auto rows = _children(userId, parentId);
    return rows ? parseDB(*rows) : QList<Category>();
}

bool CategoryDao::saveNewList(const QString& userId, const QList<Category>& list, qint64 type, bool clear) const {
    QList<Category> flat;
    for (const auto& c : list) {
        flat.append(c);
        if (c.isParent() && c.subList) flat.append(*c.subList);
    }
    if (!clear || list.isEmpty()) return saveAll(flat);
    const qint64 bookId = list.first().bookId.value_or(kDefaultBook);
    const bool ok = bookId == kDefaultBook
                        ? replaceAll(flat, QStringList{QStringLiteral("userid"), QStringLiteral("bookid"),
                                                       QStringLiteral("type")},
                                     {userId, kDefaultBook, type})
                        : replaceAll(flat, QStringList{QStringLiteral("bookid"), QStringLiteral("type")}, {bookId, type});
    qDebug() << "删除 type=" << type << "replaced:" << ok;
    return ok;
}

std::optional<Category> CategoryDao::findDefaultCategory(const QString& userId, qint64 bookId, qint64 type) const {
    const auto list = bookId == kDefaultBook
                          ? listAll(QStringList{QStringLiteral("bookid"), QStringLiteral("userid"),
                                                QStringLiteral("editable"), QStringLiteral("type")},
                                    {kDefaultBook, userId, 0, type})
                          : listAll(QStringList{QStringLiteral("bookid"), QStringLiteral("editable"),
                                                QStringLiteral("type")},
                                    {bookId, 0, type});
    if (!list || list->isEmpty()) return std::nullopt;
    return list->first();
}

bool CategoryIconDao::saveNewList(const QList<CategoryIcon>& list) const { return replaceAll(list, std::nullopt, {}); }

QList<CategoryIcon> CategoryIconDao::getAll() const {
    return listAll(std::nullopt, {}).value_or(QList<CategoryIcon>());
}
