#pragma once
// Cancellation of coroutine work: OperationCanceled, which unwinds a cancelled
// coroutine's frame, the token a routine is cancelled through, and the check
// every await of a cancellable coroutine passes: a cancelled coroutine does not
// suspend again and, whatever it awaited, resumes by unwinding instead of
// running on into its gone owner.
//
// A cancellation is not a failure: FireAndForget and routines end on it
// quietly, and RethrowCancelOrLog lets it go on unwinding where a catch block
// logs failures.
//
// Threads: a token may be cancelled and read on any thread; its owner (the
// routine's component, through the routine's promise) shares it. An owner
// binding is read on the thread where its task resumes.
#include <atomic>
#include <coroutine>
#include <exception>
#include <memory>
#include <stdexcept>
#include <string_view>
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

// Binds a task to its owner: after `co_await Engine::BindToOwner(owner)` the
// task checks on every resume, as a routine checks its token, whether its
// owner is gone, and then ends by an OperationCanceled unwinding its frame
// instead of running on into the gone owner. Made by BindToOwner for a
// WeakPtr (WeakPtr.h) or a Ref (Object.h); the owner's liveness is read
// where the task resumes, so a Ref-bound task resumes on the main thread.
class OwnerBinding {
public:
    // A binding that never reads as gone.
    OwnerBinding() = default;
    // isGone(state) answers whether the owner is gone; state is kept alive
    // with the binding.
    OwnerBinding(std::shared_ptr<const void> state, bool (*isGone)(const void*))
        : state(std::move(state)), isGone(isGone) {}

    bool IsCancelled() const { return isGone && isGone(state.get()); }

private:
    std::shared_ptr<const void> state;
    bool (*isGone)(const void*) = nullptr;
};

// In a catch block of work that survives a failure:
//     } catch (...) {
//         Engine::RethrowCancelOrLog(std::current_exception());
//         // a failure only: the work goes on here
//     }
// A cancellation (OperationCanceled) is no failure: it is rethrown, so the
// cancelled work goes on ending instead of running on past the catch. Any
// other exception is logged (Debug::LogException), after errorLine as an
// error line when one is given; null does nothing.
void RethrowCancelOrLog(std::exception_ptr e, std::string_view errorLine = {});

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
// Check is the routine's CancelToken or a task's OwnerBinding.
template <typename Inner, typename Check = CancelToken> struct CancelCheckedAwaiter {
    Inner inner;
    const Check* token;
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
