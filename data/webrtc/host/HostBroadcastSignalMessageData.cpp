#include "data/webrtc/host/HostBroadcastSignalMessageData.h"

#include "data/webrtc/detail/SignalJson.h"

namespace Corvane::Core::WebRTC::Host {

std::optional<HostBroadcastSignalMessageData>
HostBroadcastSignalMessageData::FromJson(std::string_view text) {
    return Detail::ReadText<HostBroadcastSignalMessageData>(text);
}

std::optional<HostBroadcastSignalMessageData>
HostBroadcastSignalMessageData::FromJsonObject(const nlohmann::json& value) {
    return Detail::ReadObject<HostBroadcastSignalMessageData>(value);
}

void HostBroadcastSignalMessageData::WriteMembers(nlohmann::ordered_json& object) const {
    object["type"] = Type();
    ClientBroadcastSignalMessageData::WriteMembers(object);
}

} // namespace Corvane::Core::WebRTC::Host
