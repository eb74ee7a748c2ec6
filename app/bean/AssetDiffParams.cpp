/*
 * Turns the bill settings into a JSON object; a cateid of -1 is still written.
 */
#include "bean/AssetDiffParams.h"

Json AssetDiffParams::toJson() const {
    Json j = Json::object();
    j["cateid"] = cateid;
    j["billflag"] = billflag;
    if (!remark.isEmpty()) j["remark"] = remark.toStdString();
    return j;
}
