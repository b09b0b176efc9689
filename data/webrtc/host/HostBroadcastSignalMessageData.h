#pragma once
#include <optional>
#include <string_view>

#include "data/webrtc/ClientBroadcastSignalMessageData.h"

namespace Corvane::Core::WebRTC::Host {

// The guide's camera client introducing itself (never built by guests).
class HostBroadcastSignalMessageData : public ClientBroadcastSignalMessageData {
public:
    static constexpr std::string_view QUILL_BROADCAST_HOST = "QUILL_BROADCAST_HOST";

    // "type", always QUILL_BROADCAST_HOST.
    std::string_view Type() const { return QUILL_BROADCAST_HOST; }

    static std::optional<HostBroadcastSignalMessageData> FromJson(std::string_view text);
    static std::optional<HostBroadcastSignalMessageData> FromJsonObject(const nlohmann::json& value);

    void WriteMembers(nlohmann::ordered_json& object) const override;
};

} // namespace Corvane::Core::WebRTC::Host
