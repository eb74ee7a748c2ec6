#pragma once

#include <QString>

// The texts of the request-failure toasts. They are fixed Chinese texts in
// every language (the message catalogue has no keys for them).
namespace request_messages {

// An error answer without a message of its own.
inline QString requestFailedRetryLater() { return QStringLiteral("请求失败，请稍后重试"); }
// No network, refused connection and any failure without a better text.
inline QString requestFailedCheckNetwork() { return QStringLiteral("请求失败，请确保网络连接正常"); }
inline QString requestFailedTimeout(const QString& kindName) {
    return QStringLiteral("请求失败: 连接超时(type=") + kindName + QStringLiteral(")");
}
inline QString requestFailedBadResponse(const QString& message) {
    return QStringLiteral("请求失败: (type=") + message + QStringLiteral(")");
}
inline QString requestFailedFormat(const QString& message) { return QStringLiteral("请求失败: ") + message; }

}  // namespace request_messages
