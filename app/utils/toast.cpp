/*
 * Hands each toast to the installed sink, or writes its text to the debug log while there is none.
 */
#include "utils/toast.h"

#include <QDebug>

namespace {
ToastSink::Sink& sink() {
    static ToastSink::Sink s;
    return s;
}
}  // namespace

void ToastSink::install(Sink s) { sink() = std::move(s); }

void ToastSink::show(const ToastRequest& request) {
    if (sink()) {
        sink()(request);
    } else {
        qDebug().noquote() << "toast:" << request.text;
    }
}
