#include "app/ui/window/UIScrollRectEventBubbling.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/ui/ExecuteEvents.h"

namespace Corvane::UI {

Engine::GameObject* UIScrollRectEventBubbling::BubbleTarget() const {
    return bubble ? gameObject()->parent() : nullptr;
}

Engine::UI::EventTrigger* UIScrollRectEventBubbling::Trigger() {
    if (!eventTrigger)
        eventTrigger = GetComponent<Engine::UI::EventTrigger>();
    return eventTrigger.Get();
}

void UIScrollRectEventBubbling::SetTriggerEnabled(bool value) {
    if (!disableEventTriggerWhileDragging)
        return;
    if (auto* trigger = Trigger())
        trigger->SetEnabled(value);
}

void UIScrollRectEventBubbling::OnScroll(Engine::UI::PointerEventData& eventData) {
    if (auto* target = BubbleTarget())
        Engine::UI::ExecuteEvents::ExecuteHierarchy(target, eventData, &Engine::UI::IScrollHandler::OnScroll);
}

void UIScrollRectEventBubbling::OnBeginDrag(Engine::UI::PointerEventData& eventData) {
    if (auto* target = BubbleTarget())
        Engine::UI::ExecuteEvents::ExecuteHierarchy(target, eventData,
                                                    &Engine::UI::IBeginDragHandler::OnBeginDrag);
    dragging = true;
    SetTriggerEnabled(false);
}

void UIScrollRectEventBubbling::OnDrag(Engine::UI::PointerEventData& eventData) {
    if (auto* target = BubbleTarget())
        Engine::UI::ExecuteEvents::ExecuteHierarchy(target, eventData, &Engine::UI::IDragHandler::OnDrag);
}

void UIScrollRectEventBubbling::OnEndDrag(Engine::UI::PointerEventData& eventData) {
    if (auto* target = BubbleTarget())
        Engine::UI::ExecuteEvents::ExecuteHierarchy(target, eventData,
                                                    &Engine::UI::IEndDragHandler::OnEndDrag);
    dragging = false;
    SetTriggerEnabled(true);
}

void UIScrollRectEventBubbling::OnDisable() {
    if (!dragging || !disableEventTriggerWhileDragging)
        return;
    dragging = false;
    SetTriggerEnabled(true);
}

} // namespace Corvane::UI
