#include "platform/ui/InputField.h"

#include <algorithm>

#include "platform/engine/base/Utf8.h"
#include "platform/framework/input/Keyboard.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"

namespace Engine::UI {
namespace {
int CodePoints(const std::string& s) {
    return static_cast<int>(Utf8::LengthCodePoints(s));
}
} // namespace

std::string InputField::Limited(std::string value) const {
    if (limit > 0 && Utf8::LengthUtf16(value) > static_cast<std::size_t>(limit))
        return Utf8::TruncateUtf16(value, static_cast<std::size_t>(limit));
    return value;
}

void InputField::Set(std::string value, bool notify) {
    value = Limited(std::move(value));
    if (value == content)
        return;
    content = std::move(value);
    caret = std::min(caret, CodePoints(content));
    Refresh();
    if (notify)
        onValueChanged.Invoke(content);
}

void InputField::SetCharacterLimit(int value) {
    limit = std::max(0, value);
    Set(content, true);
}

void InputField::SetCaretPosition(int value) {
    caret = std::clamp(value, 0, CodePoints(content));
}

void InputField::ActivateInputField() {
    if (!IsActive() || !IsInteractable())
        return;
    focused = true;
    caret = CodePoints(content);
}

void InputField::DeactivateInputField() {
    if (!focused)
        return;
    focused = false;
    onEndEdit.Invoke(content);
}

Text* InputField::textComponent() const {
    return label.Get();
}

void InputField::SetTextComponent(Text* value) {
    label = value;
    Refresh();
}

Graphic* InputField::placeholder() const {
    return placeholderGraphic.Get();
}

void InputField::SetPlaceholder(Graphic* value) {
    placeholderGraphic = value;
    Refresh();
}

void InputField::Refresh() {
    if (auto* t = label.Get())
        t->SetText(content);
    if (auto* p = placeholderGraphic.Get())
        p->SetEnabled(content.empty());
}

void InputField::ProcessTypedText(const std::string& typed) {
    if (!focused || isReadOnly)
        return;
    std::size_t i = 0;
    while (i < typed.size() && focused) {
        std::size_t length = 1;
        Utf8::Decode(typed, i, length);
        std::string piece = typed.substr(i, length);
        i += length;
        if (piece == "\b") {
            if (caret > 0) {
                std::size_t end = Utf8::PrefixBytesCodePoints(content, static_cast<std::size_t>(caret));
                std::size_t begin = Utf8::PrefixBytesCodePoints(content, static_cast<std::size_t>(caret - 1));
                std::string next = content;
                next.erase(begin, end - begin);
                --caret;
                Set(std::move(next), true);
            }
        } else if (piece == "\n" || piece == "\r") {
            onSubmit.Invoke(content);
            DeactivateInputField();
        } else {
            if (limit > 0 &&
                Utf8::LengthUtf16(content) + Utf8::LengthUtf16(piece) > static_cast<std::size_t>(limit))
                continue;
            std::size_t at = Utf8::PrefixBytesCodePoints(content, static_cast<std::size_t>(caret));
            std::string next = content;
            next.insert(at, piece);
            ++caret;
            Set(std::move(next), true);
        }
    }
}

void InputField::OnSelect(BaseEventData& eventData) {
    Selectable::OnSelect(eventData);
    onSelect.Invoke(content);
    ActivateInputField();
}

void InputField::OnDeselect(BaseEventData& eventData) {
    DeactivateInputField();
    Selectable::OnDeselect(eventData);
    onDeselect.Invoke(content);
}

void InputField::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left)
        ActivateInputField();
}

void InputField::Update() {
    if (focused && !isReadOnly)
        ProcessTypedText(Framework::Input::Keyboard::inputString());
}

void InputField::OnDisable() {
    DeactivateInputField();
    Selectable::OnDisable();
}

} // namespace Engine::UI
