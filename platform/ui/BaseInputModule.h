#pragma once
// Base of the input modules that turn pointers into UI events. The event
// system runs Process() of the first enabled module on its own object once a
// frame, in its Update.
// Threads: main thread only; a component its GameObject owns.
#include "platform/engine/scene/Component.h"

namespace Engine::UI {

class EventSystem;

class BaseInputModule : public Component {
public:
    std::string_view TypeName() const override { return "BaseInputModule"; }

    virtual void Process() = 0;
    // Whether the pointer rests on a UI object; pointerId -1 asks about any pointer.
    virtual bool IsPointerOverGameObject(int pointerId) const = 0;

    // The event system on the module's object, else EventSystem::current().
    EventSystem* eventSystem() const;
};

} // namespace Engine::UI
