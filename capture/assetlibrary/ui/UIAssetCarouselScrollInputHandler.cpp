/*
 * Moves the row in normalized positions, from 0 at the left end to 1 at the right. An arrow click
 * does not move it directly: PageBy records start, target and time, and Update carries the glide
 * forward frame by frame. The thumbstick sets the position at once in OnInputChanged. Update also
 * refreshes the arrows, after the glide step, so that they match the position just set.
 */
#include "capture/assetlibrary/ui/UIAssetCarouselScrollInputHandler.h"

#include "platform/engine/runtime/Runtime.h"
#include "platform/ui/RectTransform.h"

namespace Corvane::AssetLibrary::UI {

bool UIAssetCarouselScrollInputHandler::HasHorizontalRange() const {
    auto* view = scrollRect.Get();
    if (!view || !view->horizontal() || !view->content())
        return false;
    // A scroll view without a viewport of its own is measured by its own rectangle.
    auto* viewport = view->viewport() ? view->viewport() : Engine::UI::RectTransform::Of(view->gameObject());
    return view->content()->rect().width > viewport->rect().width;
}

void UIAssetCarouselScrollInputHandler::PageBy(float direction) {
    auto* view = scrollRect.Get();
    if (!view || !view->content())
        return;
    auto children = view->content()->gameObject()->childCount();
    // Without children there is no page to move by.
    if (children == 0)
        return;
    // Starting from the present position lets a click during a glide begin a new one without a
    // jump.
    startNormalizedPosition = view->normalizedPosition();
    // The direction is a sign, and the step is a share of the normalized range. With 4 visible of
    // 20 children the step is 0.2, so 0.5 goes to 0.7 and 0.9 is clamped to 1. Dividing integers
    // would give 0.
    float step = static_cast<float>(elementsVisible) / static_cast<float>(children);
    targetNormalizedPosition = {Engine::Mathf::Clamp01(startNormalizedPosition.x + direction * step),
                                startNormalizedPosition.y};
    lerpStartTime = Engine::Time::time();
    lerp = true;
}

void UIAssetCarouselScrollInputHandler::ScrollLeft_Click() {
    auto* view = scrollRect.Get();
    if (!view || view->horizontalNormalizedPosition() <= startEdge)
        return;
    PageBy(-1.0f);
}

void UIAssetCarouselScrollInputHandler::ScrollRight_Click() {
    auto* view = scrollRect.Get();
    if (!view || view->horizontalNormalizedPosition() >= endEdge)
        return;
    PageBy(1.0f);
}

void UIAssetCarouselScrollInputHandler::OnInputChanged(
    Framework::Input::InputEventDataOf<Engine::Vector2>& eventData) {
    // Events not taken here stay unused for other listeners.
    if (eventData.Used() || !(eventData.MixedRealityInputAction() == scrollInputAction))
        return;
    auto* view = scrollRect.Get();
    if (!view)
        return;
    const float frameTime = static_cast<float>(Engine::Time::deltaTime());
    // Scaled by the frame time to keep the speed independent of the frame rate: a deflection of
    // 0.5 over 0.02 seconds moves the row by 0.01.
    view->SetHorizontalNormalizedPosition(
        Engine::Mathf::Clamp01(view->horizontalNormalizedPosition() + eventData.InputData.x * frameTime));
    view->StopMovement();
    eventData.Use();
}

void UIAssetCarouselScrollInputHandler::Update() {
    auto* view = scrollRect.Get();
    if (!view)
        return;
    if (lerp) {
        // May pass 1 on a late frame: 0.3 seconds give 1.2. The clamp below then lands on the
        // target, and the unclamped value ends the glide.
        float f = static_cast<float>((Engine::Time::time() - lerpStartTime) / lerpDuration);
        Engine::Vector3 from{startNormalizedPosition.x, startNormalizedPosition.y, 0.0f};
        Engine::Vector3 to{targetNormalizedPosition.x, targetNormalizedPosition.y, 0.0f};
        Engine::Vector3 at = Engine::Vector3::Slerp(from, to, Engine::Mathf::Clamp01(f));
        view->SetNormalizedPosition({at.x, at.y});
        if (f >= 1.0f) {
            lerp = false;
            // Speed left over would carry the row past its target and make an item's Click take
            // the next click for a stop.
            view->StopMovement();
        }
    }
    bool range = HasHorizontalRange();
    float position = view->horizontalNormalizedPosition();
    if (auto* left = scrollLeftButton.Get())
        left->SetActive(range && position > startEdge);
    if (auto* right = scrollRightButton.Get())
        right->SetActive(range && position < endEdge);
}

void UIAssetCarouselScrollInputHandler::RemapReferences(const Engine::InstantiateMap& map) {
    scrollRect = map.Map(scrollRect.Get());
    scrollLeftButton = map.Map(scrollLeftButton.Get());
    scrollRightButton = map.Map(scrollRightButton.Get());
}

} // namespace Corvane::AssetLibrary::UI
