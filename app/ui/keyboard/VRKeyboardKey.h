#pragma once
// One key of a VRKeyboard: a button that, when clicked, presses its token on
// the nearest keyboard above it. The button on the same object is wired when
// the key wakes (or when it starts, if the button was added later).
#include <string>
#include <string_view>

#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Button.h"

namespace Corvane::UI {

class VRKeyboardKey final : public Engine::ComponentT<VRKeyboardKey> {
public:
    VRKeyboardKey() = default;
    VRKeyboardKey(const VRKeyboardKey& other) : ComponentT(other), token(other.token) {}
    std::string_view TypeName() const override { return "VRKeyboardKey"; }

    std::string token;

    void Awake() override { Wire(); }
    void Start() override { Wire(); }

private:
    void Wire();
    void Press();

    Engine::Connection click;
};

} // namespace Corvane::UI
