#pragma once
// Base of a component that must exist even when no scene placed it (the
// main-thread Dispatcher). Instance finds the one in the loaded scenes or
// creates an object for it; nothing is created once the application quits.
//
// Main thread: Instance may search and create. Other threads never call it
// (while a runtime runs a debug build aborts, naming T; a release build
// answers null): they use an entry the singleton makes safe for them (the
// Dispatcher's static Post), or hold WeakInstance() and post back through it.
#include <mutex>
#include <stdexcept>
#include <string>

#include <fmt/format.h>

#include "app/core/ComponentBase.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/scene/World.h"
#include "platform/engine/tasks/MainThread.h"
#include "platform/engine/tasks/WeakPtr.h"

namespace Nuvok::VirtualTour {

template <typename T> class AutoSingletonComponent : public Engine::ComponentT<T, ComponentBase> {
public:
    static T* Instance() {
        ENGINE_CHECK_MAIN_THREAD_OF(T);
        if (!Engine::Runtime::Current())
            return static_cast<T*>(WeakInstance().Get());
        if (!Engine::IsMainThread())
            return nullptr;
        if (ComponentBase::applicationQuitting())
            return registered.Get();
        if (!registered) {
            Publish(nullptr);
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
        Publish(value);
    }

    // Any thread: the registered instance as a handle that reads as gone once
    // the instance's destruction began.
    static Engine::WeakPtr<AutoSingletonComponent> WeakInstance() {
        std::lock_guard lock(publishedMutex);
        return published;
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
            Publish(nullptr);
        }
    }

private:
    static void Publish(AutoSingletonComponent* value) {
        auto weak = value ? value->weakFactory.GetWeakPtr() : Engine::WeakPtr<AutoSingletonComponent>();
        std::lock_guard lock(publishedMutex);
        published = std::move(weak);
    }

    static inline Engine::Ref<T> registered;
    // The same instance for other threads, which must not read the Ref.
    static inline std::mutex publishedMutex;
    static inline Engine::WeakPtr<AutoSingletonComponent> published;
    // Last: a registered instance freed without its destruction hook (never
    // woken) reads as gone to other threads before its members go.
    Engine::WeakPtrFactory<AutoSingletonComponent> weakFactory{this};
};

} // namespace Nuvok::VirtualTour
