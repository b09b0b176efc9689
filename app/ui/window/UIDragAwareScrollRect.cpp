#include "app/ui/window/UIDragAwareScrollRect.h"

namespace Corvane::UI {

void UIDragAwareScrollRect::SetIsDragged(bool value) {
    if (value == isDragged)
        return;
    isDragged = value;
    if (isDragged)
        DragStart.Invoke();
    else
        DragEnd.Invoke();
}

Engine::UI::ScrollRect* UIDragAwareScrollRect::ScrollRect() {
    if (!scrollRect)
        scrollRect = GetComponent<Engine::UI::ScrollRect>();
    return scrollRect.Get();
}

bool UIDragAwareScrollRect::IsScrolling() {
    auto* view = ScrollRect();
    return view && view->velocity().Magnitude() > 0.0f;
}

void UIDragAwareScrollRect::StopScrolling() {
    if (auto* view = ScrollRect())
        view->SetVelocity(Engine::Vector2::zero);
}

void UIDragAwareScrollRect::OnDisable() {
    SetIsDragged(false);
}

void UIDragAwareScrollRect::OnBeginDrag(Engine::UI::PointerEventData&) {
    SetIsDragged(true);
}

void UIDragAwareScrollRect::OnEndDrag(Engine::UI::PointerEventData&) {
    SetIsDragged(false);
}

} // namespace Corvane::UI
