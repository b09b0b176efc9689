#include "app/ui/keyboard/KeyboardInputText.h"

#include "app/ui/keyboard/KeyTokens.h"
#include "platform/engine/base/Utf8.h"

namespace Corvane::UI {

namespace Utf8 = Engine::Utf8;

Engine::UI::Text* KeyboardInputText::Target() const {
    return inputTextRich ? inputTextRich.Get() : inputText.Get();
}

std::string KeyboardInputText::InputText() const {
    if (inputTextRich)
        return std::string(Utf8::TrimWhiteSpace(inputTextRich->text()));
    return inputText ? inputText->text() : std::string();
}

void KeyboardInputText::SetInputText(const std::string& value) {
    if (inputTextRich)
        inputTextRich->SetText(std::string(Utf8::TrimWhiteSpace(value)));
    else if (inputText)
        inputText->SetText(value);
}

void KeyboardInputText::HandleClick(const std::string& token) {
    KeyToken meaning = KeyTokens::Classify(token);
    switch (meaning.kind) {
    case KeyTokenKind::Backspace:
        DelKey();
        break;
    case KeyTokenKind::Group:
        KeyTokens::ShowOnly(keygroups, static_cast<int>(meaning.group));
        break;
    case KeyTokenKind::Done:
        onDoneClick.Invoke();
        break;
    case KeyTokenKind::Text:
        TypeKey(token);
        break;
    }
}

void KeyboardInputText::TypeKey(const std::string& token) {
    auto* label = Target();
    if (!label)
        return;
    if (static_cast<long long>(Utf8::LengthUtf16(label->text())) < maxInputLength)
        label->SetText(label->text() + token);
}

void KeyboardInputText::DelKey() {
    auto* label = Target();
    if (!label)
        return;
    if (Utf8::LengthUtf16(label->text()) < 2)
        label->SetText(std::string());
    else
        label->SetText(Utf8::RemoveLastCodePoint(label->text()));
}

void KeyboardInputText::Start() {
    KeyTokens::ShowOnly(keygroups, initialKeyGroupIndex);
}

void KeyboardInputText::RemapReferences(const Engine::InstantiateMap& map) {
    inputText = map.Map(inputText.Get());
    inputTextRich = map.Map(inputTextRich.Get());
    for (auto& group : keygroups)
        group = map.Map(group.Get());
}

} // namespace Corvane::UI
