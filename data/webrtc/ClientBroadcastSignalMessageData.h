#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Corvane::Core::WebRTC {

// Base of the broadcasts that introduce a headset client to the other participants.
class ClientBroadcastSignalMessageData {
public:
    ClientBroadcastSignalMessageData() = default;
    ClientBroadcastSignalMessageData(const ClientBroadcastSignalMessageData&) = default;
    ClientBroadcastSignalMessageData& operator=(const ClientBroadcastSignalMessageData&) = default;
    virtual ~ClientBroadcastSignalMessageData() = default;

    // "photonId": the sender's user id in the room service.
    std::optional<std::string> UserId;
    // "KEY_QUILL_CLIENT", always true.
    bool IsQuillClient() const { return true; }

    nlohmann::ordered_json ToJsonObject() const;
    std::string ToJson() const;
    static std::optional<ClientBroadcastSignalMessageData> FromJson(std::string_view text);
    static std::optional<ClientBroadcastSignalMessageData> FromJsonObject(const nlohmann::json& value);

    // Derived members are written first, then these.
    virtual void WriteMembers(nlohmann::ordered_json& object) const;
    virtual void ReadMembers(const nlohmann::json& object);
};

} // namespace Corvane::Core::WebRTC
