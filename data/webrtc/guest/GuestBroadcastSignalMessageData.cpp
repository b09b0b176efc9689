#include "data/webrtc/guest/GuestBroadcastSignalMessageData.h"

#include "data/webrtc/detail/SignalJson.h"

namespace Corvane::Core::WebRTC::Guest {

std::optional<GuestBroadcastSignalMessageData>
GuestBroadcastSignalMessageData::FromJson(std::string_view text) {
    return Detail::ReadText<GuestBroadcastSignalMessageData>(text);
}

std::optional<GuestBroadcastSignalMessageData>
GuestBroadcastSignalMessageData::FromJsonObject(const nlohmann::json& value) {
    return Detail::ReadObject<GuestBroadcastSignalMessageData>(value);
}

void GuestBroadcastSignalMessageData::WriteMembers(nlohmann::ordered_json& object) const {
    object["type"] = Type();
    Detail::PutText(object, "userName", Username);
    object["isSpectator"] = IsSpectator;
    ClientBroadcastSignalMessageData::WriteMembers(object);
}

void GuestBroadcastSignalMessageData::ReadMembers(const nlohmann::json& object) {
    ClientBroadcastSignalMessageData::ReadMembers(object);
    JsonRead::ReadInto(object, "userName", Username);
    JsonRead::ReadInto(object, "isSpectator", IsSpectator);
}

} // namespace Corvane::Core::WebRTC::Guest
