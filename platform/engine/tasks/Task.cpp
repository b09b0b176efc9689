#include "platform/engine/tasks/Task.h"

#include "platform/engine/runtime/Runtime.h"

namespace Engine {
namespace {
// The weak reference keeps a pool thread from owning its own pool; the raw
// pointer answers IsCurrent without touching the reference count.
thread_local std::weak_ptr<Executor> t_current;
thread_local const Executor* t_currentRaw = nullptr;

// The coroutine type behind FireAndForget: runs detached and frees itself.
struct Detached {
    struct promise_type {
        Detached get_return_object() { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { Debug::LogException(std::current_exception()); }
    };
};

Detached RunDetached(Task<void> task) {
    try {
        co_await std::move(task);
    } catch (const OperationCanceled&) {
        // The runtime is shutting down or the owner went away: not a failure.
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
}

} // namespace

ExecutorPtr Executor::Current() {
    return t_currentRaw ? t_current.lock() : nullptr;
}
bool Executor::IsCurrent(const Executor* executor) {
    return executor && executor == t_currentRaw;
}
void Executor::SetCurrent(const ExecutorPtr& executor) {
    t_current = executor;
    t_currentRaw = executor.get();
}

namespace detail {

void ResumeOn(const ExecutorPtr& ex, std::coroutine_handle<> h) {
    if (!ex || Executor::IsCurrent(ex.get())) {
        h.resume();
        return;
    }
    ex->Post([h] { h.resume(); });
}

bool AddWait(WaitEntry entry) {
    auto* runtime = Runtime::Current();
    if (!runtime)
        throw std::logic_error("No runtime: frame waits need a running Runtime.");
    return runtime->AddWait(std::move(entry));
}

} // namespace detail

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const OperationCanceled&) {
        // Ended because its component was disabled or destroyed.
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
}

Executor& PoolExecutor() {
    auto* runtime = Runtime::Current();
    if (!runtime)
        throw std::logic_error("No runtime: pool work needs a running Runtime.");
    return runtime->Pool();
}

Task<void> WhenAll(std::vector<Task<void>> tasks) {
    std::exception_ptr first;
    for (auto& t : tasks) {
        try {
            co_await std::move(t);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

void FireAndForget(Task<void> task) {
    RunDetached(std::move(task));
}

} // namespace Engine
