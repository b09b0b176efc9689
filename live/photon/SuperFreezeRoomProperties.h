#pragma once
// The guest's side of the super freeze as the room carries it: the finished
// freeze frame's asset, its requester and the guide's status, plus the
// guide's approval event. Owned by PhotonRoomProperties; main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "data/superfreeze/SuperFreezeStatus.h"
#include "platform/room/RoomClient.h"

namespace Corvane::Photon {

class PhotonRoomProperties;

// A status from its name ("Ready", "Taking", ...); none for any other text.
std::optional<Core::SuperFreeze::SuperFreezeStatus> TryParseSuperFreezeStatus(std::string_view text);

class SuperFreezeRoomProperties {
public:
    static constexpr std::uint8_t EVENT_APPROVE_SUPERFREEZE = 17;
    static constexpr std::string_view PROPERTY_SUPERFREEZE_ASSET_ID = "superFreezeAssetId";
    static constexpr std::string_view PROPERTY_SUPERFREEZE_STATE = "superFreezeState";
    static constexpr std::string_view PROPERTY_SUPERFREEZE_REQUESTER = "superFreezeRequesterPhotonId";

    explicit SuperFreezeRoomProperties(PhotonRoomProperties& owner) : owner(owner) {}

    const std::string& AssetId() const { return assetId; }
    const std::optional<std::string>& RequesterId() const { return requesterId; }
    Core::SuperFreeze::SuperFreezeStatus State() const { return state; }

    // Part of the owner's poll.
    void UpdateRoomProperties(const Room::RoomValueMap& properties);
    void EventReceived(const Room::EventData& data);
    // Only the requester clears the room's freeze properties.
    void ClearSuperFreezeProperties();

private:
    bool LocalIsRequester() const;

    PhotonRoomProperties& owner;
    std::string assetId;
    std::optional<std::string> requesterId;
    Core::SuperFreeze::SuperFreezeStatus state = Core::SuperFreeze::SuperFreezeStatus::Ready;
};

} // namespace Corvane::Photon
