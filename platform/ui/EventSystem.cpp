#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/ui/ExecuteEvents.h"
#include "platform/ui/GraphicRaycaster.h"

namespace Engine::UI {
namespace {

std::vector<Ref<EventSystem>>& EnabledSystems() {
    static std::vector<Ref<EventSystem>> systems;
    return systems;
}

void Forget(EventSystem* system) {
    std::erase_if(EnabledSystems(), [system](const Ref<EventSystem>& r) { return !r || r.Get() == system; });
}

} // namespace

GameObject* BaseEventData::selectedObject() const {
    EventSystem* es = system ? system : EventSystem::current();
    return es ? es->currentSelectedGameObject() : nullptr;
}

EventSystem* BaseInputModule::eventSystem() const {
    if (auto* es = GetComponent<EventSystem>())
        return es;
    return EventSystem::current();
}

EventSystem* EventSystem::current() {
    auto& list = EnabledSystems();
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        if (EventSystem* es = it->Get(); es && es->isActiveAndEnabled())
            return es;
    return nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (selecting) {
        Debug::LogError("Attempting to select " + (object ? object->name() : std::string("null")) +
                        " while already selecting an object.");
        return;
    }
    if (object == selected.Get())
        return;
    selecting = true;
    BaseEventData data(this);
    data.currentInputModule = currentInputModule();
    GameObject* old = selected.Get();
    ExecuteEvents::Execute(old, data, &IDeselectHandler::OnDeselect);
    selected = object;
    data.Reset();
    ExecuteEvents::Execute(object, data, &ISelectHandler::OnSelect);
    selecting = false;
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto* module = currentInputModule();
    return module && module->IsPointerOverGameObject(pointerId);
}

BaseInputModule* EventSystem::currentInputModule() const {
    for (auto* m : GetComponents<BaseInputModule>())
        if (m->isActiveAndEnabled())
            return m;
    return nullptr;
}

void EventSystem::RaycastAll(const Ray& ray, std::vector<RaycastResult>& results) {
    GraphicRaycaster::RaycastAll(ray, results);
}

void EventSystem::OnEnable() {
    Forget(this);
    EnabledSystems().push_back(this);
}

void EventSystem::OnDisable() {
    Forget(this);
}
void EventSystem::OnDestroy() {
    Forget(this);
}

void EventSystem::Start() {
    if (firstSelected && !selected)
        SetSelectedGameObject(firstSelected.Get());
}

void EventSystem::Update() {
    if (current() != this)
        return; // only the current event system runs its module
    if (auto* module = currentInputModule())
        module->Process();
}

} // namespace Engine::UI
