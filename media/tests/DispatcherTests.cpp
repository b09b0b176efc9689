#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "media/core/Dispatcher.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/World.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using Nuvok::VirtualTour::Dispatcher;

namespace {

// Runs fn on a thread of its own and joins it: a library thread handing work over.
template <typename F> void OnWorker(F fn) {
    std::thread worker(fn);
    worker.join();
}

class DispatcherTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dispatcher::Initialize();
        driver.Step(); // the dispatcher starts and runs its first (empty) batch
        mainThread = std::this_thread::get_id();
    }

    Testing::LogCapture logs;
    Testing::FrameDriver driver{0.1};
    std::thread::id mainThread;
};

TEST_F(DispatcherTest, CreatedOnFirstUseNamedAfterItsTypeAndSurvivingSceneLoads) {
    Dispatcher* dispatcher = Dispatcher::Instance();
    ASSERT_NE(dispatcher, nullptr);
    EXPECT_EQ(dispatcher->gameObject()->name(), "Dispatcher");
    EXPECT_EQ(dispatcher->gameObject()->scene(), &Engine::CurrentWorld().DontDestroyOnLoadScene());
    EXPECT_EQ(Dispatcher::Instance(), dispatcher);
    EXPECT_TRUE(dispatcher->inMainThread());
}

TEST_F(DispatcherTest, ActionsFromAWorkerRunNextFrameOnTheMainThreadInOrder) {
    std::vector<int> order;
    std::vector<std::thread::id> threads;
    OnWorker([&] {
        EXPECT_FALSE(Dispatcher::IsMainThread());
        for (int i = 0; i < 5; ++i)
            Dispatcher::Post([&, i] {
                order.push_back(i);
                threads.push_back(std::this_thread::get_id());
            });
    });
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(Dispatcher::PendingCount(), 5u);
    driver.Step();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    for (auto id : threads)
        EXPECT_EQ(id, mainThread);
    EXPECT_EQ(Dispatcher::PendingCount(), 0u);
}

TEST_F(DispatcherTest, OnTheMainThreadTheActionRunsAtOnceAndOvertakesQueuedOnes) {
    std::vector<std::string> order;
    OnWorker([&] { Dispatcher::Post([&] { order.push_back("queued"); }); });
    Dispatcher::Instance()->ToMainThread([&] { order.push_back("inline"); });
    EXPECT_EQ(order, (std::vector<std::string>{"inline"}));
    driver.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"inline", "queued"}));
}

TEST_F(DispatcherTest, AnActionHandingOverMoreWorkRunsItInsideTheSameBatch) {
    std::vector<std::string> order;
    OnWorker([&] {
        Dispatcher::Post([&] {
            order.push_back("outer");
            Dispatcher::Instance()->ToMainThread([&] { order.push_back("nested"); });
            order.push_back("outer done");
        });
        Dispatcher::Post([&] { order.push_back("next"); });
    });
    driver.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "nested", "outer done", "next"}));
}

TEST_F(DispatcherTest, WarnsFromElevenWaitingActionsAndStillQueues) {
    struct Case {
        int waiting;
        bool warns;
    };
    for (Case c : {Case{10, false}, Case{11, true}}) {
        SCOPED_TRACE(c.waiting);
        int ran = 0;
        OnWorker([&] {
            for (int i = 0; i < c.waiting; ++i)
                Dispatcher::Post([&] { ++ran; });
        });
        EXPECT_TRUE(logs.Lines(Engine::LogLevel::Warning).empty());
        OnWorker([&] { Dispatcher::Post([&] { ++ran; }); });
        const std::string warning = "[Dispatcher] Too many enqueued actions: " + std::to_string(c.waiting);
        EXPECT_EQ(logs.Has(Engine::LogLevel::Warning, warning), c.warns);
        EXPECT_EQ(logs.Lines(Engine::LogLevel::Warning).size(), c.warns ? 1u : 0u);
        driver.Step();
        EXPECT_EQ(ran, c.waiting + 1);
        logs.Clear();
    }
}

TEST_F(DispatcherTest, WarningIsAlsoGivenForAMainThreadCallWhichStillRunsAtOnce) {
    OnWorker([&] {
        for (int i = 0; i < 11; ++i)
            Dispatcher::Post([] {});
    });
    bool ran = false;
    Dispatcher::Instance()->ToMainThread([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Warning, "[Dispatcher] Too many enqueued actions: 11"));
}

TEST_F(DispatcherTest, AThrowingActionIsLoggedAndTheRestOfTheBatchStillRuns) {
    std::vector<std::string> order;
    OnWorker([&] {
        Dispatcher::Post([&] { order.push_back("first"); });
        Dispatcher::Post([] { throw std::runtime_error("action failed"); });
        Dispatcher::Post(nullptr); // queued from a worker, skipped in its turn
        Dispatcher::Post([&] { order.push_back("after"); });
    });
    driver.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "after"}));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Exception, "action failed"));
}

TEST_F(DispatcherTest, TaskToMainThreadCompletesOnceTheActionHasRun) {
    bool ran = false;
    Engine::Task<bool> done;
    Engine::Task<bool> failed;
    Engine::Task<int> value;
    OnWorker([&] {
        done = Dispatcher::PostTask([&] { ran = true; });
        failed = Dispatcher::PostTask([] { throw std::runtime_error("no luck"); });
        value = Dispatcher::PostTask([] { return 42; });
    });
    EXPECT_FALSE(done.IsCompleted());
    driver.Step();
    EXPECT_TRUE(ran);
    ASSERT_TRUE(done.IsCompleted());
    EXPECT_TRUE(done.Result());
    ASSERT_TRUE(failed.IsFaulted());
    EXPECT_THROW(failed.Result(), std::runtime_error);
    ASSERT_TRUE(value.IsCompleted());
    EXPECT_EQ(value.Result(), 42);
}

TEST_F(DispatcherTest, AfterDelayRunsNoEarlierThanTheDelayInGameTime) {
    double handedOverAt = -1;
    double ranAt = -1;
    OnWorker([&] {
        Dispatcher::PostAfterDelay(2.0, [&] {
            ranAt = Engine::Time::time();
            EXPECT_EQ(std::this_thread::get_id(), mainThread);
        });
    });
    driver.Step(); // the wrapper runs and starts the wait
    handedOverAt = Engine::Time::time();
    ASSERT_TRUE(driver.StepUntil([&] { return ranAt >= 0; }, 100));
    EXPECT_GE(ranAt - handedOverAt, 2.0 - 1e-6);
    EXPECT_LE(ranAt - handedOverAt, 2.0 + 0.1 + 1e-6);
}

TEST_F(DispatcherTest, WorkHandedOverAfterTheDispatcherWentWaitsForTheNextOne) {
    std::vector<std::string> ran;
    OnWorker([&] { Dispatcher::Post([&] { ran.push_back("lost with its dispatcher"); }); });
    Engine::GameObject::DestroyImmediate(Dispatcher::Instance()->gameObject());
    OnWorker([&] {
        EXPECT_FALSE(Dispatcher::WeakInstance().MaybeAlive());
        Dispatcher::Post([&] { ran.push_back("kept"); });
    });
    Dispatcher::Initialize();
    driver.Step(); // starts the new dispatcher, which drains the queue
    EXPECT_EQ(ran, (std::vector<std::string>{"kept"}));
}

} // namespace
