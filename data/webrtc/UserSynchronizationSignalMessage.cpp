#include "data/webrtc/UserSynchronizationSignalMessage.h"

#include "data/webrtc/detail/SignalJson.h"

namespace Corvane::Core::WebRTC {

nlohmann::ordered_json UserSynchronizationSignalMessage::ToJsonObject() const {
    return Detail::WriteObject(*this);
}

std::string UserSynchronizationSignalMessage::ToJson() const {
    return Detail::WriteCompact(ToJsonObject());
}

std::optional<UserSynchronizationSignalMessage>
UserSynchronizationSignalMessage::FromJson(std::string_view text) {
    return Detail::ReadText<UserSynchronizationSignalMessage>(text);
}

std::optional<UserSynchronizationSignalMessage>
UserSynchronizationSignalMessage::FromJsonObject(const nlohmann::json& value) {
    return Detail::ReadObject<UserSynchronizationSignalMessage>(value);
}

void UserSynchronizationSignalMessage::WriteMembers(nlohmann::ordered_json& object) const {
    Detail::PutText(object, "type", Type);
    if (Info)
        object["info"] = Info->ToJsonObject();
    else
        object["info"] = nullptr;
}

void UserSynchronizationSignalMessage::ReadMembers(const nlohmann::json& object) {
    JsonRead::ReadInto(object, "type", Type);
    const nlohmann::json* info = JsonRead::Find(object, "info");
    if (!info)
        return;
    if (info->is_null()) {
        Info.reset();
    } else if (info->is_object()) {
        UserSynchronizationSignalMessageData data;
        data.ReadMembers(*info);
        Info = std::move(data);
    }
}

} // namespace Corvane::Core::WebRTC
