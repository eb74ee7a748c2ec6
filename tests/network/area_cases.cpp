/*
 * Runs a table of server operations one at a time and compares the request the fake server
 * recorded with the expected path, form fields and time-zone header. The form is joined into text
 * for that, so field order counts too.
 */
#include "area_cases.h"

namespace {
// The decoded fields as "name=value" lines, so a mismatch reads plainly.
std::string formText(const Form& form) {
    QStringList lines;
    for (const auto& [name, value] : form) lines << name + QLatin1Char('=') + value;
    return lines.join(QLatin1Char('\n')).toStdString();
}
}  // namespace

void ServerAreaTest::expectRequests(const std::vector<AreaCase>& cases) {
    for (const AreaCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Earlier requests must go, or the count of exactly one below would include them.
        server->clearRequests();
        if (!c.path.isEmpty()) server->replyJson(c.path, Json{{"ec", 200}});
        const APIResult result = run(c.call());
        if (c.path.isEmpty()) {
            EXPECT_EQ(result.ec, -1);
            EXPECT_TRUE(server->requests().empty());
            continue;
        }
        ASSERT_EQ(server->requests().size(), 1u);
        const FakeServer::Request& seen = server->requests().front();
        EXPECT_EQ(seen.path, c.path);
        EXPECT_EQ(formText(seen.form), formText(c.form));
        EXPECT_EQ(seen.header("timezoneoffset"), c.timezone.value_or(QByteArray()));
    }
}

APIResult ServerAreaTest::run(QCoro::Task<APIResult>&& task) {
    std::optional<APIResult> result = runTask(std::move(task));
    EXPECT_TRUE(result.has_value()) << "the operation did not finish";
    // An unfinished task has already failed the check; the empty result lets the caller go on.
    return result.value_or(APIResult());
}
