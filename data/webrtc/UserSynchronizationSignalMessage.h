#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "data/webrtc/UserSynchronizationSignalMessageData.h"

namespace Corvane::Core::WebRTC {

// A participant's state message, as other clients send it.
class UserSynchronizationSignalMessage {
public:
    static constexpr std::string_view USER_SYNCHRONIZATION = "USER_SYNCHRONIZATION";

    // "type"; settable, a new message holds USER_SYNCHRONIZATION.
    std::optional<std::string> Type = std::string(USER_SYNCHRONIZATION);
    // "info".
    std::optional<UserSynchronizationSignalMessageData> Info;

    nlohmann::ordered_json ToJsonObject() const;
    std::string ToJson() const;
    static std::optional<UserSynchronizationSignalMessage> FromJson(std::string_view text);
    static std::optional<UserSynchronizationSignalMessage> FromJsonObject(const nlohmann::json& value);

    void WriteMembers(nlohmann::ordered_json& object) const;
    void ReadMembers(const nlohmann::json& object);
};

} // namespace Corvane::Core::WebRTC
