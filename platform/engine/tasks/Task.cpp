#include "platform/engine/tasks/Task.h"

#include "platform/engine/base/Debug.h"

namespace Engine {
namespace {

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
