// An answer that comes while a long write runs beside the window (a large
// book left or cleared, a user's data erased) is handed on once the write
// ended: whatever it leads to (storing it, a sign-out) would otherwise be
// refused, the window's writes failing meanwhile.
#include "network_fixture.h"

#include "core/database/DBProvider.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

class LongWriteAnswerTest : public NetworkTest {};

TEST_F(LongWriteAnswerTest, AnAnswerDuringALongWriteIsHandedOnOnceItEnded) {
    ASSERT_NE(DBProvider::db().database(), nullptr);
    server->replyJson(QStringLiteral("/client/ping"), Json{{"ec", 200}, {"data", Json::object()}});
    std::atomic<bool> working{false}, release{false};
    struct Releaser {
        std::atomic<bool>& go;
        ~Releaser() { go = true; }
    } releaser{release};
    auto writing = DBProvider::db().writeBeside([&working, &release](QSqlDatabase&) {
        working = true;
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return true;
    });
    ASSERT_TRUE(waitUntil([&] { return working.load(); })) << "the long write never ran";

    const std::function<bool()> answered = ended(pingRequest().post());
    ASSERT_TRUE(waitUntil([&] { return server->requests().size() == 1; })) << "the request never left";
    // The server answered at once; a loopback answer arrives in a few
    // milliseconds.
    EXPECT_FALSE(waitUntil(answered, 1000)) << "the answer was handed on during the long write";
    release = true;
    EXPECT_EQ(runTask(std::move(writing)), true);
    EXPECT_TRUE(waitUntil(answered)) << "the answer was never handed on";
}

}  // namespace
