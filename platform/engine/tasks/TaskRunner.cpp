/*
 * Collects work from other threads under a mutex and runs it in batches on the owner's thread.
 * Post and Wake signal the condition variable that WaitForWork sleeps on; RunPending then swaps
 * the queue out and runs it unlocked. A mutex-guarded global holds the current runner, while two
 * atomics answer the main-thread checks without that lock.
 */
#include "platform/engine/tasks/TaskRunner.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/base/Debug.h"

namespace Engine {
namespace {

struct MainThreadState {
    std::mutex mutex;
    TaskRunnerPtr runner;
};

MainThreadState& Main() {
    // Never destroyed: other threads may still ask for the runner at exit.
    static auto* state = new MainThreadState();
    return *state;
}

std::atomic<std::thread::id> g_mainThread{};
std::atomic<bool> g_runtimeAlive{false};

} // namespace

TaskRunner::TaskRunner() : owner(std::this_thread::get_id()) {}

TaskRunner::~TaskRunner() = default;

bool TaskRunner::Post(std::function<void()> work) {
    {
        std::lock_guard lock(mutex);
        // Tested under the same lock that Close takes, so no item can enter the queue after Close
        // has emptied it.
        if (closed)
            return false;
        queue.push_back(std::move(work));
    }
    wake.notify_one();
    return true;
}

void TaskRunner::Wake() {
    {
        std::lock_guard lock(mutex);
        woken = true;
    }
    wake.notify_one();
}

bool TaskRunner::IsClosed() const {
    std::lock_guard lock(mutex);
    return closed;
}

std::size_t TaskRunner::PendingCount() const {
    std::lock_guard lock(mutex);
    return queue.size();
}

std::size_t TaskRunner::RunPending() {
    {
        std::lock_guard lock(mutex);
        if (queue.empty())
            return 0;
        // The items run after the lock is released, so they may Post without deadlock: with 2
        // queued, a third posted by the first stays queued and the call returns 2.
        batch.swap(queue);
    }
    const std::size_t count = batch.size();
    for (auto& work : batch) {
        try {
            // An empty function is skipped but still counted.
            if (work)
                work();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
    batch.clear();
    return count;
}

bool TaskRunner::WaitForWork(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock lock(mutex);
    bool ready = wake.wait_until(lock, deadline, [this] { return woken || !queue.empty() || closed; });
    // Cleared under the lock: a Wake made before the wait is kept, and several collapse into one
    // return.
    woken = false;
    return ready;
}

void TaskRunner::Close() {
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex);
        closed = true;
        dropped.swap(queue);
    }
    wake.notify_all();
    // Destroyed outside the lock: a dropped item's captures may post again.
}

TaskRunnerPtr MainThreadRunner() {
    auto& main = Main();
    std::lock_guard lock(main.mutex);
    return main.runner;
}

bool IsMainThread() {
    return g_mainThread.load() == std::this_thread::get_id();
}

namespace detail {

void SetMainThreadRunner(TaskRunnerPtr runner) {
    // A null runner leaves the thread id in place, so IsMainThread still answers for the last
    // runtime while CheckMainThread stops aborting.
    if (runner)
        g_mainThread = std::this_thread::get_id();
    g_runtimeAlive = static_cast<bool>(runner);
    auto& main = Main();
    std::lock_guard lock(main.mutex);
    main.runner = std::move(runner);
}

void CheckMainThread(std::string_view what) {
    if (!g_runtimeAlive.load(std::memory_order_relaxed) || IsMainThread())
        return;
    std::fprintf(stderr, "%.*s used off the main thread while a runtime runs.\n",
                 static_cast<int>(what.size()), what.data());
    std::abort();
}

} // namespace detail

} // namespace Engine
