#pragma once
// The limit KeyboardInput keeps when it types into the field (or label) on
// this object: -1 (the default) is unlimited.
#include <string_view>

#include "platform/engine/scene/Component.h"

namespace Corvane::UI {

class KeyboardInputField final : public Engine::ComponentT<KeyboardInputField> {
public:
    std::string_view TypeName() const override { return "KeyboardInputField"; }

    int maxLength = -1;

    int MaxLength() const { return maxLength; }
    void SetMaxLength(int value) { maxLength = value; }
};

} // namespace Corvane::UI
