#pragma once
// Base of components that hear every input event whatever the pointers focus
// (the select-state tracker, the snap turn). It registers itself with
// InputSystem::Current() as a global listener while enabled: when enabled and
// again when it starts (the input system may appear after the component was
// enabled), and unregisters when disabled or destroyed.
//
// Derive as: class Foo : public Engine::ComponentT<Foo, GlobalInputListener>,
// public IInputHandler { ... }. A subclass that overrides OnEnable, Start,
// OnDisable or OnDestroy calls the base version.
// Threads: main thread only; a component its GameObject owns.
#include <memory>

#include "platform/engine/scene/Component.h"
#include "platform/framework/input/InputSystem.h"

namespace Framework::Input {

class GlobalInputListener : public Engine::Component {
public:
    GlobalInputListener() = default;
    GlobalInputListener(const GlobalInputListener& other) : Engine::Component(other) {}
    std::string_view TypeName() const override { return "GlobalInputListener"; }

    void OnEnable() override { RegisterWithInputSystem(); }
    void Start() override { RegisterWithInputSystem(); }
    void OnDisable() override { UnregisterFromInputSystem(); }
    void OnDestroy() override { UnregisterFromInputSystem(); }

    bool IsRegistered() const { return static_cast<bool>(registeredWith); }

protected:
    void RegisterWithInputSystem();
    void UnregisterFromInputSystem();

private:
    Engine::WeakPtr<InputSystem> registeredWith;
};

} // namespace Framework::Input
