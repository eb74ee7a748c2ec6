#pragma once

#include "bean/IBean.h"

#include <QList>
#include <QString>
#include <optional>

// A spending (type 0) or income (type 1) category in one of two levels.
class Category : public IBean {
public:
    // parentid of every top-level category.
    static constexpr qint64 NON_PARENT_ID = -1;

    // Where the category sits in the tree comes first: the sums read it
    // for every bill.
    std::optional<qint64> id;
    qint64 type = 0;
    std::optional<qint64> parentid = NON_PARENT_ID;
    std::optional<qint64> level = 1;
    std::optional<QString> name;
    std::optional<qint64> sort;
    std::optional<QString> icon;
    std::optional<QString> userid;
    // 1: the user may delete it; anything else marks a built-in category.
    std::optional<qint64> editable;
    // A top-level category's children; read only, never written.
    std::optional<QList<Category>> subList;
    std::optional<qint64> bookId;

    Category() = default;
    Category(std::optional<QString> name, qint64 type) : type(type), name(std::move(name)) {}

    // Nothing for no object, an empty one or one without "id".
    static std::optional<Category> fromJson(const Json& json);
    Json toJson() const override;
    Json dbID() const override { return optToJson(id); }

    bool isParent() const { return level == 1 && parentid == NON_PARENT_ID; }
    int getSubListCount() const;
    QString toString() const;
};
