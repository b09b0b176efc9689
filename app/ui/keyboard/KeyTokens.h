#pragma once
// What a key token of the in-world keyboards means. Tokens are compared
// exactly, with case: "DEL" and "BACK" are a backspace, "UP", "LOW" (or
// "abc") and "sym" switch the key group, "DONE" submits, and any other token
// is the text the key types. Each keyboard decides what it does with "DONE".
#include <string_view>
#include <vector>

#include "app/ui/keyboard/KeyGroup.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"

namespace Corvane::UI {

enum class KeyTokenKind { Text, Backspace, Group, Done };

struct KeyToken {
    KeyTokenKind kind = KeyTokenKind::Text;
    // For a group token.
    KeyGroup group = KeyGroup::Uppercase;
};

struct KeyTokens {
    static KeyToken Classify(std::string_view token);

    // Activates the group object at index and deactivates every other; an
    // index outside the list leaves every group hidden.
    static void ShowOnly(const std::vector<Engine::Ref<Engine::GameObject>>& groups, int index);
};

} // namespace Corvane::UI
