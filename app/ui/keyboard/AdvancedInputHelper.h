#pragma once
// Brings the scroll view of a form back to its top when the form starts.
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/RectTransform.h"

namespace Corvane::UI {

class AdvancedInputHelper final : public Engine::ComponentT<AdvancedInputHelper> {
public:
    std::string_view TypeName() const override { return "AdvancedInputHelper"; }

    // The form's rectangle; kept for the scene, not used here.
    Engine::Ref<Engine::UI::RectTransform> formRect;

    // The scroll view on this object shows its top.
    void ScrollToTop();

    void Start() override { ScrollToTop(); }
    void RemapReferences(const Engine::InstantiateMap& map) override { formRect = map.Map(formRect.Get()); }
};

} // namespace Corvane::UI
