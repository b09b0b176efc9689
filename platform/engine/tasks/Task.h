#pragma once
// Coroutine tasks and the awaitables of the frame loop.
//
// Task<T> starts eagerly: the body runs on the caller's thread until its first
// suspension, so state set before the first co_await is visible on return.
// A failure is stored and rethrown to whoever awaits the task. The code after
// a co_await resumes on the context that awaited (the main thread or the pool);
// when the awaited work finishes on that same context it resumes inline, so a
// chain of tasks adds no frames of latency.
//
// g++ 12 pitfall: a lambda whose captures own memory (strings, shared_ptr,
// std::function ...) must not be a temporary inside a co_await expression;
// the compiler destroys such a closure twice. Name it first:
//     auto work = [path] { return ReadAll(path); };
//     auto bytes = co_await RunOnPool(std::move(work));
// Lambdas capturing only references, pointers or numbers are safe.
//
// Routine is the coroutine type of component-owned routines: it belongs to a
// component and ends (by an OperationCanceled unwinding its frame) when the
// component is disabled or destroyed: its token is checked on every resume,
// whatever it awaited. Plain tasks are never cancelled.
//
// Threads: a task may be awaited on the main thread or a pool thread; its
// state is shared by the coroutine and its awaiter. Executors are shared
// (ExecutorPtr): whoever hands work back holds one, never a raw pointer.
#include <atomic>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/engine/base/Debug.h"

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

struct OperationCanceled : std::runtime_error {
    OperationCanceled() : std::runtime_error("The operation was canceled.") {}
};

struct CancelToken {
    std::atomic<bool> cancelled{false};
    bool IsCancelled() const { return cancelled.load(); }
    void Cancel() { cancelled = true; }
};
using CancelTokenPtr = std::shared_ptr<CancelToken>;

namespace detail {

// Resumes h on ex: inline when the caller already runs on ex (or ex is null),
// else posted to it. A closed executor drops the resumption: its thread is
// gone, and the frame with it.
void ResumeOn(const ExecutorPtr& ex, std::coroutine_handle<> h);

template <typename P> CancelTokenPtr TokenOf(std::coroutine_handle<P> h) {
    if constexpr (requires { h.promise().token; })
        return h.promise().token;
    else
        return nullptr;
}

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
    std::exception_ptr Error() const {
        std::lock_guard lock(mutex);
        return error;
    }

protected:
    mutable std::mutex mutex;
    bool done = false;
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

namespace detail {

template <typename T> struct PromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    std::suspend_never initial_suspend() noexcept { return {}; }
    FinalAwaiter<T> final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->SetError(std::current_exception()); }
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
    using State = detail::TaskState<T>;

    Task() = default;
    explicit Task(std::shared_ptr<State> state) : state(std::move(state)) {}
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

// ---- Routines ----

namespace detail {

// The awaiter behind an awaitable, as co_await would find it: a reference
// stays a reference, so an awaiter the caller named is not copied.
template <typename A> decltype(auto) GetAwaiter(A&& awaitable) {
    if constexpr (requires { std::forward<A>(awaitable).operator co_await(); })
        return std::forward<A>(awaitable).operator co_await();
    else if constexpr (requires { operator co_await(std::forward<A>(awaitable)); })
        return operator co_await(std::forward<A>(awaitable));
    else
        return std::forward<A>(awaitable);
}

// Wraps every awaiter of a routine: a cancelled routine does not suspend
// again and, whatever it awaited and wherever it resumes, unwinds with
// OperationCanceled instead of running on into its destroyed owner.
template <typename Inner> struct CancelCheckedAwaiter {
    Inner inner;
    const CancelToken* token;
    bool await_ready() { return token->IsCancelled() || inner.await_ready(); }
    template <typename P> auto await_suspend(std::coroutine_handle<P> h) { return inner.await_suspend(h); }
    decltype(auto) await_resume() {
        if (token->IsCancelled())
            throw OperationCanceled();
        return inner.await_resume();
    }
};

} // namespace detail

class [[nodiscard]] Routine {
public:
    struct promise_type {
        CancelTokenPtr token = std::make_shared<CancelToken>();
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        template <typename A> auto await_transform(A&& awaitable) {
            using Inner = decltype(detail::GetAwaiter(std::forward<A>(awaitable)));
            return detail::CancelCheckedAwaiter<Inner>{detail::GetAwaiter(std::forward<A>(awaitable)),
                                                       token.get()};
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };

    Routine() = default;
    explicit Routine(std::coroutine_handle<promise_type> h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, nullptr)) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            if (handle)
                handle.destroy();
            handle = std::exchange(o.handle, nullptr);
        }
        return *this;
    }
    ~Routine() {
        if (handle)
            handle.destroy();
    }

    // Starts the routine under the given token (runs to its first suspension).
    void Start(CancelTokenPtr token) {
        if (!handle)
            return;
        auto h = std::exchange(handle, nullptr);
        if (token)
            h.promise().token = std::move(token);
        h.resume();
    }

private:
    std::coroutine_handle<promise_type> handle;
};

// ---- Frame awaitables (main thread; the runtime resumes them in its routine phase) ----

namespace detail {

enum class WaitKind { NextFrame, Seconds, Until, WallDeadline, EndOfFrame };

struct WaitEntry {
    WaitKind kind;
    std::coroutine_handle<> handle;
    CancelTokenPtr token;
    ExecutorPtr resumeOn; // for wall-clock waits awaited off the main thread
    double target = 0;    // engine time or wall deadline
    std::function<bool()> predicate;
    bool* cancelledFlag = nullptr;
    long long frameAdded = 0;
};

// False when the runtime is shutting down or gone: the wait is not registered,
// the cancelled flag is set and the awaiter must not suspend.
bool AddWait(WaitEntry entry);

struct FrameAwaiterBase {
    bool cancelled = false;
    void await_resume() const {
        if (cancelled)
            throw OperationCanceled();
    }
};

} // namespace detail

struct NextFrameAwaiter : detail::FrameAwaiterBase {
    bool await_ready() const noexcept { return false; }
    template <typename P> bool await_suspend(std::coroutine_handle<P> h) {
        return detail::AddWait(
            {detail::WaitKind::NextFrame, h, detail::TokenOf(h), nullptr, 0, {}, &cancelled, 0});
    }
};

struct EndOfFrameAwaiter : detail::FrameAwaiterBase {
    bool await_ready() const noexcept { return false; }
    template <typename P> bool await_suspend(std::coroutine_handle<P> h) {
        return detail::AddWait(
            {detail::WaitKind::EndOfFrame, h, detail::TokenOf(h), nullptr, 0, {}, &cancelled, 0});
    }
};

struct WaitForSecondsAwaiter : detail::FrameAwaiterBase {
    double seconds;
    bool await_ready() const noexcept { return false; }
    template <typename P> bool await_suspend(std::coroutine_handle<P> h) {
        return detail::AddWait(
            {detail::WaitKind::Seconds, h, detail::TokenOf(h), nullptr, seconds, {}, &cancelled, 0});
    }
};

struct WaitUntilAwaiter : detail::FrameAwaiterBase {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    template <typename P> bool await_suspend(std::coroutine_handle<P> h) {
        return detail::AddWait({detail::WaitKind::Until, h, detail::TokenOf(h), nullptr, 0,
                                std::move(predicate), &cancelled, 0});
    }
};

struct DelayAwaiter : detail::FrameAwaiterBase {
    double milliseconds;
    bool await_ready() const noexcept { return false; }
    template <typename P> bool await_suspend(std::coroutine_handle<P> h) {
        return detail::AddWait({detail::WaitKind::WallDeadline,
                                h,
                                detail::TokenOf(h),
                                Executor::Current(),
                                milliseconds,
                                {},
                                &cancelled,
                                0});
    }
};

// Resumes in the routine phase of the next frame.
inline NextFrameAwaiter NextFrame() {
    return {};
}
// Resumes after this frame's LateUpdate.
inline EndOfFrameAwaiter WaitForEndOfFrame() {
    return {};
}
// Resumes on the first later frame whose engine time reaches now + seconds.
inline WaitForSecondsAwaiter WaitForSeconds(double seconds) {
    return {{}, seconds};
}
// Resumes on the first later frame on which the predicate holds (at once if it holds now).
inline WaitUntilAwaiter WaitUntil(std::function<bool()> predicate) {
    return {{}, std::move(predicate)};
}
// Wall-clock delay, measured on the runtime's clock (the manual clock in tests),
// checked once a frame; resumes on the context that awaited.
inline DelayAwaiter Delay(double milliseconds) {
    return {{}, milliseconds};
}

// ---- Pool work ----

// The current runtime's pool; throws std::logic_error without a runtime.
Executor& PoolExecutor();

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

// Runs a task to its end without an awaiter; an escaping exception is logged.
void FireAndForget(Task<void> task);
template <typename T> void FireAndForget(Task<T> task) {
    FireAndForget([](Task<T> t) -> Task<void> { co_await std::move(t); }(std::move(task)));
}

} // namespace Engine
