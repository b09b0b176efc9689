#include "platform/framework/input/GlobalInputListener.h"

namespace Framework::Input {

void GlobalInputListener::RegisterWithInputSystem() {
    if (IsRegistered() || !isActiveAndEnabled())
        return;
    InputSystem* system = InputSystem::Current();
    if (!system)
        return;
    system->RegisterHandler(this);
    registeredWith = system;
    registeredLife = system->LifeToken();
}

void GlobalInputListener::UnregisterFromInputSystem() {
    if (IsRegistered())
        registeredWith->UnregisterHandler(this);
    registeredWith = nullptr;
    registeredLife.reset();
}

} // namespace Framework::Input
