#pragma once
// The frame loop's awaitables: NextFrame, WaitForEndOfFrame, WaitForSeconds
// (engine time), WaitUntil (a predicate checked once a frame) and Delay (wall
// time on the runtime's clock). The runtime resumes them in its routine phase
// (end-of-frame waits after LateUpdate); a wait that the runtime's shutdown
// or its routine's cancellation ends resumes with OperationCanceled.
//
// Threads: awaited on the main thread; Delay may also be awaited on a pool
// thread, where it resumes. The runtime holds a suspended wait until it is due.
#include <coroutine>
#include <functional>

#include "platform/engine/tasks/Cancellation.h"
#include "platform/engine/tasks/Executor.h"

namespace Engine {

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

// Registers the wait with the current runtime (throws std::logic_error without
// one). False when the runtime is shutting down: the wait is not registered,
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

} // namespace Engine
