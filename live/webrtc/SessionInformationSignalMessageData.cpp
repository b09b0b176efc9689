/*
 * Reads a session information message from JSON text or from an already parsed value; the text
 * form parses and then hands over to the object form, so both follow the same rules.
 */
#include "live/webrtc/SessionInformationSignalMessageData.h"

#include <nlohmann/json.hpp>

#include "data/core/JsonRead.h"

namespace Corvane::WebRTC {

std::optional<SessionInformationSignalMessageData>
SessionInformationSignalMessageData::FromJson(std::string_view text) {
    auto value = Core::JsonRead::Parse(text);
    if (!value)
        return std::nullopt;
    return FromJsonObject(*value);
}

std::optional<SessionInformationSignalMessageData>
SessionInformationSignalMessageData::FromJsonObject(const nlohmann::json& value) {
    if (!value.is_object())
        return std::nullopt;
    SessionInformationSignalMessageData data;
    const auto read = [&value](std::string_view key) -> std::optional<std::string> {
        const auto* member = Core::JsonRead::FindIgnoreCase(value, key);
        return member ? Core::JsonRead::AsText(*member) : std::nullopt;
    };
    // A missing member leaves its field empty without failing the read, so {} gives a value with
    // three empty fields.
    data.Type = read("Type");
    data.SessionId = read("SessionId");
    data.UserId = read("UserId");
    return data;
}

} // namespace Corvane::WebRTC
