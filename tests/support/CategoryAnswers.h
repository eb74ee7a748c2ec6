#pragma once

#include "bean/Category.h"
#include "core/json.h"

#include <QList>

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
