#include "app/ui/keyboard/KeyboardInput.h"

#include "app/ui/keyboard/KeyTokens.h"
#include "app/ui/keyboard/KeyboardInputField.h"
#include "platform/engine/base/Utf8.h"

namespace Corvane::UI {

namespace Utf8 = Engine::Utf8;

namespace {

constexpr std::size_t spriteTagLength = 10; // "<sprite=", one digit, ">"

// Whether the limit on target's object lets a token be added to text.
bool MayAppend(const Engine::Component& target, const std::string& text) {
    auto* limit = target.GetComponent<KeyboardInputField>();
    if (!limit || limit->MaxLength() == -1)
        return true;
    auto length = static_cast<long long>(Utf8::LengthUtf16(Utf8::TrimWhiteSpace(text)));
    return length <= static_cast<long long>(limit->MaxLength()) - 1;
}

// The text without its last character, or without a whole picture tag with a
// one-digit number when it ends in one.
std::string WithoutLastCharacter(const std::string& text) {
    std::size_t length = Utf8::LengthUtf16(text);
    std::size_t tag = text.rfind(KeyboardInput::TAG_SPRITE);
    if (length >= spriteTagLength && tag != std::string::npos &&
        Utf8::LengthUtf16(std::string_view(text).substr(0, tag)) == length - spriteTagLength)
        return text.substr(0, tag); // the tag is ASCII, so its start is a character boundary
    return Utf8::RemoveLastCodePoint(text);
}

std::string WithoutSpriteOpenings(std::string text) {
    for (std::size_t at = text.find(KeyboardInput::TAG_SPRITE); at != std::string::npos;
         at = text.find(KeyboardInput::TAG_SPRITE, at))
        text.erase(at, KeyboardInput::TAG_SPRITE.size());
    return text;
}

} // namespace

void KeyboardInput::HandleClick(const std::string& token) {
    KeyToken meaning = KeyTokens::Classify(token);
    switch (meaning.kind) {
    case KeyTokenKind::Backspace:
        DelKey();
        break;
    case KeyTokenKind::Group:
        KeyTokens::ShowOnly(keygroups, static_cast<int>(meaning.group));
        break;
    case KeyTokenKind::Done:
    case KeyTokenKind::Text:
        TypeKey(token);
        break;
    }
}

void KeyboardInput::TypeKey(const std::string& token) {
    if (auto* field = inputText.Get()) {
        if (MayAppend(*field, field->text()))
            field->SetText(field->text() + token);
        Focus(field);
    } else if (auto* label = richInputText.Get()) {
        if (MayAppend(*label, label->text()))
            label->SetText(label->text() + token);
    }
}

void KeyboardInput::DelKey() {
    if (auto* field = inputText.Get()) {
        if (!field->text().empty())
            field->SetText(Utf8::RemoveLastCodePoint(field->text()));
        Focus(field);
    } else if (auto* label = richInputText.Get()) {
        if (!label->text().empty())
            label->SetText(WithoutLastCharacter(label->text()));
    }
}

void KeyboardInput::setFocusInput(Engine::GameObject* target) {
    auto* field = target ? target->GetComponent<Engine::UI::InputField>() : nullptr;
    if (!field)
        return;
    inputText = field;
    Focus(field);
}

void KeyboardInput::Focus(Engine::UI::InputField* field) {
    field->Select();
    field->ActivateInputField();
}

void KeyboardInput::Start() {
    KeyTokens::ShowOnly(keygroups, initialKeyGroupIndex);
}

void KeyboardInput::Update() {
    if (editorTestInputLength) {
        editorTestInputLength = false;
        inputTextLength =
            richInputText ? static_cast<int>(Utf8::LengthUtf16(WithoutSpriteOpenings(richInputText->text())))
                          : 0;
    }
    if (editorTestAddText) {
        editorTestAddText = false;
        if (richInputText)
            richInputText->SetText(richInputText->text() +
                                   "Lorem ipsum dolor sit amet, consectetur adipiscing elit, sed do eiusmod "
                                   "tempor incididunt ut labore et dolore magna aliqua.");
    }
    if (editorTestAddTextSingle) {
        editorTestAddTextSingle = false;
        if (richInputField)
            richInputField->SetText(richInputField->text() + "a");
    }
    if (editorTestRemove) {
        editorTestRemove = false;
        if (richInputField)
            richInputField->SetText(std::string());
    }
    if (editorDelKey) {
        editorDelKey = false;
        DelKey();
    }
}

void KeyboardInput::RemapReferences(const Engine::InstantiateMap& map) {
    inputText = map.Map(inputText.Get());
    richInputField = map.Map(richInputField.Get());
    richInputText = map.Map(richInputText.Get());
    for (auto& group : keygroups)
        group = map.Map(group.Get());
}

} // namespace Corvane::UI
