#pragma once

#include "bean/json_helpers.h"

// Base of the records that have a database row. toJson() is the server form;
// toDbJson() the row form (the same unless a record says otherwise); dbID()
// the primary key value, or null when the record has none of its own (then
// the generic save always inserts).
class IBean {
public:
    virtual ~IBean() = default;
    virtual Json toJson() const = 0;
    virtual Json toDbJson() const { return toJson(); }
    virtual Json dbID() const { return Json(); }
};
