#pragma once
// Executors: the contexts that run posted work (the main thread's runner of
// TaskRunner.h, the runtime's pool), how a coroutine resumes on one, and
// RunOnPool, which runs a function on the pool and resumes where it was
// awaited.
//
// Threads: any thread may post to an executor; its owner (the runtime) closes
// it at shutdown. Executors are shared (ExecutorPtr): whoever hands work back
// holds one, never a raw pointer.
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/engine/tasks/Cancellation.h"

namespace Engine {

class Executor;
using ExecutorPtr = std::shared_ptr<Executor>;

// A context that runs posted work: the runtime's main-thread runner or the
// pool. Any thread may post; its owner (the runtime) closes it at shutdown.
class Executor {
public:
    virtual ~Executor() = default;
    // Queues work. False when the executor is closed: the work is destroyed
    // without running.
    virtual bool Post(std::function<void()> work) = 0;

    // The executor of the calling thread, or null on a thread that has none.
    static ExecutorPtr Current();
    static bool IsCurrent(const Executor* executor);
    static void SetCurrent(const ExecutorPtr& executor);
};

namespace detail {
// Resumes h on ex: inline when the caller already runs on ex (or ex is null),
// else posted to it. A closed executor drops the resumption: its thread is
// gone, and the frame with it.
void ResumeOn(const ExecutorPtr& ex, std::coroutine_handle<> h);
} // namespace detail

// Moves the awaiting coroutine onto executor: at once when it already runs
// there (or executor is null), else posted to it; a closed executor drops the
// resumption, and the coroutine's frame with it.
inline auto SwitchTo(ExecutorPtr executor) {
    struct Awaiter {
        ExecutorPtr executor;
        bool await_ready() const noexcept { return !executor || Executor::IsCurrent(executor.get()); }
        void await_suspend(std::coroutine_handle<> h) const { detail::ResumeOn(executor, h); }
        void await_resume() const noexcept {}
    };
    return Awaiter{std::move(executor)};
}

// The current runtime's pool; throws std::logic_error without a runtime.
Executor& PoolExecutor();

// Runs fn on the pool; the awaiting coroutine resumes on the context that
// awaited, with fn's result or its exception. A pool that refuses the work
// (the runtime is shutting down) resumes it at once with OperationCanceled.
template <typename F> auto RunOnPool(F fn) {
    using R = std::invoke_result_t<F>;
    struct Awaiter {
        F fn;
        std::optional<std::conditional_t<std::is_void_v<R>, char, R>> result;
        std::exception_ptr error;
        bool await_ready() const noexcept { return false; }
        bool await_suspend(std::coroutine_handle<> h) {
            ExecutorPtr back = Executor::Current();
            bool posted = PoolExecutor().Post([this, h, back] {
                try {
                    if constexpr (std::is_void_v<R>) {
                        fn();
                        result.emplace('\0');
                    } else {
                        result.emplace(fn());
                    }
                } catch (...) {
                    error = std::current_exception();
                }
                detail::ResumeOn(back, h);
            });
            if (posted)
                return true; // from here the work may already have resumed h: touch nothing
            error = std::make_exception_ptr(OperationCanceled());
            return false;
        }
        R await_resume() {
            if (error)
                std::rethrow_exception(error);
            if constexpr (!std::is_void_v<R>)
                return std::move(*result);
        }
    };
    return Awaiter{std::move(fn), std::nullopt, nullptr};
}

} // namespace Engine
