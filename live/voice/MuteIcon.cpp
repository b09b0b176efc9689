/*
 * Brings the icon object in line with the mute flag at intervals, not at the moment the flag
 * changes.
 */
#include "live/voice/MuteIcon.h"

#include "data/guests/GuestType.h"
#include "live/interfaces/INuvokAvatar.h"
#include "live/photon/INuvokAvatarLocator.h"
#include "live/photon/PhotonManager.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"

namespace Corvane::WebRTC {

Avatars::INuvokAvatar* MuteIcon::FindAvatar() const {
    auto* manager = Photon::PhotonManager::Instance();
    // Actor number 0 counts as not assigned, so no lookup is made for it.
    return manager && actorNumber != 0 ? manager->AvatarLocator().TryGet(actorNumber) : nullptr;
}

void MuteIcon::Start() {
    // Looked up afresh on every use: the locator owns the record and may drop it.
    auto* avatar = FindAvatar();
    avatarFound = avatar != nullptr;
    // A web guest starts out muted; another type, or no avatar yet, starts unmuted.
    isWebRTCMuted = avatar && avatar->Type() == Core::Guests::GuestType::Web;
}

void MuteIcon::Update() {
    timeSinceLastUpdate += static_cast<float>(Engine::Time::deltaTime());
    if (!(timeSinceLastUpdate > updateDuration))
        return;
    timeSinceLastUpdate = 0.0f;
    // Until the avatar has been found once the icon is left as it is; after that the lookup isn't
    // repeated here.
    if (!avatarFound) {
        avatarFound = FindAvatar() != nullptr;
        if (!avatarFound)
            return;
    }
    if (auto* object = icon.Get())
        object->SetActive(isWebRTCMuted);
}

} // namespace Corvane::WebRTC
