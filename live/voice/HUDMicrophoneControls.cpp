#include "live/voice/HUDMicrophoneControls.h"

#include "app/core/InstanceLocator.h"
#include "live/interfaces/IConferenceAudio.h"
#include "live/interfaces/ISessionDialog.h"
#include "live/photon/ConstantsPhotonEventCode.h"
#include "live/photon/PhotonManager.h"
#include "live/photon/PhotonManagerPhotonEvents.h"
#include "live/photon/PhotonRoomProperties.h"

namespace Corvane::WebRTC {

bool HUDMicrophoneControls::IsMuteAllSetByHost() {
    auto* manager = Photon::PhotonManager::Instance();
    auto* properties = manager ? manager->Properties() : nullptr;
    return properties && properties->IsMuteAllSetByHost();
}

void HUDMicrophoneControls::SetIsMuted(bool value) {
    if (value == isMuted)
        return;
    if (!value && IsMuteAllSetByHost()) {
        if (auto* dialog = Sessions::InstanceLocator<Sessions::ISessionDialog>::Find())
            dialog->ShowConfirm("Dialog.Title.MutedByHost", "Dialog.Message.MutedByHost", "Button.Okay");
        return;
    }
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
    // Filled in with the participant list: the member's peer and its avatar's icon.
    (void)muted;
    (void)member;
}

} // namespace Corvane::WebRTC
