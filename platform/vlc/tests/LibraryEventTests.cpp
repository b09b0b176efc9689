#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/vlc/LibraryEvent.h"
#include "testing/LogCapture.h"

namespace {

TEST(LibraryEventTest, AnUnsubscribeFromAnotherThreadReturnsOnlyOnceTheRunningHandlerEnded) {
    Vlc::LibraryEvent<int> event;
    std::latch entered(1), release(1);
    std::atomic<bool> finished{false};
    std::atomic<int> calls{0};
    auto connection = event.Subscribe([&](int) {
        if (++calls == 1) {
            entered.count_down();
            release.wait();
        }
        finished = true;
    });
    std::thread library([&] { event.Invoke(1); });
    entered.wait();
    std::atomic<bool> finishedWhenGone{false};
    std::thread listener([&] {
        connection.Disconnect();
        finishedWhenGone = finished.load();
    });
    release.count_down();
    listener.join();
    library.join();
    EXPECT_TRUE(finishedWhenGone.load());
    event.Invoke(2);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(event.HandlerCount(), 0u);
}

TEST(LibraryEventTest, HandlersMayUnsubscribeDuringTheirDispatchAndAFailureStopsNoOther) {
    Testing::LogCapture logs;
    Vlc::LibraryEvent<int> event;
    std::vector<int> order;
    Engine::Connection first, late;
    first = event.Subscribe([&](int v) {
        order.push_back(v);
        first.Disconnect(); // itself, on the raising thread
        late = event.Subscribe([&](int w) { order.push_back(100 + w); });
    });
    auto failing = event.Subscribe([](int) { throw std::runtime_error("listener failed"); });
    auto last = event.Subscribe([&](int v) { order.push_back(10 + v); });

    std::thread library([&] { event.Invoke(1); });
    library.join();
    // The one added during the dispatch waits for the next.
    EXPECT_EQ(order, (std::vector<int>{1, 11}));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Exception, "listener failed"));
    event.Invoke(2);
    EXPECT_EQ(order, (std::vector<int>{1, 11, 12, 102}));
}

TEST(LibraryEventTest, ManyThreadsRaiseWhileOthersComeAndGo) {
    Vlc::LibraryEvent<int> event;
    std::atomic<int> total{0};
    std::atomic<bool> stop{false};
    std::vector<std::thread> raisers;
    for (int i = 0; i < 3; ++i)
        raisers.emplace_back([&] {
            while (!stop.load())
                event.Invoke(1);
        });
    for (int i = 0; i < 200; ++i) {
        // A listener whose state goes away right after its connection.
        auto count = std::make_unique<std::atomic<int>>(0);
        auto connection = event.Subscribe([c = count.get(), &total](int v) {
            *c += v;
            total += v;
        });
        std::this_thread::yield();
        connection.Disconnect();
        count.reset();
    }
    stop = true;
    for (auto& t : raisers)
        t.join();
    EXPECT_EQ(event.HandlerCount(), 0u);
}

} // namespace
