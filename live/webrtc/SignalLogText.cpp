/*
 * Replaces secrets in a signalling message with a fixed mask, in two passes. The first works on
 * plain text and covers ICE passwords in SDP lines, even inside JSON strings; the second parses
 * that result as JSON and masks credential members in nested objects and arrays. Text that is not
 * JSON comes back from the first pass alone.
 */
#include "live/webrtc/SignalLogText.h"

#include <nlohmann/json.hpp>

#include "platform/engine/base/Utf8.h"

namespace Corvane::WebRTC {

namespace {

constexpr std::string_view kMask = "***";

// "a=ice-pwd:secret" up to the end of its SDP line, whether the line ends in
// real line breaks or in JSON-escaped ones.
std::string MaskIcePasswords(std::string_view text) {
    constexpr std::string_view attribute = "a=ice-pwd:";
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (true) {
        const auto found = text.find(attribute, at);
        if (found == std::string_view::npos) {
            out.append(text.substr(at));
            return out;
        }
        const auto valueStart = found + attribute.size();
        // Stopping at a backslash or quote keeps the surrounding JSON parseable: with escaped
        // breaks, "a=ice-pwd:abc\r\n" becomes "a=ice-pwd:***\r\n".
        auto valueEnd = text.find_first_of("\r\n\\\"", valueStart);
        if (valueEnd == std::string_view::npos)
            valueEnd = text.size();
        out.append(text.substr(at, valueStart - at));
        if (valueEnd > valueStart)
            out.append(kMask);
        at = valueEnd;
    }
}

bool KeyIs(const std::string& key, std::string_view lower) {
    return Engine::Utf8::ToLowerAscii(key) == lower;
}

// Returns true only when it changed the value; an empty or already masked string gives false and
// so causes no rewrite by itself.
bool MaskMember(nlohmann::ordered_json& value) {
    if (!value.is_string() || value.get_ref<const std::string&>().empty() ||
        value.get_ref<const std::string&>() == kMask)
        return false;
    value = std::string(kMask);
    return true;
}

bool MaskCredentials(nlohmann::ordered_json& value) {
    bool masked = false;
    if (value.is_array()) {
        // The recursive call stands before || so that it still runs for the items after one that
        // was masked.
        for (auto& item : value)
            masked = MaskCredentials(item) || masked;
    } else if (value.is_object()) {
        // A username is masked only beside a url or urls member, which may come after it, so the
        // keys are scanned before the masking loop.
        bool iceServer = false;
        for (auto it = value.begin(); it != value.end(); ++it)
            iceServer = iceServer || KeyIs(it.key(), "url") || KeyIs(it.key(), "urls");
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (KeyIs(it.key(), "password") || KeyIs(it.key(), "credential") ||
                (iceServer && KeyIs(it.key(), "username")))
                masked = MaskMember(it.value()) || masked;
            else
                masked = MaskCredentials(it.value()) || masked;
        }
    }
    return masked;
}

} // namespace

std::string MaskSignalText(std::string_view text) {
    std::string out = MaskIcePasswords(text);
    const auto start = out.find_first_not_of(" \t\r\n");
    if (start == std::string::npos || (out[start] != '{' && out[start] != '['))
        return out;
    auto value = nlohmann::ordered_json::parse(out, nullptr, false);
    if (value.is_discarded() || !MaskCredentials(value))
        return out;
    // Only a text that held credentials is written anew; the leading blanks of an
    // application message stay.
    return out.substr(0, start) +
           value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace Corvane::WebRTC
