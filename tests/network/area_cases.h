#pragma once

#include "network_fixture.h"

#include <QByteArray>
#include <QCoroTask>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

using Form = std::vector<std::pair<QString, QString>>;

// One server operation and the request it must send: its path and its form
// fields in order (nobody is signed in, so no "fr" follows). An empty path
// means the operation must send nothing and fail.
struct AreaCase {
    const char* name;
    std::function<QCoro::Task<APIResult>()> call;
    QString path;
    Form form;
    // The "timezoneoffset" header, or none when it must be absent.
    std::optional<QByteArray> timezone = std::nullopt;
};

class ServerAreaTest : public NetworkTest {
protected:
    // Runs every case against the fake server, which answers {"ec": 200}.
    void expectRequests(const std::vector<AreaCase>& cases);
    // Runs an operation to its end.
    APIResult run(QCoro::Task<APIResult>&& task);
};
