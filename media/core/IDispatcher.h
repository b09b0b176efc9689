#pragma once
// Carries work onto the engine's main thread.
#include <functional>

#include "platform/engine/tasks/Task.h"

namespace Nuvok::VirtualTour {

class IDispatcher {
public:
    virtual ~IDispatcher() = default;
    // Runs action on the main thread: at once when called there, else in the
    // dispatcher's next frame, after everything handed over before it.
    virtual void ToMainThread(std::function<void()> action) = 0;
    // Like ToMainThread; the task completes with true once action has run, or
    // fails with what action threw.
    virtual Engine::Task<bool> TaskToMainThread(std::function<void()> action) = 0;
};

} // namespace Nuvok::VirtualTour
