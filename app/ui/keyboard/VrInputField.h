#pragma once
// Shows a label's placeholder exactly while the label is empty, for labels
// that the in-world keyboard writes into (a plain and a rich-text pair).
// Checked every frame. Main thread only.
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Text.h"

namespace Corvane::UI {

class VrInputField final : public Engine::ComponentT<VrInputField> {
public:
    std::string_view TypeName() const override { return "VrInputField"; }

    Engine::Ref<Engine::UI::Text> inputText;
    Engine::Ref<Engine::GameObject> inputPlaceHolder;
    Engine::Ref<Engine::UI::Text> richInputText;
    Engine::Ref<Engine::GameObject> richInputPlaceHolder;

    void Update() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;
};

} // namespace Corvane::UI
