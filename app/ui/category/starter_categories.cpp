#include "ui/category/starter_categories.h"

#include "database/CategoryDao.h"
#include "generated/l10n.h"
#include "utils/functions.h"

#include <QDebug>

namespace starter_categories {

namespace {
constexpr qint64 kDefaultBook = -1;
}  // namespace

QStringList names(qint64 type) {
    const S s = S::of();
    if (type == 1)
        return {s.starter_cate_salary(), s.starter_cate_bonus(), s.starter_cate_investment(),
                s.starter_cate_side_job(), s.starter_cate_other()};
    return {s.starter_cate_dining(),  s.starter_cate_transport(), s.starter_cate_shopping(), s.starter_cate_daily(),
            s.starter_cate_housing(), s.starter_cate_fun(),       s.starter_cate_medical(),  s.starter_cate_education(),
            s.starter_cate_phone(),   s.starter_cate_other()};
}

QList<Category> ensure(const CategoryDao& dao, const QString& userId, qint64 type) {
    if (!dao.getListByType(userId, kDefaultBook, type).isEmpty()) return {};
    // Ids as the device makes them for bills: far above the server's and
    // unique on this device; one already taken (the other type's set made
    // in the same millisecond) is skipped.
    qint64 next = functions::generateId();
    QList<Category> list;
    qint64 sort = 0;
    for (const QString& name : names(type)) {
        while (dao.exist(Json(next))) ++next;
        Category c(name, type);
        c.id = next++;
        c.sort = sort++;
        c.userid = userId;
        c.editable = 1;
        c.bookId = kDefaultBook;
        list.append(c);
    }
    if (!dao.saveAll(list)) {
        qWarning() << "starter categories of type" << type << "were not stored";
        return {};
    }
    return dao.getListByType(userId, kDefaultBook, type);
}

}  // namespace starter_categories
