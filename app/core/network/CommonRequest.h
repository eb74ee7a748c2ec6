#pragma once

#include "core/network/AbsRequest.h"

// The request every server operation builds: the base request plus the named
// setters of the common parameters.
class CommonRequest : public AbsRequest {
public:
    CommonRequest& path(const QString& ctrl, const QString& act) {
        AbsRequest::path(ctrl, act);
        return *this;
    }
    template <typename V>
    CommonRequest& param(const QString& key, V&& value) {
        AbsRequest::param(key, std::forward<V>(value));
        return *this;
    }
    CommonRequest& header(qint64 seconds) {
        AbsRequest::header(seconds);
        return *this;
    }

    template <typename V>
    CommonRequest& userId(V&& id) { return param(QStringLiteral("uid"), std::forward<V>(id)); }
    template <typename V>
    CommonRequest& bookId(V&& id) { return param(QStringLiteral("bookid"), std::forward<V>(id)); }
    CommonRequest& pageIndex(int page) { return param(QStringLiteral("page"), page); }
    template <typename V>
    CommonRequest& dataId(V&& id) { return param(QStringLiteral("did"), std::forward<V>(id)); }
    template <typename V>
    CommonRequest& type(V&& kind) { return param(QStringLiteral("t"), std::forward<V>(kind)); }
    // The main value; as a rule JSON text made by the caller.
    template <typename V>
    CommonRequest& value(V&& v) { return param(QStringLiteral("v"), std::forward<V>(v)); }
};
