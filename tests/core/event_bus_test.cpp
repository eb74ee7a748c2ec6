/*
 * Pins down how the event bus delivers: in order of registration, on the sender's own call, with
 * the payload handed to each handler. The return value of sendEvent tells whether the event has an
 * entry, not whether a handler ran. Other tests change the handler list in the middle of a
 * delivery.
 */
#include "core/EventBus.h"
#include "support/TestSupport.h"

#include <stdexcept>

namespace {

// The bus is shared by the whole process and the handlers capture test locals by reference. One
// left registered would write to a dead stack frame in a later test, hence the clearing on both
// sides.
class EventBusTest : public ::testing::Test {
protected:
    void SetUp() override { EventBus::eventBus().clear(); }
    void TearDown() override { EventBus::eventBus().clear(); }
    EventBus& bus = EventBus::eventBus();
};

TEST_F(EventBusTest, SendResultFollowsTheEntryState) {
    int calls = 0;
    auto h = EventBus::makeHandler([&](const EventPayload&) { ++calls; });
    EXPECT_FALSE(bus.sendEvent("e"));
    bus.addListener("e", h);
    bus.removeListener("e", h);
    EXPECT_TRUE(bus.sendEvent("e"));  // list emptied one by one
    EXPECT_EQ(calls, 0);
    bus.addListener("e", h);
    bus.removeListener("e");
    EXPECT_FALSE(bus.sendEvent("e"));  // list dropped
    bus.addListener("e", h);
    EXPECT_TRUE(bus.sendEvent("e"));
    EXPECT_EQ(calls, 1);
}

TEST_F(EventBusTest, SameHandlerTwiceIsCalledTwiceAndRemovedOnce) {
    int calls = 0;
    auto h = EventBus::makeHandler([&](const EventPayload&) { ++calls; });
    bus.addListener("e", h);
    bus.addListener("e", h);
    bus.sendEvent("e");
    EXPECT_EQ(calls, 2);
    // Takes away one of the two registrations, so the next send adds one call to the two already
    // counted: 3, not 4 or 2.
    bus.removeListener("e", h);
    bus.sendEvent("e");
    EXPECT_EQ(calls, 3);
}

TEST_F(EventBusTest, HandlersRunInOrderWithThePayload) {
    std::vector<int> seen;
    bus.addListener("e", EventBus::makeHandler([&](const EventPayload& p) { seen.push_back(std::any_cast<int>(p)); }));
    bus.addListener("e", EventBus::makeHandler([&](const EventPayload& p) { seen.push_back(std::any_cast<int>(p) * 10); }));
    bus.sendEvent("e", 4);
    EXPECT_EQ(seen, (std::vector<int>{4, 40}));
}

TEST_F(EventBusTest, HandlerAddedDuringDeliveryWaitsForTheNextOne) {
    int late = 0;
    auto lateHandler = EventBus::makeHandler([&](const EventPayload&) { ++late; });
    // Every send registers lateHandler once more. The second send calls the one added by the first
    // and adds another that waits, so late is 1 and not 2.
    bus.addListener("e", EventBus::makeHandler([&](const EventPayload&) { bus.addListener("e", lateHandler); }));
    bus.sendEvent("e");
    EXPECT_EQ(late, 0);
    bus.sendEvent("e");
    EXPECT_EQ(late, 1);
}

TEST_F(EventBusTest, HandlerRemovedDuringDeliveryIsNotCalled) {
    int second = 0;
    auto h2 = EventBus::makeHandler([&](const EventPayload&) { ++second; });
    // Drops the whole entry while it is being delivered; the send still returns true because the
    // entry existed when it began.
    bus.addListener("e", EventBus::makeHandler([&](const EventPayload&) { bus.removeListener("e"); }));
    bus.addListener("e", h2);
    EXPECT_TRUE(bus.sendEvent("e"));
    EXPECT_EQ(second, 0);
}

TEST_F(EventBusTest, NullHandlerIsIgnoredAndExceptionsReachTheSender) {
    bus.addListener("n", nullptr);
    EXPECT_FALSE(bus.sendEvent("n"));
    int after = 0;
    // The exception ends the delivery, so the handler registered after this one is not reached.
    bus.addListener("e", EventBus::makeHandler([](const EventPayload&) { throw std::runtime_error("boom"); }));
    bus.addListener("e", EventBus::makeHandler([&](const EventPayload&) { ++after; }));
    EXPECT_THROW(bus.sendEvent("e"), std::runtime_error);
    EXPECT_EQ(after, 0);
}

}  // namespace
