/*
 * Switches a component on and off and ties its routines to that state. SetEnabled and GameObject's
 * activation passes share the flags awoken and enabledCalled, so Awake runs once and OnEnable and
 * OnDisable alternate whichever side triggers them. The world is told of a change before the hook
 * runs.
 */
#include "platform/engine/scene/Component.h"

#include "platform/engine/base/Debug.h"

#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/engine/scene/World.h"
#include "platform/engine/tasks/Routine.h"

namespace Engine {

void detail::RunHook(Component* component, void (Component::*hook)()) {
    try {
        (component->*hook)();
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
}

// Owner, hook flags, list slots and routine token keep their defaults, so a clone starts
// unattached and not yet awoken.
Component::Component(const Component& other) : Object(other), isEnabled(other.isEnabled) {}

Component::~Component() {
    if (routineToken)
        routineToken->Cancel();
    if (listedIn)
        listedIn->Unlist(this);
}

Transform* Component::transform() const {
    return owner ? owner->transform() : nullptr;
}

const std::string& Component::name() const {
    static const std::string empty;
    return owner ? owner->name() : empty;
}

bool Component::isActiveAndEnabled() const {
    return isEnabled && !destroyed && owner && owner->activeInHierarchy();
}

void Component::SetEnabled(bool value) {
    if (value == isEnabled || destroyed)
        return;
    // Kept even while the object is inactive; ActivateHierarchy reads it when the object comes on.
    isEnabled = value;
    if (!owner || !owner->activeInHierarchy())
        return;
    auto& world = CurrentWorld();
    if (value) {
        if (!awoken) {
            awoken = true;
            detail::RunHook(this, &Component::Awake);
        }
        // Awake may have disabled this component again, or toggled it so that OnEnable already
        // ran.
        if (isEnabled && !enabledCalled) {
            enabledCalled = true;
            world.OnComponentEnabled(this);
            detail::RunHook(this, &Component::OnEnable);
        }
    } else if (enabledCalled) {
        enabledCalled = false;
        world.OnComponentDisabled(this);
        StopAllRoutines();
        detail::RunHook(this, &Component::OnDisable);
    }
}

void Component::StartRoutine(Routine routine) {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning(std::string("Routine couldn't be started because ") + std::string(TypeName()) +
                          " is inactive.");
        return;
    }
    if (!routineToken)
        routineToken = std::make_shared<CancelToken>();
    routine.Start(routineToken);
}

void Component::StopAllRoutines() {
    if (routineToken) {
        routineToken->Cancel();
        // A cancelled token is dropped, so the next StartRoutine makes a fresh one.
        routineToken.reset();
    }
}

} // namespace Engine
