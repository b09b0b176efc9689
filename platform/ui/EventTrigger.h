#pragma once
// Forwards the UI events that reach its object to per-kind events that code
// subscribes to (hover and click reactions set up without a component of
// their own). Like the engine's, it handles every kind of event, so an object
// with an EventTrigger catches drags and scrolls that would otherwise reach a
// scroll view above it; disable the trigger to let them pass.
// Threads: main thread only; a component its GameObject owns.
#include <map>

#include "platform/ui/EventHandlers.h"
#include "platform/ui/UIEvent.h"

namespace Engine::UI {

enum class EventTriggerType {
    PointerEnter,
    PointerExit,
    PointerDown,
    PointerUp,
    PointerClick,
    InitializePotentialDrag,
    BeginDrag,
    Drag,
    EndDrag,
    Scroll,
    Select,
    Deselect
};

class EventTrigger : public ComponentT<EventTrigger>,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler,
                     public IInitializePotentialDragHandler,
                     public IBeginDragHandler,
                     public IDragHandler,
                     public IEndDragHandler,
                     public IScrollHandler,
                     public ISelectHandler,
                     public IDeselectHandler {
public:
    std::string_view TypeName() const override { return "EventTrigger"; }

    // The event of one kind, made on first use.
    UIEvent<BaseEventData&>& Trigger(EventTriggerType type) { return entries[type]; }

    void OnPointerEnter(PointerEventData& e) override { Raise(EventTriggerType::PointerEnter, e); }
    void OnPointerExit(PointerEventData& e) override { Raise(EventTriggerType::PointerExit, e); }
    void OnPointerDown(PointerEventData& e) override { Raise(EventTriggerType::PointerDown, e); }
    void OnPointerUp(PointerEventData& e) override { Raise(EventTriggerType::PointerUp, e); }
    void OnPointerClick(PointerEventData& e) override { Raise(EventTriggerType::PointerClick, e); }
    void OnInitializePotentialDrag(PointerEventData& e) override {
        Raise(EventTriggerType::InitializePotentialDrag, e);
    }
    void OnBeginDrag(PointerEventData& e) override { Raise(EventTriggerType::BeginDrag, e); }
    void OnDrag(PointerEventData& e) override { Raise(EventTriggerType::Drag, e); }
    void OnEndDrag(PointerEventData& e) override { Raise(EventTriggerType::EndDrag, e); }
    void OnScroll(PointerEventData& e) override { Raise(EventTriggerType::Scroll, e); }
    void OnSelect(BaseEventData& e) override { Raise(EventTriggerType::Select, e); }
    void OnDeselect(BaseEventData& e) override { Raise(EventTriggerType::Deselect, e); }

private:
    void Raise(EventTriggerType type, BaseEventData& e) {
        auto it = entries.find(type);
        if (it != entries.end())
            it->second.Invoke(e);
    }
    std::map<EventTriggerType, UIEvent<BaseEventData&>> entries;
};

} // namespace Engine::UI
