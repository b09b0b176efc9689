#include "data/webrtc/ClientBroadcastSignalMessageData.h"

#include "data/webrtc/detail/SignalJson.h"

namespace Corvane::Core::WebRTC {

nlohmann::ordered_json ClientBroadcastSignalMessageData::ToJsonObject() const {
    return Detail::WriteObject(*this);
}

std::string ClientBroadcastSignalMessageData::ToJson() const {
    return Detail::WriteCompact(ToJsonObject());
}

std::optional<ClientBroadcastSignalMessageData>
ClientBroadcastSignalMessageData::FromJson(std::string_view text) {
    return Detail::ReadText<ClientBroadcastSignalMessageData>(text);
}

std::optional<ClientBroadcastSignalMessageData>
ClientBroadcastSignalMessageData::FromJsonObject(const nlohmann::json& value) {
    return Detail::ReadObject<ClientBroadcastSignalMessageData>(value);
}

void ClientBroadcastSignalMessageData::WriteMembers(nlohmann::ordered_json& object) const {
    Detail::PutText(object, "photonId", UserId);
    object["KEY_QUILL_CLIENT"] = IsQuillClient();
}

void ClientBroadcastSignalMessageData::ReadMembers(const nlohmann::json& object) {
    JsonRead::ReadInto(object, "photonId", UserId);
}

} // namespace Corvane::Core::WebRTC
