#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Corvane::Core::WebRTC {

// Base of the data of a join message; in practice one of its guest or host forms.
class ClientJoinSignalMessageData {
public:
    ClientJoinSignalMessageData() = default;
    ClientJoinSignalMessageData(const ClientJoinSignalMessageData&) = default;
    ClientJoinSignalMessageData& operator=(const ClientJoinSignalMessageData&) = default;
    virtual ~ClientJoinSignalMessageData() = default;

    // "id": the participant's user id.
    std::optional<std::string> UserId;
    // "uuid": the participant's user id within the session.
    std::optional<std::string> SessionUserId;
    // "isSpectator".
    bool IsSpectator = false;

    nlohmann::ordered_json ToJsonObject() const;
    std::string ToJson() const;
    static std::optional<ClientJoinSignalMessageData> FromJson(std::string_view text);
    static std::optional<ClientJoinSignalMessageData> FromJsonObject(const nlohmann::json& value);

    // Member-level reading and writing, for the enclosing message and derived
    // classes: derived members are written first, then these.
    virtual void WriteMembers(nlohmann::ordered_json& object) const;
    virtual void ReadMembers(const nlohmann::json& object);
};

} // namespace Corvane::Core::WebRTC
