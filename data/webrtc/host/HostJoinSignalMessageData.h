#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "data/webrtc/ClientJoinSignalMessageData.h"

namespace Corvane::Core::WebRTC::Host {

// The data of the guide's join message (sent by the camera client, never by guests).
class HostJoinSignalMessageData : public ClientJoinSignalMessageData {
public:
    // "type", always "host".
    std::string_view Type() const { return "host"; }
    // "hostVersion".
    std::optional<std::string> HostVersion;
    // "hostDeviceModel".
    std::optional<std::string> HostDeviceModel;

    static std::optional<HostJoinSignalMessageData> FromJson(std::string_view text);
    static std::optional<HostJoinSignalMessageData> FromJsonObject(const nlohmann::json& value);

    void WriteMembers(nlohmann::ordered_json& object) const override;
    void ReadMembers(const nlohmann::json& object) override;
};

} // namespace Corvane::Core::WebRTC::Host
