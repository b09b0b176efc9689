#pragma once
// For an element inside a scroll view that handles drags or scrolls itself
// (a card with hover reactions, a nested list): passes scroll and drag events
// on to the nearest handler above it, so that the enclosing scroll view still
// scrolls when the user drags across the element. While a drag lasts, the
// element's event trigger can be switched off, so that the element does not
// light up or take a click on the way. Main thread only.
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/EventTrigger.h"

namespace Corvane::UI {

class UIScrollRectEventBubbling final : public Engine::ComponentT<UIScrollRectEventBubbling>,
                                        public Engine::UI::IScrollHandler,
                                        public Engine::UI::IBeginDragHandler,
                                        public Engine::UI::IDragHandler,
                                        public Engine::UI::IEndDragHandler {
public:
    UIScrollRectEventBubbling() = default;
    // A copy keeps the settings, not a drag.
    UIScrollRectEventBubbling(const UIScrollRectEventBubbling& other)
        : ComponentT(other), bubble(other.bubble),
          disableEventTriggerWhileDragging(other.disableEventTriggerWhileDragging) {}
    std::string_view TypeName() const override { return "UIScrollRectEventBubbling"; }

    bool bubble = true;
    bool disableEventTriggerWhileDragging = true;

    bool IsDragging() const { return dragging; }

    void OnScroll(Engine::UI::PointerEventData& eventData) override;
    void OnBeginDrag(Engine::UI::PointerEventData& eventData) override;
    void OnDrag(Engine::UI::PointerEventData& eventData) override;
    void OnEndDrag(Engine::UI::PointerEventData& eventData) override;
    void OnDisable() override;

private:
    // The parent's hierarchy, when events go on up; null otherwise.
    Engine::GameObject* BubbleTarget() const;
    Engine::UI::EventTrigger* Trigger();
    void SetTriggerEnabled(bool value);

    bool dragging = false;
    Engine::Ref<Engine::UI::EventTrigger> eventTrigger;
};

} // namespace Corvane::UI
