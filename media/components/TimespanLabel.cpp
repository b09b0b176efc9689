#include "media/components/TimespanLabel.h"

#include <fmt/format.h>

#include "platform/engine/base/Debug.h"

namespace Nuvok::VirtualTour {

Engine::UI::Text* TimespanLabel::Label() const {
    if (!label)
        label = GetComponent<Engine::UI::Text>();
    return label.Get();
}

std::string TimespanLabel::ToFmtSyntax(std::string_view composite) {
    std::string out;
    out.reserve(composite.size());
    for (std::size_t i = 0; i < composite.size(); ++i) {
        const char ch = composite[i];
        out += ch;
        if (ch != '{')
            continue;
        if (i + 1 < composite.size() && composite[i + 1] == '{') {
            out += composite[++i];
            continue;
        }
        const auto close = composite.find('}', i);
        const auto colon = composite.find(':', i);
        if (close == std::string_view::npos || colon == std::string_view::npos || colon > close)
            continue;
        const auto picture = composite.substr(colon + 1, close - colon - 1);
        if (picture.empty() || picture.find_first_not_of('0') != std::string_view::npos)
            continue;
        out.append(composite.substr(i + 1, colon - i));
        out += '0';
        out += std::to_string(picture.size());
        i = close - 1;
    }
    return out;
}

void TimespanLabel::Set(std::chrono::milliseconds span) {
    auto* text = Label();
    if (!text)
        return;
    const auto total = span.count();
    const long long hours = total / 3600000 % 24;
    const long long minutes = total / 60000 % 60;
    const long long seconds = total / 1000 % 60;
    const long long milliseconds = total % 1000;
    try {
        text->SetText(
            fmt::format(fmt::runtime(ToFmtSyntax(formatString)), hours, minutes, seconds, milliseconds));
    } catch (const fmt::format_error& e) {
        Engine::Debug::LogError(std::string("TimespanLabel: bad format: ") + e.what());
    }
}

} // namespace Nuvok::VirtualTour
