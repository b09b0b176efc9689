#pragma once
// Base of the controls a user works with (Button, Toggle, Slider, InputField).
// A control reacts only while IsInteractable(): its own interactable flag is
// set and every CanvasGroup above it is interactable. Pressing it selects it
// in the event system. The selection state (normal, highlighted, pressed,
// selected, disabled) is kept for the code and tests that read it.
// Threads: main thread only; a component its GameObject owns.
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/EventHandlers.h"

namespace Engine::UI {

class Graphic;
class Image;

class Selectable : public ComponentT<Selectable>,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
public:
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };

    Selectable() = default;
    // A copy keeps the settings; pointer and selection state start afresh.
    Selectable(const Selectable& other)
        : ComponentT(other), isInteractableFlag(other.isInteractableFlag), target(other.target) {}
    std::string_view TypeName() const override { return "Selectable"; }

    bool interactable() const { return isInteractableFlag; }
    // Turning it off also gives up the selection.
    void SetInteractable(bool value);
    bool IsInteractable() const;
    bool IsActive() const { return isActiveAndEnabled(); }

    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* value);
    // The target graphic when it is an Image.
    Image* image() const;

    // Makes this the event system's selected object.
    void Select();
    bool IsHighlighted() const { return pointerInside; }
    bool IsPressed() const { return pointerDown; }
    bool hasSelection() const { return selected; }
    SelectionState currentSelectionState() const;

    void OnPointerDown(PointerEventData& eventData) override;
    void OnPointerUp(PointerEventData& eventData) override;
    void OnPointerEnter(PointerEventData& eventData) override;
    void OnPointerExit(PointerEventData& eventData) override;
    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;

    void OnDisable() override;

private:
    bool isInteractableFlag = true;
    Ref<Graphic> target;
    bool pointerInside = false;
    bool pointerDown = false;
    bool selected = false;
};

} // namespace Engine::UI
