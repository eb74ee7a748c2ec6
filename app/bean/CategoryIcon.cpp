/*
 * Reads and writes entries of the flat icon list and folds that list into picker groups. Header
 * text is written under "groupname" alone, whichever key it was read from.
 */
#include "bean/CategoryIcon.h"

CategoryIcon CategoryIcon::fromJson(const Json& json) {
    CategoryIcon c;
    // Older lists name the header "group", newer ones "groupname".
    c.groupname = jsonAt(json, "group").is_null() ? readOptString(json, "groupname") : readOptString(json, "group");
    c.name = readOptString(json, "name");
    c.icon = readOptString(json, "icon");
    return c;
}

Json CategoryIcon::toJson() const {
    Json j = Json::object();
    j["icon"] = optToJson(icon);
    if (groupname) j["groupname"] = qstr(*groupname);
    if (name) j["name"] = qstr(*name);
    return j;
}

// A repeated header opens a second group instead of rejoining the first: A, x, A, y gives two
// groups A, one with x and one with y.
QList<CategoryIconGroup> CategoryIconGroup::fromIcons(const QList<CategoryIcon>& items) {
    QList<CategoryIconGroup> groups;
    for (const CategoryIcon& item : items) {
        if (item.isGroup()) {
            groups.append(CategoryIconGroup{item, {}});
        } else if (!groups.isEmpty()) {
            groups.last().icons.append(item);
        }
    }
    return groups;
}
