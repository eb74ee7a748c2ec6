/*
 * Passes calls to one handler shared by the whole process and answers with an error result when
 * none is installed.
 */
#include "utils/AppChannel.h"

AppChannel::Handler& AppChannel::_handler() {
    static Handler h;
    return h;
}

void AppChannel::setHandler(Handler handler) { _handler() = std::move(handler); }

bool AppChannel::hasHandler() { return bool(_handler()); }

QCoro::Task<ChannelResult> AppChannel::invokeMethod(QString method, Json arguments) {
    // The caller gets a result with ok still false, not an exception.
    if (!_handler()) {
        ChannelResult r;
        r.error = QStringLiteral("No implementation found for method %1 on channel %2")
                      .arg(method, QString::fromLatin1(kName));
        co_return r;
    }
    co_return _handler()(method, arguments);
}
