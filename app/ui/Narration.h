#pragma once
// The console's account of the screens. This headless application has no
// display, so what a user would read is written as information lines: a
// dialog, toast, panel or card that becomes visible says once what it shows
// (its texts as they stand, so in the active language; buttons in brackets),
// and once when it closes or one of its buttons is pressed. Every such line
// starts with "Screen | ".
//
// Dialogs and toasts narrate themselves when shown (their texts are set
// before Show); other panels carry a UINarratedPanel. Main thread only.
#include <string>
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
}

namespace Corvane::UI {

namespace Narration {

constexpr std::string_view Prefix = "Screen | ";

// Writes Prefix + text as an information line.
void Say(std::string_view text);
// The text in double quotes; quotes, backslashes and control characters
// escaped, so that text from outside (a session title) cannot break or
// forge a line.
std::string Quote(std::string_view text);
// What the user reads on the object and its active children, in drawing
// order: a label as Quote(text), a button's label as [text]; empty labels
// are left out, entries are separated by one blank.
std::string Describe(const Engine::GameObject* root);

} // namespace Narration

// Narrates its object while it is visible: at the end of the frame in which
// it became visible ("<title>: <what it shows>", or "<title> opened" when it
// shows nothing to read), again at the end of any
// frame in which what it shows changed (a status line, a typed code), and
// "<title> closed" when it is hidden after it was narrated. With numbered
// set the title is followed by its position (from 1) among the active
// narrated siblings, as cards in a row are counted.
class UINarratedPanel final : public Engine::ComponentT<UINarratedPanel> {
public:
    std::string_view TypeName() const override { return "UINarratedPanel"; }

    std::string title;
    bool numbered = false;
    // Off: only "<title> opened" and "<title> closed", for panels whose
    // texts are no reading matter (the keys of a keyboard).
    bool listTexts = true;

    // The title as narrated now.
    std::string NarratedTitle() const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    std::string lastSaid;
    std::string saidTitle;
    bool said = false;
};

} // namespace Corvane::UI
