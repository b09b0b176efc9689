#pragma once
// Routine: the coroutine type of component-owned routines (StartRoutine). A
// routine belongs to a component and ends, by an OperationCanceled unwinding
// its frame, when the component is disabled or destroyed: its token is checked
// on every resume, whatever it awaited. It starts when its component starts it,
// not when it is called; an exception escaping it is logged.
//
// Threads: a routine runs on the main thread; its component owns it.
#include <coroutine>
#include <memory>
#include <utility>

#include "platform/engine/tasks/Cancellation.h"

namespace Engine {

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

} // namespace Engine
