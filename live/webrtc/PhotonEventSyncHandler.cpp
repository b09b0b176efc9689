/*
 * Applies the state a room member has synced to this side's objects for that member. Nothing
 * changes unless the payload is a map holding a "data" map and the sender's actor number resolves
 * to a player. The entries are then handled independently, and keys other than the two known ones
 * are skipped.
 */
#include "live/webrtc/PhotonEventSyncHandler.h"

#include "app/core/InstanceLocator.h"
#include "live/interfaces/IMicrophoneControls.h"
#include "live/interfaces/INuvokAvatar.h"
#include "live/photon/INuvokAvatarLocator.h"
#include "live/photon/PhotonManager.h"
#include "live/webrtc/WebRTCJson.h"
#include "platform/room/RoomClient.h"

namespace Corvane::WebRTC {

void PhotonEventSyncHandler::HandleQuillSync(const Room::EventData& event) {
    const auto* payload = event.payload.Get<Room::RoomValueMap>();
    const auto* dataValue = payload ? Room::Find(*payload, WebRTCJson::dataTableKey) : nullptr;
    const auto* data = dataValue ? dataValue->Get<Room::RoomValueMap>() : nullptr;
    if (!data)
        return;
    std::shared_ptr<Room::Player> member;
    if (!Photon::PhotonManager::TryFindPlayerByActorNumber(event.sender, member) || !member)
        return;
    for (const auto& [key, value] : *data) {
        if (key == isMutedKey) {
            // Text that does not parse as a flag leaves the microphone state as it was instead of
            // counting as unmuted.
            auto muted = WebRTCJson::ParseBoolText(value.ToText());
            auto* microphone = Sessions::InstanceLocator<IMicrophoneControls>::Find();
            if (muted && microphone)
                microphone->SetMute(*muted, *member);
        } else if (key == avatarUrlKey) {
            auto* photon = Photon::PhotonManager::Instance();
            auto* avatar = photon ? photon->AvatarLocator().TryGet(member->ActorNumber()) : nullptr;
            const std::string url = value.ToText();
            // Comparing first keeps a repeated sync with the same address from reloading the
            // avatar.
            if (avatar && avatar->AvatarUrl() != url) {
                avatar->SetAvatarUrl(url);
                avatar->ReloadAvatar();
            }
        }
    }
}

} // namespace Corvane::WebRTC
