#include "data/webrtc/host/HostJoinSignalMessageData.h"

#include "data/webrtc/detail/SignalJson.h"

namespace Corvane::Core::WebRTC::Host {

std::optional<HostJoinSignalMessageData> HostJoinSignalMessageData::FromJson(std::string_view text) {
    return Detail::ReadText<HostJoinSignalMessageData>(text);
}

std::optional<HostJoinSignalMessageData>
HostJoinSignalMessageData::FromJsonObject(const nlohmann::json& value) {
    return Detail::ReadObject<HostJoinSignalMessageData>(value);
}

void HostJoinSignalMessageData::WriteMembers(nlohmann::ordered_json& object) const {
    object["type"] = Type();
    Detail::PutText(object, "hostVersion", HostVersion);
    Detail::PutText(object, "hostDeviceModel", HostDeviceModel);
    ClientJoinSignalMessageData::WriteMembers(object);
}

void HostJoinSignalMessageData::ReadMembers(const nlohmann::json& object) {
    ClientJoinSignalMessageData::ReadMembers(object);
    JsonRead::ReadInto(object, "hostVersion", HostVersion);
    JsonRead::ReadInto(object, "hostDeviceModel", HostDeviceModel);
}

} // namespace Corvane::Core::WebRTC::Host
