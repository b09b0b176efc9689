#pragma once
// The server's "SESSION_INFORMATION" message: which run of the session this
// is. Members are matched without regard to case. A plain value.
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Corvane::WebRTC {

struct SessionInformationSignalMessageData {
    std::optional<std::string> Type;
    std::optional<std::string> SessionId;
    std::optional<std::string> UserId;

    // None unless the text is a JSON object.
    static std::optional<SessionInformationSignalMessageData> FromJson(std::string_view text);
    // None unless the value is an object.
    static std::optional<SessionInformationSignalMessageData> FromJsonObject(const nlohmann::json& value);
};

} // namespace Corvane::WebRTC
