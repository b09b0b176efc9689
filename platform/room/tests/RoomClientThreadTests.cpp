#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "platform/room/RoomClient.h"
#include "testing/FrameDriver.h"

namespace {

template <typename F> void OnOtherThread(F fn) {
    std::thread other(fn);
    other.join();
}

#ifndef NDEBUG
// While a runtime runs, the client belongs to its main thread: a debug build
// stops a call from anywhere else at once, naming the class, instead of
// letting it race the pump.
TEST(RoomClientThreadDeathTest, ACallFromAnotherThreadAbortsNamingTheClient) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::function<void(Room::RoomClient&)> calls[] = {
        [](Room::RoomClient& client) { client.Service(); },
        [](Room::RoomClient& client) { client.Disconnect(); },
        [](Room::RoomClient& client) { (void)client.IsConnected(); },
    };
    for (const auto& call : calls) {
        EXPECT_DEATH(
            {
                Testing::FrameDriver driver;
                Room::RoomClient client;
                OnOtherThread([&] { call(client); });
            },
            "Room::RoomClient used off the main thread");
    }
}
#endif

TEST(RoomClientThread, OnTheMainThreadOrWithoutARuntimeTheCallsGoThrough) {
    {
        Testing::FrameDriver driver;
        Room::RoomClient client;
        client.Service();
        client.Disconnect();
        EXPECT_EQ(client.State(), Room::ClientState::Disconnected);
    }
    // A tool pumping a client on a thread of its own, with no runtime at all.
    Room::RoomClient client;
    OnOtherThread([&] {
        client.Service();
        EXPECT_FALSE(client.IsConnected());
    });
}

} // namespace
