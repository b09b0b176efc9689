// A hand-over to the dispatcher while the engine's loop waits for its next
// frame runs at once, not after the loop slept out its period.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "media/core/Dispatcher.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/Component.h"

using Nuvok::VirtualTour::Dispatcher;

namespace {
// Tells once the first frame's updates are over: a hand-over before that would
// run in that frame's own dispatcher Update, not wake the wait after it.
struct FirstFrameOver : Engine::ComponentT<FirstFrameOver> {
    std::promise<void>* over = nullptr;
    bool told = false;
    void LateUpdate() override {
        if (over && !std::exchange(told, true))
            over->set_value();
    }
};
} // namespace

TEST(DispatcherWake, AHandOverBetweenFramesRunsAtOnce) {
    Engine::RuntimeOptions options;
    options.manualClock = false;
    options.targetFrameRate = 0.2; // five seconds a frame
    Engine::Runtime runtime(options);
    Dispatcher::Initialize();
    EXPECT_TRUE(Dispatcher::IsMainThread());

    std::promise<void> firstFrame;
    Engine::GameObject::Create("first frame")->AddComponent<FirstFrameOver>()->over = &firstFrame;
    std::int64_t frameOfAction = -1;
    std::thread library([&, future = firstFrame.get_future()]() mutable {
        future.wait();
        EXPECT_FALSE(Dispatcher::IsMainThread());
        Dispatcher::Post([&] {
            frameOfAction = runtime.FrameCount();
            runtime.Quit();
        });
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(runtime.Run(2), 1);
    library.join();
    EXPECT_EQ(frameOfAction, 1) << "the action ran while the loop waited for its second frame";
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}
