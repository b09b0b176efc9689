#include "platform/framework/input/GlobalInputListener.h"

namespace Framework::Input {

void GlobalInputListener::RegisterWithInputSystem() {
    if (IsRegistered() || !isActiveAndEnabled())
        return;
    InputSystem* system = InputSystem::Current();
    if (!system)
        return;
    system->RegisterHandler(this);
    registeredWith = system->GetWeakPtr();
}

void GlobalInputListener::UnregisterFromInputSystem() {
    if (IsRegistered())
        registeredWith->UnregisterHandler(this);
    registeredWith.Reset();
}

} // namespace Framework::Input
