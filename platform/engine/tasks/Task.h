#pragma once
// Task<T>: the coroutine task of asynchronous work, its combinators (WhenAll),
// FireAndForget, and CoInvoke for lambda coroutines.
//
// Task<T> starts eagerly: the body runs on the caller's thread until its first
// suspension, so state set before the first co_await is visible on return.
// A failure is stored and rethrown to whoever awaits the task. The code after
// a co_await resumes on the context that awaited (the main thread or the pool);
// when the awaited work finishes on that same context it resumes inline, so a
// chain of tasks adds no frames of latency.
//
// A task that may outlive its owner is bound to it, and from there ends
// quietly at its first resume after the owner is gone (OperationCanceled):
//     co_await Engine::BindToOwner(weakFactory.GetWeakPtr()); // or a Ref
// Nobody checks the owner by hand after an await.
//
// A lambda coroutine keeps its captures in the closure, not in its frame: a
// temporary closure is gone at the coroutine's first suspension. Start one
// through CoInvoke, which keeps the closure in the frame:
//     FireAndForget(CoInvoke([this, id]() -> Task<void> { ... }));
//
// g++ 12 pitfall: it destroys twice a temporary that a co_await expression
// itself aggregate-initialises: a lambda closure whose captures own memory
// (CoInvoke's argument too), or an awaiter written as Awaiter{...}; a
// function's result is safe. Such a closure or awaiter is named, or the task
// started, in a statement of its own:
//     auto work = [path] { return ReadAll(path); };
//     auto bytes = co_await RunOnPool(std::move(work));
//     auto sum = CoInvoke([parts]() -> Task<int> { ... });
//     int total = co_await std::move(sum);
// Closures capturing only references, pointers or numbers are safe.
//
// The rest of the family: Executor.h (executors, RunOnPool), FrameWaits.h
// (NextFrame, WaitForSeconds, WaitUntil, Delay), Routine.h (component-owned
// routines), Cancellation.h. A task that is not bound is never cancelled by
// its owner's going.
//
// Threads: a task may be awaited on the main thread or a pool thread; its
// state is shared by the coroutine and its awaiter.
#include <concepts>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/tasks/Cancellation.h"
#include "platform/engine/tasks/Executor.h"

namespace Engine {

namespace detail {

class TaskStateBase {
public:
    bool IsDone() const {
        std::lock_guard lock(mutex);
        return done;
    }
    // False when the task is already done: the awaiter must not suspend.
    bool SetContinuation(std::coroutine_handle<> h, ExecutorPtr ex) {
        std::lock_guard lock(mutex);
        if (done)
            return false;
        continuation = h;
        continuationExecutor = std::move(ex);
        return true;
    }
    void Complete() {
        std::coroutine_handle<> cont;
        ExecutorPtr ex;
        {
            std::lock_guard lock(mutex);
            done = true;
            cont = std::exchange(continuation, nullptr);
            ex = std::move(continuationExecutor);
        }
        if (cont)
            ResumeOn(ex, cont);
    }
    void SetError(std::exception_ptr e) { error = std::move(e); }
    // For a task completed by hand: true for the first caller only.
    bool Claim() {
        std::lock_guard lock(mutex);
        return !std::exchange(claimed, true);
    }
    std::exception_ptr Error() const {
        std::lock_guard lock(mutex);
        return error;
    }

protected:
    mutable std::mutex mutex;
    bool done = false;
    bool claimed = false;
    std::exception_ptr error;
    std::coroutine_handle<> continuation;
    ExecutorPtr continuationExecutor;
};

template <typename T> class TaskState : public TaskStateBase {
public:
    std::optional<T> value;
};
template <> class TaskState<void> : public TaskStateBase {};

template <typename T> struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    template <typename P> void await_suspend(std::coroutine_handle<P> h) noexcept {
        auto state = h.promise().state;
        h.destroy();
        state->Complete();
    }
    void await_resume() noexcept {}
};

} // namespace detail

template <typename T = void> class Task;
template <typename T> class TaskCompletionSource;

namespace detail {

template <typename T> struct PromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    // Never gone until the task binds itself to its owner.
    OwnerBinding owner;

    std::suspend_never initial_suspend() noexcept { return {}; }
    FinalAwaiter<T> final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->SetError(std::current_exception()); }

    // Every await checks the owner, as a routine's checks its token.
    template <typename A>
    requires(!std::same_as<std::remove_cvref_t<A>, OwnerBinding>) auto await_transform(A&& awaitable) {
        using Inner = decltype(GetAwaiter(std::forward<A>(awaitable)));
        return CancelCheckedAwaiter<Inner, OwnerBinding>{GetAwaiter(std::forward<A>(awaitable)), &owner};
    }
    // co_await BindToOwner(owner): does not suspend; ends the task at once
    // when the owner is already gone.
    auto await_transform(OwnerBinding binding) {
        owner = std::move(binding);
        struct Bound {
            const OwnerBinding* owner;
            bool await_ready() const noexcept { return true; }
            void await_suspend(std::coroutine_handle<>) const noexcept {}
            void await_resume() const {
                if (owner->IsCancelled())
                    throw OperationCanceled();
            }
        };
        return Bound{&owner};
    }
};

template <typename T> struct TaskPromise : PromiseBase<T> {
    Task<T> get_return_object();
    template <typename U> void return_value(U&& v) { this->state->value.emplace(std::forward<U>(v)); }
};
template <> struct TaskPromise<void> : PromiseBase<void> {
    Task<void> get_return_object();
    void return_void() {}
};

} // namespace detail
template <typename T> class [[nodiscard]] Task {
public:
    using promise_type = detail::TaskPromise<T>;

    Task() = default;
    Task(Task&&) noexcept = default;
    Task& operator=(Task&&) noexcept = default;
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    bool IsValid() const { return static_cast<bool>(state); }
    bool IsCompleted() const { return state && state->IsDone(); }
    bool IsFaulted() const { return IsCompleted() && state->Error() != nullptr; }
    std::exception_ptr Exception() const { return state ? state->Error() : nullptr; }

    // The result of a completed task; rethrows its failure. Throws
    // std::logic_error when the task has not completed yet.
    decltype(auto) Result() {
        if (!IsCompleted())
            throw std::logic_error("Task has not completed.");
        if (auto e = state->Error())
            std::rethrow_exception(e);
        if constexpr (!std::is_void_v<T>)
            return (*state->value);
    }

    auto operator co_await() && { return Awaiter{state, nullptr}; }
    auto operator co_await() & { return Awaiter{state, nullptr}; }

    static Task FromException(std::exception_ptr e) {
        auto s = std::make_shared<State>();
        s->SetError(std::move(e));
        s->Complete();
        return Task(s);
    }

private:
    friend struct detail::TaskPromise<T>;
    friend class TaskCompletionSource<T>;
    using State = detail::TaskState<T>;
    explicit Task(std::shared_ptr<State> state) : state(std::move(state)) {}

    struct Awaiter {
        std::shared_ptr<State> state;
        CancelTokenPtr token;
        bool await_ready() const { return !state || state->IsDone(); }
        template <typename P> bool await_suspend(std::coroutine_handle<P> h) {
            token = detail::TokenOf(h);
            return state->SetContinuation(h, Executor::Current());
        }
        T await_resume() {
            if (!state)
                throw std::logic_error("Awaiting an empty task.");
            if (token && token->IsCancelled())
                throw OperationCanceled();
            if (auto e = state->Error())
                std::rethrow_exception(e);
            if constexpr (!std::is_void_v<T>)
                return std::move(*state->value);
        }
    };
    std::shared_ptr<State> state;
};

namespace detail {
template <typename T> Task<T> TaskPromise<T>::get_return_object() {
    return Task<T>(this->state);
}
inline Task<void> TaskPromise<void>::get_return_object() {
    return Task<void>(this->state);
}
} // namespace detail

template <typename T> Task<std::decay_t<T>> FromResult(T&& value) {
    co_return std::forward<T>(value);
}
inline Task<void> CompletedTask() {
    co_return;
}

// ---- Combinators ----

// Awaits every task; all run concurrently since tasks start eagerly. The first
// failure is rethrown after all have finished.
Task<void> WhenAll(std::vector<Task<void>> tasks);

template <typename T> Task<std::vector<T>> WhenAll(std::vector<Task<T>> tasks) {
    std::vector<T> results;
    std::exception_ptr first;
    for (auto& t : tasks) {
        try {
            results.push_back(co_await std::move(t));
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
    co_return results;
}

template <typename... Ts> Task<void> WhenAll(Task<Ts>... tasks) {
    std::vector<Task<void>> all;
    (all.push_back([](Task<Ts> t) -> Task<void> { co_await std::move(t); }(std::move(tasks))), ...);
    co_await WhenAll(std::move(all));
}

// Calls a lambda coroutine (or any callable returning a Task) with args and
// keeps the callable, with its captures, and the args alive in a frame of its
// own until the task it returns has ended. Starts at once, like every task.
template <typename F, typename... Args>
requires std::invocable<F&, Args...> std::invoke_result_t<F&, Args...> CoInvoke(F f, Args... args) {
    co_return co_await std::invoke(f, std::move(args)...);
}

// Runs a task to its end without an awaiter; an escaping exception is logged,
// a cancellation (the owner went, the runtime shut down) is not.
void FireAndForget(Task<void> task);
template <typename T> void FireAndForget(Task<T> task) {
    FireAndForget([](Task<T> t) -> Task<void> { co_await std::move(t); }(std::move(task)));
}

} // namespace Engine
