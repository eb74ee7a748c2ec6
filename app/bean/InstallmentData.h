#pragma once

#include "bean/Category.h"
#include "bean/IBean.h"

#include <QStringList>
#include <optional>

// Template of the bills an installment plan makes.
class InstallmentData : public IBean {
public:
    std::optional<qint64> cateid;
    std::optional<QString> remark;
    std::optional<QStringList> images;
    // How the fee is spread: "ave", "first" or "last".
    std::optional<QString> feetype;
    // Where the remainder of a split goes: "first", "last", "rndf", "rnd".
    std::optional<QString> lefttype;
    std::optional<Category> category;
    // Carried as the server sends it.
    std::optional<QString> asset;
    qint64 billflag = 0;

    // Nothing for null.
    static std::optional<InstallmentData> fromJson(const Json& json);
    // The category is JSON text here, towards the server and in rows alike.
    Json toJson() const override;
};
