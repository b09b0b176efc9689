#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Corvane::Core::WebRTC {

// The server's refusal. The server sends "type":"DISCONNECT" (capitals) and, for a
// full session, "reason":"MAX_PARTICIPANTS_REACHED"; the receiver checks the type
// before choosing this class, whose own constant type is written only when this
// class itself is written.
class MaxParticipantsSignalMessage {
public:
    // "type", always "disconnect".
    std::string_view Type() const { return "disconnect"; }
    // "reason".
    std::optional<std::string> Reason;

    nlohmann::ordered_json ToJsonObject() const;
    std::string ToJson() const;
    static std::optional<MaxParticipantsSignalMessage> FromJson(std::string_view text);
    static std::optional<MaxParticipantsSignalMessage> FromJsonObject(const nlohmann::json& value);

    void WriteMembers(nlohmann::ordered_json& object) const;
    void ReadMembers(const nlohmann::json& object);
};

} // namespace Corvane::Core::WebRTC
