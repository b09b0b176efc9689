#pragma once
// Base of the scene components that exist once (dialogs, keyboard, screens,
// the room client, the conference ...), found by other code through Instance.
//
// Instance searches the loaded scenes at most once until an instance
// registers; a component that wakes while another is registered destroys
// itself (its object stays). Callers must cope with a null Instance: the
// singletons of content scenes are gone while their scene is not loaded.
//
// Subclasses that override Awake or OnDestroy call this base's version.
// Main thread only.
#include <string_view>

#include <fmt/format.h>

#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/scene/World.h"

namespace Nuvok::VirtualTour {

template <typename T> class SingletonComponent : public Engine::ComponentT<T> {
public:
    static T* Instance() {
        if (!instance && searchForInstance && Engine::Runtime::Current()) {
            searchForInstance = false;
            auto found = Engine::CurrentWorld().template FindObjectsOfType<T>(false);
            if (found.size() == 1)
                instance = found.front();
            else if (found.size() > 1)
                Engine::Debug::LogError(fmt::format("Expected exactly 1 {0} but found {1}.",
                                                    found.front()->TypeName(), found.size()));
        }
        return instance.Get();
    }

    // An instance is registered and has not been destroyed.
    static bool IsInitialized() { return static_cast<bool>(instance); }
    static bool ConfirmInitialized() {
        (void)Instance();
        return IsInitialized();
    }
    static void AssertIsInitialized() {}

    // Tests only: forgets the registration and allows a new search, as at start.
    static void ResetForTests() {
        instance.Reset();
        searchForInstance = true;
    }

protected:
    void Awake() override {
        T* self = static_cast<T*>(this);
        if (instance && instance.Get() != self) {
            Engine::GameObject::Destroy(this);
            Engine::Debug::LogError(fmt::format("Trying to instantiate a second instance of singleton class "
                                                "{0}. Additional Instance was destroyed",
                                                this->TypeName()));
        } else if (!instance) {
            instance = self;
            searchForInstance = false;
        }
    }

    void OnDestroy() override {
        if (instance && instance.Get() == static_cast<T*>(this)) {
            instance.Reset();
            searchForInstance = true;
        }
    }

private:
    static inline Engine::Ref<T> instance;
    static inline bool searchForInstance = true;
};

} // namespace Nuvok::VirtualTour
