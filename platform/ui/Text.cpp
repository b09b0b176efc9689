#include "platform/ui/Text.h"

namespace Engine::UI {

std::string Text::GetParsedText() const {
    if (!rich)
        return content;
    std::string out;
    out.reserve(content.size());
    std::size_t i = 0;
    while (i < content.size()) {
        if (content[i] == '<') {
            auto close = content.find('>', i + 1);
            auto nextOpen = content.find('<', i + 1);
            if (close != std::string::npos && close > i + 1 &&
                (nextOpen == std::string::npos || close < nextOpen)) {
                i = close + 1;
                continue;
            }
        }
        out += content[i++];
    }
    return out;
}

} // namespace Engine::UI
