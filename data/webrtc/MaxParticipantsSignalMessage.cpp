#include "data/webrtc/MaxParticipantsSignalMessage.h"

#include "data/webrtc/detail/SignalJson.h"

namespace Corvane::Core::WebRTC {

nlohmann::ordered_json MaxParticipantsSignalMessage::ToJsonObject() const {
    return Detail::WriteObject(*this);
}

std::string MaxParticipantsSignalMessage::ToJson() const {
    return Detail::WriteCompact(ToJsonObject());
}

std::optional<MaxParticipantsSignalMessage> MaxParticipantsSignalMessage::FromJson(std::string_view text) {
    return Detail::ReadText<MaxParticipantsSignalMessage>(text);
}

std::optional<MaxParticipantsSignalMessage>
MaxParticipantsSignalMessage::FromJsonObject(const nlohmann::json& value) {
    return Detail::ReadObject<MaxParticipantsSignalMessage>(value);
}

void MaxParticipantsSignalMessage::WriteMembers(nlohmann::ordered_json& object) const {
    object["type"] = Type();
    Detail::PutText(object, "reason", Reason);
}

void MaxParticipantsSignalMessage::ReadMembers(const nlohmann::json& object) {
    JsonRead::ReadInto(object, "reason", Reason);
}

} // namespace Corvane::Core::WebRTC
