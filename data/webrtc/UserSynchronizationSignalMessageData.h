#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Corvane::Core::WebRTC {

// A participant's state as other clients send it.
class UserSynchronizationSignalMessageData {
public:
    // "userName".
    std::optional<std::string> Username;
    // "isSpectator".
    bool IsSpectator = false;
    // "actorId": the actor number in the room, as text (a number sent by a peer
    // reads as its text).
    std::optional<std::string> UserId;
    // "remoteUserID".
    std::optional<std::string> RemoteUserId;
    // "isInTourRoom".
    bool IsInTourRoom = false;
    // "isMuted".
    bool IsMuted = false;
    // "isVideoDisable" (no final "d"; only this spelling is read).
    bool IsVideoDisabled = false;
    // "isMediaSupported".
    bool IsMediaSupported = false;
    // "type": the participant's kind as its sender names it.
    std::optional<std::string> Type;
    // "isWebUser".
    bool IsWebUser = false;
    // "location".
    std::optional<std::string> Location;
    // "is360Source".
    bool Is360Source = false;

    nlohmann::ordered_json ToJsonObject() const;
    std::string ToJson() const;
    static std::optional<UserSynchronizationSignalMessageData> FromJson(std::string_view text);
    static std::optional<UserSynchronizationSignalMessageData> FromJsonObject(const nlohmann::json& value);

    void WriteMembers(nlohmann::ordered_json& object) const;
    void ReadMembers(const nlohmann::json& object);
};

} // namespace Corvane::Core::WebRTC
