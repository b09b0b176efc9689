#pragma once
// Cancellation of coroutine work: OperationCanceled, which unwinds a cancelled
// coroutine's frame, the token a routine is cancelled through, and the check
// every await of a cancellable coroutine passes: a cancelled coroutine does not
// suspend again and, whatever it awaited, resumes by unwinding instead of
// running on into its gone owner.
//
// A cancellation is not a failure: FireAndForget and routines end on it
// quietly.
//
// Threads: a token may be cancelled and read on any thread; its owner (the
// routine's component, through the routine's promise) shares it.
#include <atomic>
#include <coroutine>
#include <memory>
#include <stdexcept>
#include <utility>

namespace Engine {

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

// The token of a routine's frame, or null for any other coroutine.
template <typename P> CancelTokenPtr TokenOf(std::coroutine_handle<P> h) {
    if constexpr (requires { h.promise().token; })
        return h.promise().token;
    else
        return nullptr;
}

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

// Wraps every awaiter of a cancellable coroutine: a cancelled one does not
// suspend again and, whatever it awaited and wherever it resumes, unwinds with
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

} // namespace Engine
