#pragma once

#include "core/json.h"

#include <QCoroTask>
#include <QString>
#include <functional>

// The answer of one call on the application's own channel.
struct ChannelResult {
    bool ok = false;
    Json value;      // the answer when ok
    QString error;   // what went wrong otherwise
};

// The application's own channel "com.corvantech.velmora/velmora". Only the
// phone hosts answer it; the desktop hosts register no handler, so every call
// here fails with "no handler" and callers take their fallback.
class AppChannel {
public:
    static constexpr const char* kName = "com.corvantech.velmora/velmora";
    using Handler = std::function<ChannelResult(const QString& method, const Json& arguments)>;

    static QCoro::Task<ChannelResult> invokeMethod(QString method, Json arguments = nullptr);

    // Installs the host side (a phone host, or a test); empty removes it.
    static void setHandler(Handler handler);
    static bool hasHandler();

private:
    static Handler& _handler();
};
