/*
 * Carries mute states in both directions. A local change passes through SetIsMuted to the room and
 * the call; a remote one arrives in SetMute and goes to the peer and its avatar's icon. The
 * manager, conference, dialog and visitor list are looked up on each use, and each may be missing.
 */
#include "live/voice/HUDMicrophoneControls.h"

#include "app/core/InstanceLocator.h"
#include "live/interfaces/IConferenceAudio.h"
#include "live/interfaces/IMuteIcon.h"
#include "live/interfaces/INuvokAvatar.h"
#include "live/interfaces/ISessionDialog.h"
#include "live/photon/ConstantsPhotonEventCode.h"
#include "live/photon/INuvokAvatarLocator.h"
#include "live/photon/PhotonManager.h"
#include "live/photon/PhotonManagerPhotonEvents.h"
#include "live/photon/PhotonRoomProperties.h"
#include "live/webrtc/WebRTCGuestVisitorList.h"
#include "platform/room/Player.h"
#include "platform/room/RoomClient.h"

namespace Corvane::WebRTC {

bool HUDMicrophoneControls::IsMuteAllSetByHost() {
    auto* manager = Photon::PhotonManager::Instance();
    auto* properties = manager ? manager->Properties() : nullptr;
    return properties && properties->IsMuteAllSetByHost();
}

void HUDMicrophoneControls::SetIsMuted(bool value) {
    // Repeating the current value neither announces it nor touches the call.
    if (value == isMuted)
        return;
    // The lock applies to unmuting alone; muting passes. Returning before the flag changes keeps
    // the flag, the room and the call in agreement, and a second attempt shows the dialog again.
    if (!value && IsMuteAllSetByHost()) {
        if (auto* dialog = Sessions::InstanceLocator<Sessions::ISessionDialog>::Find())
            dialog->ShowConfirm("Dialog.Title.MutedByHost", "Dialog.Message.MutedByHost", "Button.Okay");
        return;
    }
    // The flag changes even outside a room or without a conference; the announcement or the call
    // step is then skipped.
    isMuted = value;
    SendMuteStatusEvent(value);
    if (auto* conference = Sessions::InstanceLocator<IConferenceAudio>::Find())
        conference->toggleMute(value);
}

void HUDMicrophoneControls::SendMuteStatusEvent(bool muted) {
    auto* manager = Photon::PhotonManager::Instance();
    if (!manager || !manager->InRoom())
        return;
    Room::RoomValueMap data{{std::string(isMutedPhotonKey), Room::RoomValue(muted)},
                            {std::string(avatarUrlPhotonKey),
                             Room::RoomValue(Photon::PhotonManagerPhotonEvents::LocalReadyPlayerURL())}};
    manager->Client().RaiseEvent(
        Photon::ConstantsPhotonEventCode::Event_SYNC_MESSAGE,
        Room::RoomValue(Room::RoomValueMap{{std::string(dataPhotonKey), Room::RoomValue(std::move(data))}}),
        {Room::EventReceivers::All, false});
}

void HUDMicrophoneControls::SetMute(bool muted, const Room::Player& member) {
    auto* list = WebRTCGuestVisitorList::Instance();
    // Peers are keyed by the actor number as decimal text: actor 7 is found under "7". An unknown
    // peer ends the call here, before the icon is touched.
    auto client = list ? list->TryGet(std::to_string(member.ActorNumber())) : nullptr;
    if (!client)
        return;
    // Stored before the avatar lookup, so the peer keeps its state even when there is no avatar or
    // icon to show it.
    client->isMuted = muted;
    auto* manager = Photon::PhotonManager::Instance();
    auto* avatar = manager ? manager->AvatarLocator().TryGet(member.ActorNumber()) : nullptr;
    if (auto* icon = avatar ? avatar->MuteIcon() : nullptr)
        icon->SetIsWebRTCMuted(muted);
}

} // namespace Corvane::WebRTC
