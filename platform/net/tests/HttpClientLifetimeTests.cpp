// A request still in flight when the runtime that awaits it shuts down.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/net/HttpClient.h"
#include "testing/FrameDriver.h"
#include "testing/TourDatabaseServer.h"

using namespace std::chrono_literals;

namespace {

// Real I/O on other threads: polled with a generous bound.
template <typename F> bool PollUntil(F done) {
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

} // namespace

TEST(HttpClientLifetime, AnAnswerArrivingAfterTheRuntimeWentIsDropped) {
    Testing::TourDatabaseServer server;
    Net::HttpClient client;
    Testing::ScriptedResponse held;
    held.body = "late";
    held.hold = true;
    server.Script("GET", "/late", held);

    auto driver = std::make_unique<Testing::FrameDriver>();
    Net::HttpRequest request;
    request.url = server.Origin() + "/late";
    auto task = client.SendAsync(request); // awaited on the main thread: resumes through its runner
    ASSERT_TRUE(PollUntil([&] { return server.RequestCount() == 1; }));

    driver.reset(); // the runtime shuts down with the request in flight
    server.ReleaseHeld();
    ASSERT_TRUE(PollUntil([&] { return client.PendingCount() == 0; }));
    client.Shutdown(); // joins the network thread: the answer has been handed over (and dropped)
    EXPECT_FALSE(task.IsCompleted()) << "nobody is left to resume";
}

TEST(HttpClientLifetime, AnAnswerQueuedWhenTheRuntimeClosesIsFreedWithItsFrame) {
    Testing::TourDatabaseServer server;
    server.Script("GET", "/ping", 200, "pong");
    Net::HttpClient client;

    auto driver = std::make_unique<Testing::FrameDriver>();
    Net::HttpRequest request;
    request.url = server.Origin() + "/ping";
    auto task = client.SendAsync(request);
    // The answer waits in the main-thread queue, as one does that arrives
    // between the runtime's last run of its queue and its close.
    ASSERT_TRUE(driver->runtime().WaitForPosts(10));
    driver->runtime().Runner()->Close();
    driver.reset();
    client.Shutdown();
    // LeakSanitizer checks the rest: the request's frame went with the
    // dropped hand-over.
    EXPECT_FALSE(task.IsCompleted());
}
