#include "app/core/ComponentBase.h"

#include <algorithm>
#include <cmath>

#include "media/core/Dispatcher.h"
#include "platform/engine/tasks/Executor.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/engine/tasks/Routine.h"

namespace Nuvok::VirtualTour {

void ComponentBase::OnApplicationQuit() {
    quitting = true;
}

Engine::Routine ComponentBase::Retry(float retrySeconds, std::function<void()> a) {
    co_await Engine::WaitForSeconds(retrySeconds);
    if (a)
        a();
}

Engine::Task<void> ComponentBase::RetryTask(float retrySeconds, std::function<void()> a) {
    // The handle is taken here, on the main thread, and read again only there:
    // the action must not run for a component that was destroyed meanwhile.
    Engine::Ref<ComponentBase> self = this;
    std::function<void()> action = [self, a = std::move(a)] {
        if (self && a)
            a();
    };
    // Make sure a dispatcher exists to drain what the worker hands over.
    Dispatcher::Initialize();
    const double milliseconds = std::max(0.0, std::round(static_cast<double>(retrySeconds) * 1000.0));
    co_await Engine::Delay(milliseconds);
    // Named first: g++ 12 destroys a capturing closure that is a temporary of
    // a co_await expression twice.
    std::function<void()> handOver = [action] { Dispatcher::Post(action); };
    co_await Engine::RunOnPool(handOver);
}

Engine::Task<void> ComponentBase::DelayTask(float delaySeconds, std::function<void()> a) {
    return RetryTask(delaySeconds, std::move(a));
}

} // namespace Nuvok::VirtualTour
