/*
 * Splits a span into clock parts and writes them, through the composite format, into the Text
 * component of its own object.
 */
#include "media/components/TimespanLabel.h"

#include "platform/engine/base/CompositeFormat.h"
#include "platform/engine/base/Debug.h"

namespace Nuvok::VirtualTour {

Engine::UI::Text* TimespanLabel::Label() const {
    if (!label)
        label = GetComponent<Engine::UI::Text>();
    return label.Get();
}

void TimespanLabel::Set(std::chrono::milliseconds span) {
    auto* text = Label();
    if (!text)
        return;
    const auto total = span.count();
    // Whole days are dropped: 90061001 ms is 25 h 1 min 1 s 1 ms, so the hours become 25 % 24 = 1
    // and the default format shows "01:01:01".
    const long long hours = total / 3600000 % 24;
    const long long minutes = total / 60000 % 60;
    const long long seconds = total / 1000 % 60;
    const long long milliseconds = total % 1000;
    try {
        text->SetText(Engine::CompositeFormat(formatString, {hours, minutes, seconds, milliseconds}));
    } catch (const Engine::FormatError& e) {
        Engine::Debug::LogError(std::string("TimespanLabel: bad format: ") + e.what());
    }
}

} // namespace Nuvok::VirtualTour
