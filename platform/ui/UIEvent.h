#pragma once
// The events of UI controls (onClick, onValueChanged ...): an Engine::Event
// that can be copied. A copy starts without handlers, because handlers that
// code subscribed belong to the object they were subscribed on, not to a copy
// made by GameObject::Instantiate.
// Threads: main thread only; the control that declares it owns it.
#include "platform/engine/base/Event.h"

namespace Engine::UI {

template <typename... Args> class UIEvent : public Engine::Event<Args...> {
public:
    UIEvent() = default;
    UIEvent(const UIEvent&) : Engine::Event<Args...>() {}
    UIEvent& operator=(const UIEvent&) { return *this; }
};

} // namespace Engine::UI
