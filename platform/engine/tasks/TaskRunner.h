#pragma once
// The main thread's queue as a reference-counted runner. Producers on other
// threads (HTTP replies, sockets, media threads) hold a TaskRunnerPtr, never a
// pointer to the runtime: when the runtime shuts down it closes the runner, and
// a post after that is dropped (the work is destroyed without running), so a
// late reply never touches freed memory.
//
// Any thread may Post and Wake; the owner's thread (the runtime's main thread)
// runs the work with RunPending, in the order it was posted, and may wait for
// work with WaitForWork. The runtime owns the runner; producers share it.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/engine/tasks/Executor.h"
#include "platform/engine/tasks/MainThread.h"

namespace Engine {

class TaskRunner final : public Executor {
public:
    // Bound to the calling thread: only that thread runs the work.
    TaskRunner();
    ~TaskRunner() override;
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    // Any thread. Queues work and wakes a waiting owner; false once closed.
    bool Post(std::function<void()> work) override;
    // Any thread. Makes a WaitForWork in progress (or the next one) return
    // true without queued work: another queue drained on the owner's thread
    // (a component's, in its Update) has work for it.
    void Wake();
    bool IsClosed() const;
    bool RunsTasksOnCurrentThread() const { return std::this_thread::get_id() == owner; }
    std::size_t PendingCount() const;

    // Owner's thread. Runs the work queued before the call, in order; work
    // posted meanwhile waits for the next call. A failing item is logged and
    // the rest still run. Returns the number run.
    std::size_t RunPending();
    // Owner's thread. Blocks until work is queued, Wake was called or the
    // deadline passed; true unless the deadline passed with nothing to do.
    bool WaitForWork(std::chrono::steady_clock::time_point deadline);
    // Refuses later posts and drops what is queued. Idempotent.
    void Close();

private:
    std::thread::id owner;
    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> queue;
    std::deque<std::function<void()>> batch; // owner's thread; kept to reuse its storage
    bool woken = false;
    bool closed = false;
};

using TaskRunnerPtr = std::shared_ptr<TaskRunner>;

// The runner of the current runtime's main thread, or null when no runtime
// exists. Any thread; hold the result rather than asking again for each post.
TaskRunnerPtr MainThreadRunner();

namespace detail {
void SetMainThreadRunner(TaskRunnerPtr runner);
} // namespace detail

} // namespace Engine
