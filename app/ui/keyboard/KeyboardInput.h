#pragma once
// An older typist that writes key tokens straight into one input field (the
// target when set) or, without one, into a rich-text label. Unlike the shared
// keyboard it types "DONE" as text. A KeyboardInputField on the target's
// object limits the trimmed text; without one the target is unlimited.
// Wire the keyboard's key presses to HandleClick. Main thread only.
//
// Lengths count UTF-16 units, as the text fields do; a backspace removes a
// whole character (never half of one), and on a label a whole picture tag
// with a one-digit number ("<sprite=3>") at once.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Text.h"

namespace Corvane::UI {

class KeyboardInput final : public Engine::ComponentT<KeyboardInput> {
public:
    // The opening of an inline picture tag of rich-text labels.
    static constexpr std::string_view TAG_SPRITE = "<sprite=";

    std::string_view TypeName() const override { return "KeyboardInput"; }

    Engine::Ref<Engine::UI::InputField> inputText;
    // Used only by the test switches below.
    Engine::Ref<Engine::UI::InputField> richInputField;
    Engine::Ref<Engine::UI::Text> richInputText;
    std::vector<Engine::Ref<Engine::GameObject>> keygroups;
    int initialKeyGroupIndex = 0;

    // Test switches for trying the typist by hand; each is cleared once done.
    // Counts the label's length without picture-tag openings into inputTextLength.
    bool editorTestInputLength = false;
    int inputTextLength = 0;
    // Appends a long filler text to the label.
    bool editorTestAddText = false;
    // Appends "a" to the test field.
    bool editorTestAddTextSingle = false;
    // Clears the test field.
    bool editorTestRemove = false;
    // Runs DelKey.
    bool editorDelKey = false;

    void HandleClick(const std::string& token);
    void TypeKey(const std::string& token);
    void DelKey();
    // Takes the input field on that object as the target and focuses it.
    void setFocusInput(Engine::GameObject* target);

    void Start() override;
    void Update() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    void Focus(Engine::UI::InputField* field);
};

} // namespace Corvane::UI
