#pragma once
// Base of the application's plain scene components (the media player and its
// controls, the pools and the auto-created singletons). It adds the
// process-wide "application is quitting" flag, delayed actions and lookup of
// components by an interface they implement.
//
// Subclasses that override OnApplicationQuit call ComponentBase's version
// first, so the quitting flag is set whichever component hears the quit.
#include <atomic>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tasks/Routine.h"
#include "platform/engine/tasks/Task.h"

namespace Nuvok::VirtualTour {

class ComponentBase : public Engine::Component {
public:
    std::string_view TypeName() const override { return "ComponentBase"; }

    // False until the application starts to quit; never reset afterwards.
    static bool applicationQuitting() { return quitting.load(); }
    // Tests only: each test program runs many "applications" in one process.
    static void ResetApplicationQuittingForTests() { quitting = false; }

    // A routine to start on a component: waits retrySeconds of game time, then
    // calls a once on the main thread. It ends early with its component.
    static Engine::Routine Retry(float retrySeconds, std::function<void()> a);

    // Waits retrySeconds (rounded to whole milliseconds, on the runtime's
    // clock), then hands a over to the Dispatcher from a worker thread; a runs
    // in the Dispatcher's next frame on the main thread, and only if this
    // component still exists then. The task completes once a is handed over,
    // not once it has run. Call on the main thread.
    Engine::Task<void> RetryTask(float retrySeconds, std::function<void()> a);
    // The same as RetryTask.
    Engine::Task<void> DelayTask(float delaySeconds, std::function<void()> a);

    // The first component of type T (typically an interface) on mb's object,
    // or on this component's own object when mb is null; null when none.
    template <typename T> T* GetInterfaceComponent(const Engine::Component* mb = nullptr) const {
        const Engine::Component* on = mb ? mb : this;
        auto* object = on->gameObject();
        return object ? object->GetComponent<T>() : nullptr;
    }
    // Every component of type T on that object, in the engine's component order.
    template <typename T>
    std::vector<T*> GetInterfaceComponents(const Engine::Component* mb = nullptr) const {
        const Engine::Component* on = mb ? mb : this;
        auto* object = on->gameObject();
        return object ? object->GetComponents<T>() : std::vector<T*>{};
    }

    void OnApplicationQuit() override;

private:
    static inline std::atomic<bool> quitting{false};
};

} // namespace Nuvok::VirtualTour
