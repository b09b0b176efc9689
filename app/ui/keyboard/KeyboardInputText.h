#pragma once
// An older typist that writes key tokens into a label: the rich-text label
// when set, else the plain one. "DONE" raises onDoneClick. The limit counts
// the untrimmed text before a token is added, so a text can pass it by a
// token's length minus one. Wire the keyboard's key presses to HandleClick.
// Main thread only.
//
// Lengths count UTF-16 units, as the text fields do; a backspace removes a
// whole character, never half of one.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace Corvane::UI {

class KeyboardInputText final : public Engine::ComponentT<KeyboardInputText> {
public:
    std::string_view TypeName() const override { return "KeyboardInputText"; }

    Engine::Ref<Engine::UI::Text> inputText;
    // The target when set.
    Engine::Ref<Engine::UI::Text> inputTextRich;
    int maxInputLength = 11;
    std::vector<Engine::Ref<Engine::GameObject>> keygroups;
    int initialKeyGroupIndex = 0;

    Engine::UI::UIEvent<> onDoneClick;

    const std::vector<Engine::Ref<Engine::GameObject>>& Keygroups() const { return keygroups; }
    void SetKeygroups(std::vector<Engine::Ref<Engine::GameObject>> value) { keygroups = std::move(value); }

    // The rich-text label's text trimmed, or the plain label's text as it is.
    std::string InputText() const;
    // The rich-text label gets the value trimmed, the plain label the value as it is.
    void SetInputText(const std::string& value);

    void HandleClick(const std::string& token);
    void TypeKey(const std::string& token);
    void DelKey();

    void Start() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    Engine::UI::Text* Target() const;
};

} // namespace Corvane::UI
