// Lifetimes where threads and coroutines meet the frame loop: the main-thread
// runner, routine cancellation, events whose owner goes during dispatch, waits
// registered from the pool, weak handles, and the real-clock loop's waiting.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/engine/base/Event.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/World.h"
#include "platform/engine/tasks/Executor.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/engine/tasks/Routine.h"
#include "platform/engine/tasks/Task.h"
#include "platform/engine/tasks/TaskCompletionSource.h"
#include "platform/engine/tasks/WeakPtr.h"
#include "testing/FrameDriver.h"

using namespace Engine;

namespace {

struct PoolUser : ComponentT<PoolUser> {
    int after = 0;
    Routine WorkOnPool(std::shared_future<void> gate, std::promise<void>* started) {
        auto work = [gate, started] {
            started->set_value();
            gate.wait();
            return 1;
        };
        int value = co_await RunOnPool(std::move(work));
        after += value; // the component must still exist here
    }
};

struct Probe : ComponentT<Probe> {
    int touched = 0;
};

Task<void> TouchWhenUnwound(Probe* probe) {
    struct Touch {
        Probe* probe;
        ~Touch() { ++probe->touched; }
    } touch{probe};
    for (;;)
        co_await NextFrame();
}

} // namespace

TEST(Runner, PostsAfterShutdownAreDroppedAndFreed) {
    auto driver = std::make_unique<Testing::FrameDriver>();
    TaskRunnerPtr runner = driver->runtime().Runner();
    EXPECT_EQ(MainThreadRunner(), runner);
    EXPECT_TRUE(runner->RunsTasksOnCurrentThread());
    int ran = 0;
    EXPECT_TRUE(runner->Post([&] { ++ran; }));
    driver->Step();
    EXPECT_EQ(ran, 1);

    driver.reset();
    EXPECT_TRUE(runner->IsClosed());
    EXPECT_EQ(MainThreadRunner(), nullptr);
    auto captured = std::make_shared<int>(0);
    std::thread producer([&] { EXPECT_FALSE(runner->Post([captured] { ++*captured; })); });
    producer.join();
    EXPECT_EQ(captured.use_count(), 1) << "dropped work is destroyed, not kept";
    EXPECT_EQ(ran, 1);
}

TEST(Runner, WorkQueuedAtShutdownRunsBeforeTheRunnerCloses) {
    auto driver = std::make_unique<Testing::FrameDriver>();
    int ran = 0;
    driver->runtime().Post([&] { ++ran; });
    driver.reset();
    EXPECT_EQ(ran, 1);
}

TEST(Routines, EndWhenTheComponentIsDestroyedDuringPoolWork) {
    Testing::FrameDriver driver;
    std::promise<void> release;
    std::shared_future<void> gate = release.get_future().share();
    std::promise<void> started;
    auto startedFuture = started.get_future();
    auto* user = GameObject::Create("user")->AddComponent<PoolUser>();
    user->StartRoutine(user->WorkOnPool(gate, &started));
    startedFuture.wait();
    GameObject::DestroyImmediate(user->gameObject());
    release.set_value();
    driver.runtime().Pool().Drain();
    driver.Step(2); // the resumption arrives: it must unwind, not write into the freed component
    EXPECT_EQ(driver.runtime().PendingPosts(), 0u);
}

TEST(Routines, EveryAwaitChecksTheToken) {
    // A routine awaiting a plain task (which knows nothing of tokens) still
    // ends when its component is disabled meanwhile.
    struct Waiter : ComponentT<Waiter> {
        int after = 0;
        Routine AwaitTask(Task<int>& task) { after += co_await task; }
    };
    Testing::FrameDriver driver;
    TaskCompletionSource<int> completion;
    Task<int> task = completion.GetTask();
    auto* waiter = GameObject::Create("waiter")->AddComponent<Waiter>();
    waiter->StartRoutine(waiter->AwaitTask(task));
    waiter->SetEnabled(false);
    completion.SetResult(5);
    EXPECT_EQ(waiter->after, 0) << "a cancelled routine does not run on";

    // Started under a live token it runs on.
    waiter->SetEnabled(true);
    TaskCompletionSource<int> second;
    Task<int> task2 = second.GetTask();
    waiter->StartRoutine(waiter->AwaitTask(task2));
    second.SetResult(7);
    EXPECT_EQ(waiter->after, 7);
}

TEST(Shutdown, WaitsUnwindWhileTheWorldStillStands) {
    auto driver = std::make_unique<Testing::FrameDriver>();
    auto* probe = GameObject::Create("probe")->AddComponent<Probe>();
    int touchedAtDestroy = -1;
    struct Watch : ComponentT<Watch> {
        Probe* probe = nullptr;
        int* seen = nullptr;
        void OnDestroy() override { *seen = probe->touched; }
    };
    auto* watch = probe->gameObject()->AddComponent<Watch>();
    watch->probe = probe;
    watch->seen = &touchedAtDestroy;
    auto task = TouchWhenUnwound(probe);
    driver->Step();
    driver.reset();
    EXPECT_EQ(touchedAtDestroy, 1) << "the wait was cancelled before the objects went";
    EXPECT_TRUE(task.IsFaulted());
}

TEST(Events, AHandlerMayDestroyTheEventsOwner) {
    struct Owner {
        Event<int> Changed;
    };
    auto owner = std::make_unique<Owner>();
    std::vector<int> seen;
    auto first = owner->Changed.Subscribe([&](int v) {
        seen.push_back(v);
        owner.reset();
    });
    auto second = owner->Changed.Subscribe([&](int v) { seen.push_back(v + 100); });
    owner->Changed.Invoke(1);
    EXPECT_EQ(seen, (std::vector<int>{1})) << "dispatch stops with its event";
    first.Disconnect();
    second.Disconnect();
}

TEST(Events, SubscribeAndUnsubscribeDuringDispatch) {
    Event<> changed;
    std::vector<std::string> calls;
    Connection late;
    Connection b;
    auto a = changed.Subscribe([&] {
        calls.push_back("a");
        b.Disconnect();
        if (!late.IsConnected())
            late = changed.Subscribe([&] { calls.push_back("late"); });
    });
    b = changed.Subscribe([&] { calls.push_back("b"); });
    auto self = std::make_shared<Connection>();
    *self = changed.Subscribe([&, self] {
        calls.push_back("self");
        self->Disconnect(); // a handler removing itself while it runs
    });
    changed.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "self"}));
    EXPECT_EQ(changed.HandlerCount(), 2u);
    calls.clear();
    changed.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "late"}));
    self.reset();
}

namespace {
Task<void> DelayOnPool(std::atomic<int>& onPool, std::atomic<int>& done) {
    for (int i = 0; i < 20; ++i) {
        // Resumes on the pool, which registers the next wait while the main thread steps.
        co_await Delay(1);
        if (Executor::IsCurrent(&Runtime::Current()->Pool()))
            ++onPool;
    }
    co_await NextFrame(); // a frame wait awaited off the main thread resumes on it
    ++done;
}
} // namespace

TEST(Tasks, WaitsAwaitedOnThePoolRegisterThroughTheMainThread) {
    Testing::FrameDriver driver;
    std::atomic<int> onPool{0};
    std::atomic<int> done{0};
    constexpr int kCount = 8;
    for (int i = 0; i < kCount; ++i)
        driver.runtime().Pool().Post([&] { FireAndForget(DelayOnPool(onPool, done)); });
    // The main thread steps frames (writing the frame state) while the pool registers waits.
    // Bounded by wall time, not by frames: on a loaded machine the pool may get no core for
    // thousands of quick manual-clock frames.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (done.load() < kCount && std::chrono::steady_clock::now() < giveUp)
        driver.Step();
    EXPECT_EQ(done.load(), kCount);
    EXPECT_EQ(onPool.load(), kCount * 20);
}

TEST(WeakHandles, ReadAsGoneOnceTheOwnerIsDestroyed) {
    struct Owner {
        int value = 3;
        WeakPtrFactory<Owner> weakFactory{this};
    };
    Testing::FrameDriver driver;
    auto owner = std::make_unique<Owner>();
    WeakPtr<Owner> weak = owner->weakFactory.GetWeakPtr();
    ASSERT_TRUE(weak);
    EXPECT_EQ(weak->value, 3);

    // Another thread posts back "if still alive": it runs while the owner lives...
    std::vector<int> seen;
    auto runner = driver.runtime().Runner();
    std::thread first([&] { weak.PostTo(runner, [&](Owner& o) { seen.push_back(o.value); }); });
    first.join();
    driver.Step();
    EXPECT_EQ(seen, (std::vector<int>{3}));

    // ... and not once the owner went before the work arrived.
    std::thread second([&] { weak.PostTo(runner, [&](Owner& o) { seen.push_back(o.value * 10); }); });
    second.join();
    owner.reset();
    EXPECT_FALSE(weak.MaybeAlive());
    EXPECT_EQ(weak.Get(), nullptr);
    driver.Step();
    EXPECT_EQ(seen, (std::vector<int>{3}));
}

#ifndef NDEBUG
namespace {
struct WatchedOwner {
    int value = 3;
    WeakPtrFactory<WatchedOwner> weakFactory{this};
};
} // namespace

// Another thread may hold and post through a handle, never read the object
// through it: a debug build aborts such a read at once, naming the handle's
// type, while the owner's runtime runs.
TEST(WeakHandlesDeathTest, ReadingTheObjectFromAnotherThreadAbortsNamingTheType) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            Testing::FrameDriver driver;
            WatchedOwner owner;
            auto weak = owner.weakFactory.GetWeakPtr();
            std::thread other([&] { (void)weak.Get(); });
            other.join();
        },
        "Engine::WeakPtr<.*WatchedOwner.*> used off the main thread");
    // Holding, copying and asking whether it may be alive stay free for any thread.
    Testing::FrameDriver driver;
    WatchedOwner owner;
    auto weak = owner.weakFactory.GetWeakPtr();
    bool maybe = false;
    std::thread other([&] {
        auto copy = weak;
        maybe = copy.MaybeAlive();
    });
    other.join();
    EXPECT_TRUE(maybe);
    EXPECT_EQ(weak->value, 3);
}
#endif

TEST(WeakHandles, InvalidateDropsTheHandlesGivenOut) {
    struct Owner {
        WeakPtrFactory<Owner> weakFactory{this};
    } owner;
    auto before = owner.weakFactory.GetWeakPtr();
    EXPECT_TRUE(owner.weakFactory.HasWeakPtrs());
    owner.weakFactory.InvalidateWeakPtrs();
    EXPECT_FALSE(before);
    EXPECT_FALSE(owner.weakFactory.HasWeakPtrs());
    EXPECT_TRUE(owner.weakFactory.GetWeakPtr());
}

// ---- The real-clock loop ----

TEST(RealClockLoop, WorkPostedBetweenFramesRunsAtOnce) {
    RuntimeOptions options;
    options.manualClock = false;
    options.targetFrameRate = 0.2; // five seconds a frame: a reply that waited for a frame would show
    Runtime runtime(options);
    std::promise<void> firstFrame;
    bool signalled = false;
    auto hook = runtime.ServicesUpdate.Subscribe([&] {
        if (!std::exchange(signalled, true))
            firstFrame.set_value();
    });
    std::int64_t frameAtReply = -1;
    std::thread::id replyThread;
    auto runner = runtime.Runner();
    std::thread producer([&, future = firstFrame.get_future()]() mutable {
        future.wait();
        runner->Post([&] {
            frameAtReply = runtime.FrameCount();
            replyThread = std::this_thread::get_id();
            runtime.Quit();
        });
    });
    const auto started = std::chrono::steady_clock::now();
    runtime.Run(3);
    producer.join();
    EXPECT_EQ(frameAtReply, 1) << "the reply ran during the wait after frame 1, not in frame 2";
    EXPECT_EQ(replyThread, std::this_thread::get_id());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
}

TEST(RealClockLoop, NeitherWorkNorAWakeStartsAFrameBeforeItIsDue) {
    RuntimeOptions options;
    options.manualClock = false;
    options.targetFrameRate = 20;
    Runtime runtime(options);
    std::vector<std::chrono::steady_clock::time_point> starts;
    std::promise<void> firstFrame;
    auto hook = runtime.ServicesUpdate.Subscribe([&] {
        starts.push_back(std::chrono::steady_clock::now());
        if (starts.size() == 1)
            firstFrame.set_value();
    });
    std::int64_t frameAtWork = -1;
    auto runner = runtime.Runner();
    std::thread waker([&, future = firstFrame.get_future()]() mutable {
        future.wait();
        runner->Post([&] { frameAtWork = runtime.FrameCount(); });
        runner->Wake();
    });
    EXPECT_EQ(runtime.Run(2), 2);
    waker.join();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(frameAtWork, 1) << "the work ran between the frames";
    // The second frame is due 50 ms after the first was; the first starts
    // at most a few microseconds after Run began, so allow 1 ms.
    EXPECT_GE(starts[1] - starts[0], std::chrono::milliseconds(49));
}

TEST(RealClockLoop, TheNextFrameIsDueOnePeriodAfterTheLastWasDue) {
    struct Case {
        double lastDue, now, expected;
    };
    const double period = 0.01;
    const Case cases[] = {
        {1.0, 1.002, 1.01},  // on time: the wake-up's lateness is not carried over
        {1.0, 1.009, 1.01},  // a long frame still within its period
        {1.0, 1.015, 1.01},  // half a period late: starts at once, the next keeps the grid
        {1.0, 1.0199, 1.01}, // just under a whole period behind: still catches up
        {1.0, 1.02, 1.02},   // a whole period behind: starts again from now
        {1.0, 1.5, 1.5},     // far behind (a debugger stop): no burst of missed frames
    };
    for (const auto& c : cases)
        EXPECT_NEAR(NextFrameDue(c.lastDue, c.now, period), c.expected, 1e-9) << "now " << c.now;
}

// ---- Per-frame work only for components that ask for it ----

TEST(FrameHooks, OnlyOverriddenHooksRunAndTheRestLeaveThePasses) {
    struct UpdateOnly : ComponentT<UpdateOnly> {
        int updates = 0;
        void Update() override { ++updates; }
    };
    struct LateOnly : ComponentT<LateOnly> {
        int lates = 0;
        void LateUpdate() override { ++lates; }
    };
    struct Neither : ComponentT<Neither> {};
    struct SelfDestroying : ComponentT<SelfDestroying> {
        void Update() override { GameObject::DestroyImmediate(this); }
    };
    Testing::FrameDriver driver;
    auto* go = GameObject::Create("hooks");
    auto* u = go->AddComponent<UpdateOnly>();
    auto* l = go->AddComponent<LateOnly>();
    go->AddComponent<Neither>();
    go->AddComponent<SelfDestroying>();
    driver.Step(3);
    EXPECT_EQ(u->updates, 3);
    EXPECT_EQ(l->lates, 3);
    u->SetEnabled(false);
    driver.Step();
    u->SetEnabled(true);
    driver.Step();
    EXPECT_EQ(u->updates, 4) << "re-enabled components update again";
    EXPECT_EQ(go->GetComponent<SelfDestroying>(), nullptr);
}
