#pragma once
// A one-line text field. Selecting it (a press, Select(), the event system)
// activates it for typing: isFocused() turns true at once and the caret goes
// to the end. While focused and not read-only it takes the text typed on the
// physical keyboard each frame (Framework::Input::Keyboard): characters are
// inserted at the caret, "\b" deletes the character before it, "\n" submits
// (onSubmit, then the field is deactivated). Deactivating a focused field
// (losing the selection, DeactivateInputField, being disabled) raises
// onEndEdit with the text.
//
// characterLimit counts UTF-16 units as the engine does (0: no limit); text
// set from code is cut to it without splitting a character, typed text stops
// at it. The caret counts code points. onValueChanged is raised on every
// change of the text except through SetTextWithoutNotify.
// Threads: main thread only; a component its GameObject owns.
#include <string>

#include "platform/engine/scene/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace Engine::UI {

class Graphic;
class Text;

class InputField : public ComponentT<InputField, Selectable>, public IPointerClickHandler {
public:
    InputField() = default;
    // A copy keeps the settings and the text; it is not focused.
    InputField(const InputField& other)
        : ComponentT(other), content(other.content), limit(other.limit), isReadOnly(other.isReadOnly),
          label(other.label), placeholderGraphic(other.placeholderGraphic) {}
    std::string_view TypeName() const override { return "InputField"; }

    const std::string& text() const { return content; }
    void SetText(std::string value) { Set(std::move(value), true); }
    void SetTextWithoutNotify(std::string value) { Set(std::move(value), false); }
    int characterLimit() const { return limit; }
    // Cuts the current text to the new limit (raising onValueChanged when it changes).
    void SetCharacterLimit(int value);
    bool readOnly() const { return isReadOnly; }
    void SetReadOnly(bool value) { isReadOnly = value; }

    bool isFocused() const { return focused; }
    int caretPosition() const { return caret; }
    void SetCaretPosition(int value);
    void ActivateInputField();
    void DeactivateInputField();

    // The label that shows the text, and the graphic shown while it is empty.
    Text* textComponent() const;
    void SetTextComponent(Text* value);
    Graphic* placeholder() const;
    void SetPlaceholder(Graphic* value);

    // Handles typed text as the keyboard's does, when focused and editable.
    void ProcessTypedText(const std::string& typed);

    UIEvent<const std::string&> onValueChanged;
    UIEvent<const std::string&> onEndEdit;
    UIEvent<const std::string&> onSubmit;
    UIEvent<const std::string&> onSelect;
    UIEvent<const std::string&> onDeselect;

    void OnSelect(BaseEventData& eventData) override;
    void OnDeselect(BaseEventData& eventData) override;
    void OnPointerClick(PointerEventData& eventData) override;
    void Update() override;
    void OnDisable() override;

private:
    void Set(std::string value, bool notify);
    std::string Limited(std::string value) const;
    void Refresh();

    std::string content;
    int limit = 0;
    bool isReadOnly = false;
    Ref<Text> label;
    Ref<Graphic> placeholderGraphic;
    bool focused = false;
    int caret = 0;
};

} // namespace Engine::UI
