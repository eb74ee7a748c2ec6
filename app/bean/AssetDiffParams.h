#pragma once

#include "core/json.h"

#include <QString>

// The bill the server makes with an account whose balance was edited: its
// category, bill flags and remark.
class AssetDiffParams {
public:
    qint64 cateid = -1;  // -1: no category chosen
    qint64 billflag = 0;
    QString remark;

    // "remark" is written only when there is one.
    Json toJson() const;
};
