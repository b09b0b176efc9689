#pragma once
// Tells when the user drags a slider, so that its owner can stop writing the
// slider's value while the user holds it (a playback position, a volume).
// Put it on the slider's own object: it receives the same begin and end drag
// events as the slider. Main thread only.
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UIEvent.h"

namespace Corvane::UI {

class UIDragAwareSlider final : public Engine::ComponentT<UIDragAwareSlider>,
                                public Engine::UI::IBeginDragHandler,
                                public Engine::UI::IEndDragHandler {
public:
    UIDragAwareSlider() = default;
    // A copy is not dragged and takes its own object's slider when it wakes.
    UIDragAwareSlider(const UIDragAwareSlider& other) : ComponentT(other) {}
    std::string_view TypeName() const override { return "UIDragAwareSlider"; }

    bool IsDragged() const { return isDragged; }
    // A change raises DragStart (false to true) or DragEnd (true to false).
    void SetIsDragged(bool value);

    // The slider on this object, taken when it wakes (or on first use when it
    // was added after this component).
    Engine::UI::Slider* Slider() const;
    void SetSlider(Engine::UI::Slider* value) { slider = value; }

    Engine::UI::UIEvent<> DragStart;
    Engine::UI::UIEvent<> DragEnd;

    void Awake() override;
    // A drag cut short by hiding the slider ends here, or IsDragged would
    // stay true and its owner would never write the value again.
    void OnDisable() override;
    void OnBeginDrag(Engine::UI::PointerEventData& eventData) override;
    void OnEndDrag(Engine::UI::PointerEventData& eventData) override;
    void RemapReferences(const Engine::InstantiateMap& map) override { slider = map.Map(slider.Get()); }

private:
    bool isDragged = false;
    mutable Engine::Ref<Engine::UI::Slider> slider;
};

} // namespace Corvane::UI
