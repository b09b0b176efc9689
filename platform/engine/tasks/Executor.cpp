#include "platform/engine/tasks/Executor.h"

#include "platform/engine/runtime/Runtime.h"

namespace Engine {
namespace {
// The weak reference keeps a pool thread from owning its own pool; the raw
// pointer answers IsCurrent without touching the reference count.
thread_local std::weak_ptr<Executor> t_current;
thread_local const Executor* t_currentRaw = nullptr;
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

} // namespace detail

Executor& PoolExecutor() {
    auto* runtime = Runtime::Current();
    if (!runtime)
        throw std::logic_error("No runtime: pool work needs a running Runtime.");
    return runtime->Pool();
}

} // namespace Engine
