// Work bound to its owner: a task bound to a WeakPtr or a Ref ends quietly at
// its next resume once the owner is gone; CoInvoke keeps a lambda coroutine's
// captures alive; RethrowCancelOrLog logs a failure and lets a cancellation
// go on unwinding.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tasks/Cancellation.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/engine/tasks/Task.h"
#include "platform/engine/tasks/WeakPtr.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using namespace Engine;

namespace {

// An exception_ptr cannot be asked for its type, so the error is rethrown and sorted by the catch
// clauses. A null pointer, as from a task that ended without an error, gives false, and so does
// any other exception.
bool IsCanceled(const std::exception_ptr& e) {
    try {
        if (e)
            std::rethrow_exception(e);
    } catch (const OperationCanceled&) {
        return true;
    } catch (...) {
    }
    return false;
}

// A service-like owner: work comes back to it through its weak handles.
struct Owner {
    std::vector<std::string> steps;

    // Binds before anything else, then writes to a member after each wait, which is valid only
    // while the owner exists. With frames = 2 the steps are "started", "frame 1", "frame 2"; with
    // 0 there is no frame wait and the result is 0.
    Task<int> CountFrames(int frames) {
        co_await BindToOwner(weakFactory.GetWeakPtr());
        steps.push_back("started");
        for (int i = 0; i < frames; ++i) {
            co_await NextFrame();
            steps.push_back("frame " + std::to_string(i + 1));
        }
        co_return frames;
    }
    Task<int> AwaitNested() {
        co_await BindToOwner(weakFactory.GetWeakPtr());
        // The inner task binds itself as well, so both levels are covered: each of them touches
        // steps after resuming.
        int frames = co_await CountFrames(3);
        steps.push_back("nested done");
        co_return frames;
    }
    Task<void> WaitSeconds(double seconds) {
        co_await BindToOwner(weakFactory.GetWeakPtr());
        co_await WaitForSeconds(seconds);
        steps.push_back("waited");
    }

    // Declared last, so it is destroyed first, while steps still exists.
    WeakPtrFactory<Owner> weakFactory{this};
};

struct Card : ComponentT<Card> {
    // Points at a vector outside the component, so the record can still be read after the
    // component is destroyed. It must be set before Fade, which dereferences it without a check.
    std::vector<std::string>* steps = nullptr;
    Task<void> Fade() {
        // Binds through a Ref to the component, where Owner uses a WeakPtr from its factory.
        co_await BindToOwner(Ref(this));
        steps->push_back("fading");
        co_await WaitForSeconds(1.0);
        steps->push_back("faded");
    }
};

} // namespace

TEST(OwnerBoundTasks, RunToTheirEndWhileTheOwnerLives) {
    Testing::FrameDriver driver;
    Owner owner;
    auto task = owner.AwaitNested();
    EXPECT_EQ(owner.steps, std::vector<std::string>{"started"}); // eager up to the first wait
    // One step for each of the three NextFrame waits. The outer task must finish within the third
    // step too, as no further step follows.
    driver.Step(3);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), 3);
    EXPECT_EQ(owner.steps.back(), "nested done");
}

TEST(OwnerBoundTasks, EndAtTheirNextResumeOnceTheWeakOwnerIsGone) {
    Testing::FrameDriver driver;
    Testing::LogCapture log;
    std::vector<std::string> steps;
    auto owner = std::make_unique<Owner>();
    auto nested = owner->AwaitNested();
    auto counting = owner->CountFrames(5);
    driver.Step();
    // Copied while the owner still exists, because steps is a member and goes with it.
    steps = owner->steps;
    owner.reset(); // between two resumes
    driver.Step(5);

    // Both tasks write into the same vector: each call adds "started" at once, then the single
    // step adds "frame 1" for each.
    EXPECT_EQ(steps, (std::vector<std::string>{"started", "started", "frame 1", "frame 1"}));
    for (auto* task : {&nested, &counting}) {
        ASSERT_TRUE(task->IsCompleted());
        EXPECT_TRUE(IsCanceled(task->Exception()));
    }
    // Ending through a cancellation must leave no line at any log level.
    EXPECT_TRUE(log.Lines().empty());
}

TEST(OwnerBoundTasks, DetachedOnesEndSilently) {
    Testing::FrameDriver driver;
    Testing::LogCapture log;
    auto owner = std::make_unique<Owner>();
    // No task is kept here, so the log is the one place where a problem could show.
    FireAndForget(owner->WaitSeconds(0.5));
    driver.Step();
    owner.reset();
    // One second goes past the 0.5 second wait, so the task does come up for its resume after the
    // owner is gone.
    driver.StepSeconds(1.0);
    EXPECT_TRUE(log.Lines().empty()) << log.Joined();
}

TEST(OwnerBoundTasks, EndOnceTheirComponentIsDestroyed) {
    Testing::FrameDriver driver;
    std::vector<std::string> steps;
    auto* card = GameObject::Create("card")->AddComponent<Card>();
    card->steps = &steps;
    auto fade = card->Fade();
    driver.Step();
    GameObject::DestroyImmediate(card->gameObject());
    // Two seconds exceed the one-second wait in Fade, so "faded" would be recorded if the body ran
    // on. The card pointer is not used after the destruction; only the test's own vector is read.
    driver.StepSeconds(2.0);
    EXPECT_EQ(steps, std::vector<std::string>{"fading"});
    ASSERT_TRUE(fade.IsCompleted());
    EXPECT_TRUE(IsCanceled(fade.Exception()));
}

TEST(OwnerBoundTasks, BindingToAGoneOwnerEndsAtOnce) {
    Testing::FrameDriver driver;
    bool ran = false;
    // Captures nothing and takes its data as parameters, which the coroutine frame keeps; captures
    // would live in the closure object instead. The flag is a reference and must outlive the task.
    auto bind = [](WeakPtr<Owner> gone, bool& r) -> Task<void> {
        co_await BindToOwner(gone);
        r = true;
    };
    WeakPtr<Owner> gone;
    {
        // The owner dies at the closing brace, so the handle has already expired when the task
        // binds.
        Owner owner;
        gone = owner.weakFactory.GetWeakPtr();
    }
    auto task = bind(gone, ran);
    // Checked without a driver step: the binding itself has to end the task during the call.
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_TRUE(IsCanceled(task.Exception()));
    EXPECT_FALSE(ran);
}

TEST(CoInvoke, KeepsTheCapturesOfALambdaCoroutineAlive) {
    Testing::FrameDriver driver;
    std::string text(100, 'x'); // on the heap: a freed capture would show under ASan
    // The closure passed in is a temporary that ends with this statement, while the coroutine is
    // still waiting for a frame. Both captures are read after the two waits, so something must
    // keep the closure until then.
    auto task = CoInvoke([text, shared = std::make_shared<int>(7)]() -> Task<std::string> {
        co_await NextFrame();
        co_await WaitForSeconds(0.1);
        co_return text + std::to_string(*shared);
    });
    driver.StepSeconds(0.5);
    ASSERT_TRUE(task.IsCompleted());
    EXPECT_EQ(task.Result(), text + "7");
}

TEST(CoInvoke, PassesArgumentsAndFailures) {
    Testing::FrameDriver driver;
    auto sum = CoInvoke(
        [offset = std::string("1")](int a, std::string b) -> Task<std::string> {
            // The wait makes offset, a and b be read after the CoInvoke statement is over. The
            // parts join as "1" + "2" + "3" = "123".
            co_await NextFrame();
            co_return offset + std::to_string(a) + b;
        },
        2, std::string("3"));
    auto failing = CoInvoke([message = std::string("no luck")]() -> Task<void> {
        co_await NextFrame();
        // Thrown after a wait, so it cannot reach the caller of CoInvoke directly; the task stores
        // it and Result throws it again.
        throw std::runtime_error(message);
    });
    driver.Step(2);
    EXPECT_EQ(sum.Result(), "123");
    ASSERT_TRUE(failing.IsFaulted());
    EXPECT_THROW(failing.Result(), std::runtime_error);
}

TEST(RethrowCancelOrLog, LogsFailuresAndRethrowsCancellations) {
    struct Case {
        const char* name;
        std::exception_ptr error;
        std::vector<std::string> logged;
        bool rethrown;
    };
    // The int 42 has no what() to print, which calls for the fixed text. The null entry must pass
    // through with neither a log line nor a throw.
    const Case cases[] = {
        {"a standard exception", std::make_exception_ptr(std::runtime_error("boom")), {"boom"}, false},
        {"an unknown exception", std::make_exception_ptr(42), {"Unknown exception"}, false},
        {"a cancellation", std::make_exception_ptr(OperationCanceled()), {}, true},
        {"nothing", nullptr, {}, false},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the lines of earlier cases out of the counts.
        Testing::LogCapture log;
        bool rethrown = false;
        try {
            RethrowCancelOrLog(c.error);
        } catch (const OperationCanceled&) {
            rethrown = true;
        }
        EXPECT_EQ(log.Lines(LogLevel::Exception), c.logged) << c.name;
        // Counts the lines of all levels, so a message logged at a level other than Exception
        // fails the case.
        EXPECT_EQ(log.Lines().size(), c.logged.size()) << c.name;
        EXPECT_EQ(rethrown, c.rethrown) << c.name;
    }
}

TEST(RethrowCancelOrLog, AnOwnerBoundTaskCatchingEverythingStillEnds) {
    // The shape the system code writes: a failure is logged and the work goes
    // on; the owner's going is not a failure and ends the work.
    Testing::FrameDriver driver;
    Testing::LogCapture log;
    struct Screen {
        std::vector<std::string> steps;
        Task<void> Load(bool fail) {
            co_await BindToOwner(weakFactory.GetWeakPtr());
            try {
                co_await NextFrame();
                if (fail)
                    throw std::runtime_error("load failed");
            } catch (...) {
                // The cancellation raised at the resume lands in this catch-all too. If it were
                // swallowed here, control would go on to steps.push_back on a destroyed Screen.
                RethrowCancelOrLog(std::current_exception());
            }
            steps.push_back("shown");
        }
        WeakPtrFactory<Screen> weakFactory{this};
    };
    Screen failing;
    auto loaded = failing.Load(true);
    auto gone = std::make_unique<Screen>();
    auto left = gone->Load(false);
    gone.reset();
    // Both loads are waiting for the same frame. This step makes one throw "load failed", log it
    // and go on to "shown", while the other finds its owner gone and adds no line at the Exception
    // level.
    driver.Step();
    EXPECT_EQ(failing.steps, std::vector<std::string>{"shown"});
    EXPECT_EQ(log.Lines(LogLevel::Exception), std::vector<std::string>{"load failed"});
    EXPECT_TRUE(IsCanceled(left.Exception()));
}
