/*
 * Writes a participant's name and speaking state to the name tag's text and background, either of
 * which may be missing.
 */
#include "live/avatars/UIAvatar.h"

#include <cctype>

#include "live/voice/MuteIcon.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace Corvane::Avatars {

std::string UIAvatar::UserName() const {
    auto* text = nameText.Get();
    return text ? text->text() : std::string();
}

void UIAvatar::SetUserName(const std::string& value) {
    // An empty name counts as blank too. The loop reads unsigned char because isspace is undefined
    // for negative values, which UTF-8 bytes can be.
    bool blank = true;
    for (unsigned char c : value)
        if (!std::isspace(c))
            blank = false;
    if (auto* text = nameText.Get())
        text->SetText(blank ? std::string("?") : value);
}

void UIAvatar::SetIsSpeaking(bool value) {
    // Kept even without a background, so IsSpeaking still answers correctly.
    speaking = value;
    if (auto* image = background.Get())
        image->SetColor(value ? speakingBackgroundColor : defaultBackgroundColor);
}

void UIAvatar::RemapReferences(const Engine::InstantiateMap& map) {
    nameText = map.Map(nameText.Get());
    background = map.Map(background.Get());
    mute = map.Map(mute.Get());
}

} // namespace Corvane::Avatars
