#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "data/webrtc/ClientJoinSignalMessageData.h"

namespace Corvane::Core::WebRTC::Guest {

// The data of a guest's join message.
class GuestJoinSignalMessageData : public ClientJoinSignalMessageData {
public:
    // "type", always "guest".
    std::string_view Type() const { return "guest"; }
    // "userName".
    std::optional<std::string> Username;

    static std::optional<GuestJoinSignalMessageData> FromJson(std::string_view text);
    static std::optional<GuestJoinSignalMessageData> FromJsonObject(const nlohmann::json& value);

    void WriteMembers(nlohmann::ordered_json& object) const override;
    void ReadMembers(const nlohmann::json& object) override;
};

} // namespace Corvane::Core::WebRTC::Guest
