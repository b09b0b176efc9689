// Tasks completed by hand: the first completion wins, from any thread, and the
// awaiter resumes on the context that awaited.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <thread>

#include "platform/engine/tasks/MainThread.h"
#include "platform/engine/tasks/Task.h"
#include "platform/engine/tasks/TaskCompletionSource.h"
#include "testing/FrameDriver.h"

using namespace Engine;

TEST(TaskCompletionSource, TheFirstCompletionWins) {
    TaskCompletionSource<std::string> byValue;
    auto valueTask = byValue.GetTask();
    EXPECT_FALSE(valueTask.IsCompleted());
    EXPECT_TRUE(byValue.SetResult("first"));
    EXPECT_FALSE(byValue.SetResult("second"));
    EXPECT_FALSE(byValue.SetException(std::make_exception_ptr(std::runtime_error("late"))));
    EXPECT_EQ(valueTask.Result(), "first");

    TaskCompletionSource<> byError;
    auto copy = byError; // copies share the task
    auto errorTask = byError.GetTask();
    // Completing through the copy faults the task taken from the original, and the original then
    // refuses its own result: the outcome lives in shared state, not in each source object.
    EXPECT_TRUE(copy.SetException(std::make_exception_ptr(std::runtime_error("failed"))));
    EXPECT_FALSE(byError.SetResult());
    ASSERT_TRUE(errorTask.IsFaulted());
    EXPECT_THROW(errorTask.Result(), std::runtime_error);
}

TEST(TaskCompletionSource, CompletedOnAnotherThreadResumesOnTheMainThread) {
    Testing::FrameDriver driver;
    TaskCompletionSource<int> completion;
    bool resumedOnMain = false;
    // The lambda captures nothing because a coroutine keeps its parameters in its own frame, while
    // captures would die with this temporary lambda at the end of the statement. The flag is held
    // by reference, so it must outlive the task.
    auto awaiting = [](Task<int> task, bool& onMain) -> Task<int> {
        int value = co_await std::move(task);
        onMain = IsMainThread();
        co_return value + 1;
    }(completion.GetTask(), resumedOnMain);
    std::thread producer([completion]() mutable { completion.SetResult(41); });
    // Joining first guarantees that 41 is already set, so a task still incomplete below is waiting
    // for its resumption and not for the value.
    producer.join();
    EXPECT_FALSE(awaiting.IsCompleted()) << "the resumption waits for the main thread's queue";
    driver.Step();
    ASSERT_TRUE(awaiting.IsCompleted());
    EXPECT_EQ(awaiting.Result(), 42);
    EXPECT_TRUE(resumedOnMain);
}
