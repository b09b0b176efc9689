#pragma once
// Pages a horizontal scroll view of cards (the reserved-tours list) with a
// left and a right page button and the thumbstick. A page button held down
// moves a page at once and another every pressThreshold seconds; the view
// eases toward the target page a tenth of the way each frame. The buttons
// show only where there is something to page to.
//
// It takes thumbstick events of scrollInputAction only while a pointer
// focuses the list (the input system delivers to the focused object and its
// parents), and uses them, so the snap turn leaves them alone whichever of the
// two registered first; a push with the ray elsewhere is left to the snap
// turn. Main thread only.
#include <string_view>

#include "platform/engine/base/Event.h"
#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/framework/input/InputAction.h"
#include "platform/framework/input/InputHandlers.h"
#include "platform/ui/ScrollRect.h"

namespace Nuvok::VirtualTour {

class UICarouselBehavior final : public Engine::ComponentT<UICarouselBehavior>,
                                 public Framework::Input::IInputChangedHandler<Engine::Vector2> {
public:
    UICarouselBehavior() = default;
    // A copy keeps the settings; it listens to its own scroll view once it starts.
    UICarouselBehavior(const UICarouselBehavior& other);
    std::string_view TypeName() const override { return "UICarouselBehavior"; }

    Engine::Ref<Engine::UI::ScrollRect> scrollRect;
    Engine::Ref<Engine::GameObject> leftButton;
    Engine::Ref<Engine::GameObject> rightButton;
    float tourCount = 0.0f;
    // The thumbstick's two-axis action; unset, no event matches it.
    Framework::Input::InputAction scrollInputAction;
    int elementsPerPage = 4;
    bool rightPressed = false;
    bool leftPressed = false;
    float pressTimer = 0.0f;
    float pressThreshold = 0.1f;
    // The position the view eases toward; a page past an end lies outside 0 to 1.
    float scrollPos = 0.0f;
    bool buttonScrolling = false;

    // Starts the view over at its left end for count cards.
    void SetTourCount(float count);
    // Shows the page buttons that make sense at a horizontal position.
    void SetButtons(float position);
    void MoveRight();
    void MoveLeft();
    void RightPointerDown();
    void RightPointerUp();
    void LeftPointerDown();
    void LeftPointerUp();
    // Jumps to a horizontal position without easing.
    void move2ScrollPos(float position);
    static bool MyApproximately(float a, float b, float c);

    void OnInputChanged(Framework::Input::InputEventDataOf<Engine::Vector2>& eventData) override;

    void Start() override;
    void Update() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    // One page of the view as a share of its width; 0 without cards.
    float PageStep() const;
    void ShowButton(const Engine::Ref<Engine::GameObject>& button, bool visible);
    // Sets a new target page away from the current position.
    void MoveBy(float pages);

    Engine::Connection scrollChanged;
};

} // namespace Nuvok::VirtualTour
