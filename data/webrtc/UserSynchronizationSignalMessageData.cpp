#include "data/webrtc/UserSynchronizationSignalMessageData.h"

#include "data/webrtc/detail/SignalJson.h"

namespace Corvane::Core::WebRTC {

nlohmann::ordered_json UserSynchronizationSignalMessageData::ToJsonObject() const {
    return Detail::WriteObject(*this);
}

std::string UserSynchronizationSignalMessageData::ToJson() const {
    return Detail::WriteCompact(ToJsonObject());
}

std::optional<UserSynchronizationSignalMessageData>
UserSynchronizationSignalMessageData::FromJson(std::string_view text) {
    return Detail::ReadText<UserSynchronizationSignalMessageData>(text);
}

std::optional<UserSynchronizationSignalMessageData>
UserSynchronizationSignalMessageData::FromJsonObject(const nlohmann::json& value) {
    return Detail::ReadObject<UserSynchronizationSignalMessageData>(value);
}

void UserSynchronizationSignalMessageData::WriteMembers(nlohmann::ordered_json& object) const {
    Detail::PutText(object, "userName", Username);
    object["isSpectator"] = IsSpectator;
    Detail::PutText(object, "actorId", UserId);
    Detail::PutText(object, "remoteUserID", RemoteUserId);
    object["isInTourRoom"] = IsInTourRoom;
    object["isMuted"] = IsMuted;
    object["isVideoDisable"] = IsVideoDisabled;
    object["isMediaSupported"] = IsMediaSupported;
    Detail::PutText(object, "type", Type);
    object["isWebUser"] = IsWebUser;
    Detail::PutText(object, "location", Location);
    object["is360Source"] = Is360Source;
}

void UserSynchronizationSignalMessageData::ReadMembers(const nlohmann::json& object) {
    JsonRead::ReadInto(object, "userName", Username);
    JsonRead::ReadInto(object, "isSpectator", IsSpectator);
    JsonRead::ReadInto(object, "actorId", UserId);
    JsonRead::ReadInto(object, "remoteUserID", RemoteUserId);
    JsonRead::ReadInto(object, "isInTourRoom", IsInTourRoom);
    JsonRead::ReadInto(object, "isMuted", IsMuted);
    JsonRead::ReadInto(object, "isVideoDisable", IsVideoDisabled);
    JsonRead::ReadInto(object, "isMediaSupported", IsMediaSupported);
    JsonRead::ReadInto(object, "type", Type);
    JsonRead::ReadInto(object, "isWebUser", IsWebUser);
    JsonRead::ReadInto(object, "location", Location);
    JsonRead::ReadInto(object, "is360Source", Is360Source);
}

} // namespace Corvane::Core::WebRTC
