#include "platform/ui/NamedHandlers.h"

#include <exception>

#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"

namespace Engine::UI {

bool NamedHandlers::HasHandler(std::string_view methodName) const {
    for (const auto& entry : handlers)
        if (entry.first == methodName)
            return true;
    return false;
}

int NamedHandlers::InvokeHandlers(std::string_view methodName, const std::any& argument) {
    // A handler may expose more handlers; those wait for the next message.
    auto snapshot = handlers;
    int ran = 0;
    for (auto& entry : snapshot) {
        if (entry.first != methodName)
            continue;
        ++ran;
        try {
            entry.second(*this, argument);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
    return ran;
}

int SendMessage(GameObject* target, std::string_view methodName, const std::any& argument,
                SendMessageOptions options) {
    int ran = 0;
    if (target && !target->IsDestroyed() && target->activeInHierarchy()) {
        // Handlers may destroy components (even at once); hold checked handles.
        std::vector<Ref<Component>> receivers;
        for (auto* component : target->GetComponents<Component>())
            if (dynamic_cast<NamedHandlers*>(component))
                receivers.emplace_back(component);
        for (auto& receiver : receivers) {
            auto* handlers = dynamic_cast<NamedHandlers*>(receiver.Get());
            if (!handlers || !handlers->HasHandler(methodName))
                continue;
            ran += handlers->InvokeHandlers(methodName, argument);
        }
    }
    if (ran == 0 && options == SendMessageOptions::RequireReceiver)
        Debug::LogError("SendMessage " + std::string(methodName) + " has no receiver!");
    return ran;
}

} // namespace Engine::UI
