#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "data/webrtc/ClientBroadcastSignalMessageData.h"

namespace Corvane::Core::WebRTC::Guest {

// A guest headset introducing itself to the other participants.
class GuestBroadcastSignalMessageData : public ClientBroadcastSignalMessageData {
public:
    static constexpr std::string_view QUILL_BROADCAST_Guest = "QUILL_BROADCAST_Guest";

    // "type", always QUILL_BROADCAST_Guest (whatever a peer sent).
    std::string_view Type() const { return QUILL_BROADCAST_Guest; }
    // "userName".
    std::optional<std::string> Username;
    // "isSpectator".
    bool IsSpectator = false;

    static std::optional<GuestBroadcastSignalMessageData> FromJson(std::string_view text);
    static std::optional<GuestBroadcastSignalMessageData> FromJsonObject(const nlohmann::json& value);

    void WriteMembers(nlohmann::ordered_json& object) const override;
    void ReadMembers(const nlohmann::json& object) override;
};

} // namespace Corvane::Core::WebRTC::Guest
