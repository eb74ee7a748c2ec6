#pragma once

#include "bean/IBean.h"

#include <QString>
#include <optional>

// One currency of the server's list, with its price, and whether the user
// works with it.
class Currency : public IBean {
public:
    QString symbol;
    QString name;
    QString sign;
    // 1 selected by the user, -1 taken out by the user, anything else not
    // selected.
    qint64 iscommon = 0;
    // The server's category code; kept and sent back unchanged.
    qint64 type = 0;
    // Price in the server's reference unit; a price in the base currency is
    // this divided by the base currency's baseprice.
    double baseprice = 0.0;
    std::optional<qint64> pricetime;
    std::optional<QString> logo;

    // Nothing for no object or an empty one.
    static std::optional<Currency> fromJson(const Json& json);
    Json toJson() const override;
    // Rows of the currency table are keyed by the code.
    Json dbID() const override { return qstr(symbol); }

    void setSelected(bool selected) { iscommon = selected ? 1 : -1; }
    QString toString() const { return jsonutil::dumpQ(toJson()); }
};
