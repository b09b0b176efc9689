#include "data/webrtc/ClientJoinSignalMessage.h"

#include "data/webrtc/detail/SignalJson.h"
#include "data/webrtc/guest/GuestJoinSignalMessageData.h"
#include "data/webrtc/host/HostJoinSignalMessageData.h"

namespace Corvane::Core::WebRTC {

nlohmann::ordered_json ClientJoinSignalMessage::ToJsonObject() const {
    return Detail::WriteObject(*this);
}

std::string ClientJoinSignalMessage::ToJson() const {
    return Detail::WriteCompact(ToJsonObject());
}

std::optional<ClientJoinSignalMessage> ClientJoinSignalMessage::FromJson(std::string_view text) {
    return Detail::ReadText<ClientJoinSignalMessage>(text);
}

std::optional<ClientJoinSignalMessage> ClientJoinSignalMessage::FromJsonObject(const nlohmann::json& value) {
    return Detail::ReadObject<ClientJoinSignalMessage>(value);
}

void ClientJoinSignalMessage::WriteMembers(nlohmann::ordered_json& object) const {
    object["type"] = Type();
    if (Data)
        object["data"] = Data->ToJsonObject();
    else
        object["data"] = nullptr;
}

void ClientJoinSignalMessage::ReadMembers(const nlohmann::json& object) {
    const nlohmann::json* data = JsonRead::Find(object, "data");
    if (!data)
        return;
    if (data->is_null()) {
        Data.reset();
        return;
    }
    if (!data->is_object())
        return;
    const std::optional<std::string> kind = JsonRead::OptionalString(*data, "type");
    std::shared_ptr<ClientJoinSignalMessageData> read;
    if (kind == "guest")
        read = std::make_shared<Guest::GuestJoinSignalMessageData>();
    else if (kind == "host")
        read = std::make_shared<Host::HostJoinSignalMessageData>();
    else
        read = std::make_shared<ClientJoinSignalMessageData>();
    read->ReadMembers(*data);
    Data = std::move(read);
}

} // namespace Corvane::Core::WebRTC
