#pragma once
// Base of a component that must exist even when no scene placed it (the
// main-thread Dispatcher). Instance finds the one in the loaded scenes or
// creates an object for it; nothing is created once the application quits.
//
// Main thread: Instance may search and create. Other threads: Instance only
// returns the registered instance (or null) and never touches the scenes.
#include <atomic>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "app/core/ComponentBase.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/World.h"

namespace Nuvok::VirtualTour {

template <typename T> class AutoSingletonComponent : public Engine::ComponentT<T, ComponentBase> {
public:
    ~AutoSingletonComponent() override {
        // A registered component freed without its destruction hook (never
        // woken) must not leave other threads a dangling pointer.
        AutoSingletonComponent* self = this;
        published.compare_exchange_strong(self, nullptr);
    }

    static T* Instance() {
        auto* runtime = Engine::Runtime::Current();
        if (!runtime || !runtime->IsMainThread())
            return static_cast<T*>(published.load());
        if (ComponentBase::applicationQuitting())
            return registered.Get();
        if (!registered) {
            published = nullptr;
            auto found = Engine::CurrentWorld().template FindObjectsOfType<T>(true);
            if (!found.empty()) {
                SetInstance(found.front());
            } else {
                auto* object = Engine::GameObject::Create("");
                T* created = object->template AddComponent<T>();
                object->SetName(std::string(created->TypeName()));
                SetInstance(created);
            }
        }
        return registered.Get();
    }

    // Registers value. The registered instance again is no change; any other
    // live instance makes value's whole object go and raises std::logic_error.
    static void SetInstance(T* value) {
        if (registered.Get() == value)
            return;
        if (T* current = registered.Get()) {
            std::string currentName = current->gameObject() ? current->gameObject()->name() : std::string();
            std::string newName = value && value->gameObject() ? value->gameObject()->name() : std::string();
            if (value)
                Engine::GameObject::Destroy(value->gameObject());
            throw std::logic_error(
                fmt::format("Two singletons ({0} - {1}) in the scene!", currentName, newName));
        }
        registered = value;
        published = value;
    }

    static bool IsRegistered(const AutoSingletonComponent* candidate) {
        return candidate && registered.Get() == candidate;
    }

protected:
    void Awake() override { SetInstance(static_cast<T*>(this)); }

    void OnDestroy() override {
        // Only the registered instance is forgotten: a rejected second one
        // going away must not unregister the first.
        if (IsRegistered(this)) {
            registered.Reset();
            published = nullptr;
        }
    }

private:
    static inline Engine::Ref<T> registered;
    // The same instance for other threads, which must not read the Ref.
    static inline std::atomic<AutoSingletonComponent*> published{nullptr};
};

} // namespace Nuvok::VirtualTour
