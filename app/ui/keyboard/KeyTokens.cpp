#include "app/ui/keyboard/KeyTokens.h"

namespace Corvane::UI {

KeyToken KeyTokens::Classify(std::string_view token) {
    if (token == "DEL" || token == "BACK")
        return {KeyTokenKind::Backspace};
    if (token == "UP")
        return {KeyTokenKind::Group, KeyGroup::Uppercase};
    if (token == "LOW" || token == "abc")
        return {KeyTokenKind::Group, KeyGroup::Lowercase};
    if (token == "sym")
        return {KeyTokenKind::Group, KeyGroup::Symbols};
    if (token == "DONE")
        return {KeyTokenKind::Done};
    return {KeyTokenKind::Text};
}

void KeyTokens::ShowOnly(const std::vector<Engine::Ref<Engine::GameObject>>& groups, int index) {
    for (std::size_t i = 0; i < groups.size(); ++i)
        if (auto* group = groups[i].Get())
            group->SetActive(index >= 0 && static_cast<std::size_t>(index) == i);
}

} // namespace Corvane::UI
