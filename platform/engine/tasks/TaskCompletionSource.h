#pragma once
// TaskCompletionSource<T>: a Task<T> that its producer completes by hand, for
// work that is not a coroutine: an item of a queue drained once a frame, a
// callback from a library's thread. The first SetResult or SetException
// completes the task, and its awaiter resumes on the context that awaited;
// later ones change nothing and answer false. A source that is never
// completed leaves its task pending.
//
// Threads: any thread may complete it; copies share one task, which is taken
// once (GetTask) by its one awaiter.
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/engine/tasks/Task.h"

namespace Engine {

template <typename T = void> class TaskCompletionSource {
public:
    TaskCompletionSource() = default;

    Task<T> GetTask() const { return Task<T>(state); }

    template <typename U = T>
    requires(!std::is_void_v<T> && std::is_constructible_v<T, U&&>) bool SetResult(U&& value) {
        if (!state->Claim())
            return false;
        state->value.emplace(std::forward<U>(value));
        state->Complete();
        return true;
    }
    bool SetResult() requires std::is_void_v<T> {
        if (!state->Claim())
            return false;
        state->Complete();
        return true;
    }
    bool SetException(std::exception_ptr e) {
        if (!state->Claim())
            return false;
        state->SetError(std::move(e));
        state->Complete();
        return true;
    }

private:
    std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
};

} // namespace Engine
