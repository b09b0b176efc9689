#include "platform/ui/Selectable.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"

namespace Engine::UI {

void Selectable::SetInteractable(bool value) {
    if (isInteractableFlag == value)
        return;
    isInteractableFlag = value;
    if (!value)
        if (EventSystem* es = EventSystem::current(); es && es->currentSelectedGameObject() == gameObject())
            es->SetSelectedGameObject(nullptr);
}

bool Selectable::IsInteractable() const {
    return isInteractableFlag && CanvasGroup::AllowsInteraction(gameObject());
}

Graphic* Selectable::targetGraphic() const {
    return target.Get();
}
void Selectable::SetTargetGraphic(Graphic* value) {
    target = value;
}

Image* Selectable::image() const {
    return dynamic_cast<Image*>(target.Get());
}

void Selectable::Select() {
    EventSystem* es = EventSystem::current();
    if (!es || es->alreadySelecting())
        return;
    es->SetSelectedGameObject(gameObject());
}

Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable())
        return SelectionState::Disabled;
    if (pointerDown)
        return SelectionState::Pressed;
    if (selected)
        return SelectionState::Selected;
    if (pointerInside)
        return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::OnPointerDown(PointerEventData& eventData) {
    if (eventData.button != InputButton::Left)
        return;
    if (IsInteractable())
        Select();
    pointerDown = true;
}

void Selectable::OnPointerUp(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left)
        pointerDown = false;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside = true;
}
void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside = false;
}
void Selectable::OnSelect(BaseEventData&) {
    selected = true;
}
void Selectable::OnDeselect(BaseEventData&) {
    selected = false;
}

void Selectable::OnDisable() {
    pointerInside = false;
    pointerDown = false;
    selected = false;
}

} // namespace Engine::UI
