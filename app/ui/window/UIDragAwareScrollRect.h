#pragma once
// Tells when the user drags a scroll view, and whether it still glides after
// the drag, so that a list can hold back clicks or refreshes meanwhile. Put it
// on the scroll view's own object. Main thread only.
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UIEvent.h"

namespace Corvane::UI {

class UIDragAwareScrollRect final : public Engine::ComponentT<UIDragAwareScrollRect>,
                                    public Engine::UI::IBeginDragHandler,
                                    public Engine::UI::IEndDragHandler {
public:
    UIDragAwareScrollRect() = default;
    // A copy is not dragged and finds its own object's scroll view.
    UIDragAwareScrollRect(const UIDragAwareScrollRect& other) : ComponentT(other) {}
    std::string_view TypeName() const override { return "UIDragAwareScrollRect"; }

    bool IsDragged() const { return isDragged; }
    // A change raises DragStart (false to true) or DragEnd (true to false).
    void SetIsDragged(bool value);
    // The content still moves (dragged or gliding).
    bool IsScrolling();
    // Ends the gliding that follows a drag.
    void StopScrolling();
    // The scroll view on this object, found on first use; null when there is none.
    Engine::UI::ScrollRect* ScrollRect();

    Engine::UI::UIEvent<> DragStart;
    Engine::UI::UIEvent<> DragEnd;

    // A drag cut short by hiding the view ends here, not never.
    void OnDisable() override;
    void OnBeginDrag(Engine::UI::PointerEventData& eventData) override;
    void OnEndDrag(Engine::UI::PointerEventData& eventData) override;

private:
    bool isDragged = false;
    Engine::Ref<Engine::UI::ScrollRect> scrollRect;
};

} // namespace Corvane::UI
