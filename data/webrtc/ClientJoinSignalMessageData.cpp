#include "data/webrtc/ClientJoinSignalMessageData.h"

#include "data/webrtc/detail/SignalJson.h"

namespace Corvane::Core::WebRTC {

nlohmann::ordered_json ClientJoinSignalMessageData::ToJsonObject() const {
    return Detail::WriteObject(*this);
}

std::string ClientJoinSignalMessageData::ToJson() const {
    return Detail::WriteCompact(ToJsonObject());
}

std::optional<ClientJoinSignalMessageData> ClientJoinSignalMessageData::FromJson(std::string_view text) {
    return Detail::ReadText<ClientJoinSignalMessageData>(text);
}

std::optional<ClientJoinSignalMessageData>
ClientJoinSignalMessageData::FromJsonObject(const nlohmann::json& value) {
    return Detail::ReadObject<ClientJoinSignalMessageData>(value);
}

void ClientJoinSignalMessageData::WriteMembers(nlohmann::ordered_json& object) const {
    Detail::PutText(object, "id", UserId);
    Detail::PutText(object, "uuid", SessionUserId);
    object["isSpectator"] = IsSpectator;
}

void ClientJoinSignalMessageData::ReadMembers(const nlohmann::json& object) {
    JsonRead::ReadInto(object, "id", UserId);
    JsonRead::ReadInto(object, "uuid", SessionUserId);
    JsonRead::ReadInto(object, "isSpectator", IsSpectator);
}

} // namespace Corvane::Core::WebRTC
