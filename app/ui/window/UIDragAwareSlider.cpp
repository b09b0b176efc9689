#include "app/ui/window/UIDragAwareSlider.h"

namespace Corvane::UI {

void UIDragAwareSlider::SetIsDragged(bool value) {
    if (value == isDragged)
        return;
    isDragged = value;
    if (isDragged)
        DragStart.Invoke();
    else
        DragEnd.Invoke();
}

Engine::UI::Slider* UIDragAwareSlider::Slider() const {
    if (!slider)
        slider = GetComponent<Engine::UI::Slider>();
    return slider.Get();
}

void UIDragAwareSlider::Awake() {
    slider = GetComponent<Engine::UI::Slider>();
}

void UIDragAwareSlider::OnDisable() {
    SetIsDragged(false);
}

void UIDragAwareSlider::OnBeginDrag(Engine::UI::PointerEventData&) {
    SetIsDragged(true);
}

void UIDragAwareSlider::OnEndDrag(Engine::UI::PointerEventData&) {
    SetIsDragged(false);
}

} // namespace Corvane::UI
