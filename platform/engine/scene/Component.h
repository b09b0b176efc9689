#pragma once
// Base of every scene component. The hooks run on the main thread in the
// engine's order: Awake (once, when the object is first active), OnEnable,
// Start (once, before the first Update), Update, LateUpdate, OnDisable,
// OnDestroy. Only active-and-enabled components get Update and LateUpdate.
//
// Components are owned by their GameObject; main thread only. Derive from
// ComponentT<Derived> to get cloning (Instantiate) and a declared type name
// for log messages.
//
// Per-frame work is opt-in: a component whose class does not override Update
// (or LateUpdate) is dropped from that pass after its first frame, so only
// components that ask for per-frame work cost anything per frame.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/Routine.h"

namespace Engine {

class GameObject;
class Transform;
class Component;
class World;

// During Instantiate: maps objects and components of the template hierarchy to
// their copies. Anything outside the copied hierarchy maps to itself.
class InstantiateMap {
public:
    virtual ~InstantiateMap() = default;
    virtual GameObject* MapObject(GameObject* original) const = 0;
    virtual Component* MapComponent(Component* original) const = 0;
    GameObject* Map(GameObject* original) const { return MapObject(original); }
    template <typename T> T* Map(T* original) const {
        if constexpr (std::is_base_of_v<GameObject, T>)
            return static_cast<T*>(MapObject(original));
        else
            return dynamic_cast<T*>(MapComponent(original));
    }
};

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override;

    // The name this component declares for messages ("UIDock requires ...").
    virtual std::string_view TypeName() const { return "Component"; }
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

    GameObject* gameObject() const { return owner; }
    Transform* transform() const;
    const std::string& name() const;

    bool enabled() const { return isEnabled; }
    void SetEnabled(bool value);
    bool isActiveAndEnabled() const;

    // Starts a routine owned by this component: it runs at once to its first
    // suspension and ends when the component is disabled or destroyed.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

    template <typename T> T* GetComponent() const;
    template <typename T> std::vector<T*> GetComponents() const;
    template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T> T* GetComponentInParent(bool includeInactive = false) const;

    // Lifecycle hooks.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions note that the class asked for no per-frame work.
    virtual void Update() { overridesUpdate = false; }
    virtual void LateUpdate() { overridesLateUpdate = false; }
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    // The application window gained (true) or lost (false) the user's focus:
    // a headset's system menu or another application in front.
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnApplicationQuit() {}
    // After Instantiate copied this component (before any hook of the copy
    // runs): re-point fields that name objects of the template's own
    // hierarchy at their copies, e.g. label = map.Map(label).
    virtual void RemapReferences(const InstantiateMap& /*map*/) {}

private:
    friend class GameObject;
    friend class World;
    GameObject* owner = nullptr;
    bool isEnabled = true;
    bool awoken = false;
    bool started = false;
    bool enabledCalled = false; // OnEnable ran and OnDisable has not
    bool destroyed = false;
    bool overridesUpdate = true;     // until the base Update ran
    bool overridesLateUpdate = true; // until the base LateUpdate ran
    // Positions in the world's lists (kNotListed when not in one): the lists
    // hold plain pointers, so the passes touch no reference count, and a
    // component leaving memory clears its own entries.
    static constexpr std::uint32_t kNotListed = 0xffffffffu;
    std::uint32_t activeSlot = kNotListed;
    std::uint32_t updateSlot = kNotListed;
    std::uint32_t lateUpdateSlot = kNotListed;
    World* listedIn = nullptr;
    CancelTokenPtr routineToken;
};

namespace detail {
// Runs one lifecycle hook; an exception is logged and the caller goes on, as
// the engine does, so one failing component cannot stop a scene from loading.
void RunHook(Component* component, void (Component::*hook)());
} // namespace detail

template <typename Derived, typename Base = Component> class ComponentT : public Base {
public:
    using Base::Base;
    std::unique_ptr<Component> Clone() const override {
        if constexpr (std::is_copy_constructible_v<Derived>)
            return std::make_unique<Derived>(static_cast<const Derived&>(*this));
        else
            return nullptr;
    }
};

} // namespace Engine

// The member templates of Component above are defined with GameObject, so
// every user of Component gets them.
#include "platform/engine/scene/GameObject.h"
