#pragma once
// Keeps an element ending where the element to its right begins: every frame
// its width becomes the parent's width less its own anchored x, the right
// target's width and the target's distance from its anchor.
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/RectTransform.h"

namespace Nuvok::VirtualTour {

class UIWidthScaleDueRightTarget final : public Engine::ComponentT<UIWidthScaleDueRightTarget> {
public:
    std::string_view TypeName() const override { return "UIWidthScaleDueRightTarget"; }

    Engine::Ref<Engine::UI::RectTransform> rightTarget;
    // Its own rectangle, taken when it wakes.
    Engine::Ref<Engine::UI::RectTransform> rectCurr;
    // The parent's width and its own anchored x, as last used.
    float totalWidth = 0.0f;
    float anchorX = 0.0f;

    Engine::UI::RectTransform* RightTarget() const { return rightTarget.Get(); }
    void SetRightTarget(Engine::UI::RectTransform* value) { rightTarget = value; }

    void Awake() override { rectCurr = GetComponent<Engine::UI::RectTransform>(); }
    void Update() override;
    void RemapReferences(const Engine::InstantiateMap& map) override {
        rightTarget = map.Map(rightTarget.Get());
    }
};

} // namespace Nuvok::VirtualTour
