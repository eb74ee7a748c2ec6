/*
 * Checks that the device id and the start time are each fixed on first use and kept from then on.
 */
#include "core/Configs.h"
#include "core/KV.h"
#include "support/TestSupport.h"

#include <QUuid>

namespace {

class ConfigsTest : public AppTestBase {};

TEST_F(ConfigsTest, DeviceIdIsMadeOnceAndKept) {
    const auto id = Configs::getDeviceID();
    ASSERT_TRUE(id.has_value());
    EXPECT_FALSE(QUuid::fromString(*id).isNull());
    EXPECT_EQ(KV::getSysString("local_device_id"), id);
    Configs::resetForTests();
    EXPECT_EQ(Configs::getDeviceID(), id);  // read back from the store
}

TEST_F(ConfigsTest, StartTimeIsSetOnce) {
    FakeClock clock(1'000'000);
    Configs::init();
    clock.advance(5000);
    // The second init comes 5 s later on the fake clock; a start time of 1'005'000 would show an
    // overwrite.
    Configs::init();
    ASSERT_TRUE(Configs::appStartTime().has_value());
    EXPECT_EQ(Configs::appStartTime()->toMSecsSinceEpoch(), 1'000'000);
}

}  // namespace
