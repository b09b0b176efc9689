#pragma once
// Pages the carousel's row with its arrow buttons (elementsVisible items per
// click, eased over a quarter of a second) and scrolls it with the
// thumbstick (a full deflection crosses the whole row in one second). Each
// arrow shows only while there is something further that way. While enabled
// (the panel is open) it hears every input event as a global listener, so
// the thumbstick scrolls the row wherever the ray points, and it uses the
// events of scrollInputAction it takes. Main thread only.
#include <string_view>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/framework/input/GlobalInputListener.h"
#include "platform/framework/input/InputAction.h"
#include "platform/framework/input/InputHandlers.h"
#include "platform/ui/ScrollRect.h"

namespace Corvane::AssetLibrary::UI {

class UIAssetCarouselScrollInputHandler final
    : public Engine::ComponentT<UIAssetCarouselScrollInputHandler, Framework::Input::GlobalInputListener>,
      public Framework::Input::IInputChangedHandler<Engine::Vector2> {
public:
    static constexpr float lerpDuration = 0.25f;
    // The ends of the row, where an arrow has nothing left to page to.
    static constexpr float startEdge = 0.01f;
    static constexpr float endEdge = 0.99f;

    UIAssetCarouselScrollInputHandler() = default;
    // A copy keeps the settings, not a running glide.
    UIAssetCarouselScrollInputHandler(const UIAssetCarouselScrollInputHandler& other)
        : ComponentT(other), scrollInputAction(other.scrollInputAction), scrollRect(other.scrollRect),
          scrollLeftButton(other.scrollLeftButton), scrollRightButton(other.scrollRightButton),
          elementsVisible(other.elementsVisible) {}
    std::string_view TypeName() const override { return "UIAssetCarouselScrollInputHandler"; }

    // ---- Scene settings ----
    // The thumbstick's two-axis action; unset, no event matches it.
    Framework::Input::InputAction scrollInputAction;
    Engine::Ref<Engine::UI::ScrollRect> scrollRect;
    Engine::Ref<Engine::GameObject> scrollLeftButton;
    Engine::Ref<Engine::GameObject> scrollRightButton;
    int elementsVisible = 4;

    bool IsGliding() const { return lerp; }
    Engine::Vector2 TargetNormalizedPosition() const { return targetNormalizedPosition; }

    void ScrollLeft_Click();
    void ScrollRight_Click();
    void OnInputChanged(Framework::Input::InputEventDataOf<Engine::Vector2>& eventData) override;

    void Update() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    // The row is wider than its viewport, so there is a scroll range.
    bool HasHorizontalRange() const;
    // Starts a glide by this share of the row; false when the content has no children.
    void PageBy(float direction);

    Engine::Vector2 startNormalizedPosition;
    Engine::Vector2 targetNormalizedPosition;
    bool lerp = false;
    double lerpStartTime = 0.0;
};

} // namespace Corvane::AssetLibrary::UI
