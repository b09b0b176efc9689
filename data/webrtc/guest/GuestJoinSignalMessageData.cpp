#include "data/webrtc/guest/GuestJoinSignalMessageData.h"

#include "data/webrtc/detail/SignalJson.h"

namespace Corvane::Core::WebRTC::Guest {

std::optional<GuestJoinSignalMessageData> GuestJoinSignalMessageData::FromJson(std::string_view text) {
    return Detail::ReadText<GuestJoinSignalMessageData>(text);
}

std::optional<GuestJoinSignalMessageData>
GuestJoinSignalMessageData::FromJsonObject(const nlohmann::json& value) {
    return Detail::ReadObject<GuestJoinSignalMessageData>(value);
}

void GuestJoinSignalMessageData::WriteMembers(nlohmann::ordered_json& object) const {
    object["type"] = Type();
    Detail::PutText(object, "userName", Username);
    ClientJoinSignalMessageData::WriteMembers(object);
}

void GuestJoinSignalMessageData::ReadMembers(const nlohmann::json& object) {
    ClientJoinSignalMessageData::ReadMembers(object);
    JsonRead::ReadInto(object, "userName", Username);
}

} // namespace Corvane::Core::WebRTC::Guest
