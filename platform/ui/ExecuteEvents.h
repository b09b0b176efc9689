#pragma once
// Delivery of UI events to handler components.
//
// Execute(target, data, &IHandler::OnX) gives the event to every active and
// enabled component of target that implements IHandler, in component order.
// ExecuteHierarchy walks up from root to the nearest object that has such a
// component and executes there only; it returns that object (or null).
// GetEventHandler finds that object without executing. A handler that throws
// is logged and the others still run; a handler destroyed by an earlier one in
// the same delivery is skipped.
// Threads: main thread only; the targets are components owned by their GameObjects.
#include <exception>
#include <vector>

#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/EventHandlers.h"

namespace Engine::UI::ExecuteEvents {

template <typename H> bool CanHandleEvent(const GameObject* go) {
    if (!go)
        return false;
    for (auto* c : go->GetComponents<Component>())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c))
            return true;
    return false;
}

template <typename H> GameObject* GetEventHandler(GameObject* root) {
    for (GameObject* go = root; go; go = go->parent())
        if (CanHandleEvent<H>(go))
            return go;
    return nullptr;
}

template <typename H, typename D, typename E> bool Execute(GameObject* target, E& data, void (H::*fn)(D&)) {
    if (!target)
        return false;
    std::vector<Ref<Component>> handlers;
    for (auto* c : target->GetComponents<Component>())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c))
            handlers.emplace_back(c);
    for (auto& ref : handlers) {
        Component* c = ref.Get();
        if (!c || !c->isActiveAndEnabled())
            continue;
        try {
            (dynamic_cast<H*>(c)->*fn)(data);
        } catch (const std::exception& e) {
            Debug::LogException(e);
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
    return !handlers.empty();
}

template <typename H, typename D, typename E>
GameObject* ExecuteHierarchy(GameObject* root, E& data, void (H::*fn)(D&)) {
    GameObject* target = GetEventHandler<H>(root);
    if (target)
        Execute(target, data, fn);
    return target;
}

} // namespace Engine::UI::ExecuteEvents
