#pragma once

#include "bean/IBean.h"

#include <QList>
#include <QString>
#include <optional>

// One entry of the server's category icon list: an icon, or a group header
// when groupname is not empty. Icon rows have no key of their own.
class CategoryIcon : public IBean {
public:
    std::optional<QString> groupname;
    std::optional<QString> name;
    std::optional<QString> icon;

    static CategoryIcon fromJson(const Json& json);
    Json toJson() const override;

    bool isGroup() const { return groupname && !groupname->isEmpty(); }
};

// One group of the icon picker: its header and the icons under it.
struct CategoryIconGroup {
    CategoryIcon group;
    QList<CategoryIcon> icons;

    // Groups the flat list in its order: each header starts a group, every
    // other item joins the current one (items before the first header have
    // no group to join and are left out).
    static QList<CategoryIconGroup> fromIcons(const QList<CategoryIcon>& items);
};
