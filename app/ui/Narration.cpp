#include "app/ui/Narration.h"

#include <fmt/format.h>

#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

namespace Corvane::UI {

namespace Narration {

void Say(std::string_view text) {
    Engine::Debug::Log(std::string(Prefix) + std::string(text));
}

std::string Quote(std::string_view text) {
    // Quotes and backslashes are escaped so the quoted text cannot end early; control
    // characters the way every log line escapes them.
    std::string quoted;
    quoted.reserve(text.size());
    for (char c : text) {
        if (c == '"' || c == '\\')
            quoted.push_back('\\');
        quoted.push_back(c);
    }
    return "\"" + Engine::EscapeForLog(quoted) + "\"";
}

namespace {

// A label is a button's caption when it sits on the control or directly under it.
bool IsCaption(const Engine::GameObject* object) {
    if (object->GetComponent<Engine::UI::Selectable>())
        return true;
    const auto* parent = object->parent();
    return parent && parent->GetComponent<Engine::UI::Selectable>();
}

void Collect(const Engine::GameObject* object, std::string& out) {
    if (!object->activeInHierarchy())
        return;
    for (auto* label : object->GetComponents<Engine::UI::Text>()) {
        if (!label->enabled() || label->text().empty())
            continue;
        if (!out.empty())
            out += ' ';
        if (IsCaption(object))
            out += "[" + label->text() + "]";
        else
            out += Quote(label->text());
    }
    for (const auto& child : object->children())
        Collect(child.get(), out);
}

} // namespace

std::string Describe(const Engine::GameObject* root) {
    std::string out;
    if (root)
        Collect(root, out);
    return out;
}

} // namespace Narration

std::string UINarratedPanel::NarratedTitle() const {
    if (!numbered)
        return title;
    int position = 1;
    if (const auto* parent = gameObject()->parent())
        for (const auto& sibling : parent->children()) {
            if (sibling.get() == gameObject())
                break;
            if (!sibling->activeInHierarchy())
                continue;
            if (auto* other = sibling->GetComponent<UINarratedPanel>(); other && other->title == title)
                ++position;
        }
    return fmt::format("{} {}", title, position);
}

void UINarratedPanel::OnEnable() {
    lastSaid.clear();
    said = false;
}

void UINarratedPanel::OnDisable() {
    // The title it was last said under: hiding a whole row renumbers the
    // cards that are still being hidden.
    if (said)
        Narration::Say(saidTitle + " closed");
    said = false;
    lastSaid.clear();
}

void UINarratedPanel::LateUpdate() {
    const std::string narratedTitle = NarratedTitle();
    std::string line = narratedTitle;
    const std::string shown = Narration::Describe(gameObject());
    // A panel with nothing to read (a keyboard, a spinner) still says that it opened.
    line += shown.empty() || !listTexts ? std::string(" opened") : ": " + shown;
    if (said && line == lastSaid)
        return;
    Narration::Say(line);
    lastSaid = std::move(line);
    saidTitle = narratedTitle;
    said = true;
}

} // namespace Corvane::UI
