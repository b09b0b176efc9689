/*
 * Matches each seated member to an avatar record, gives the record its seat's pose and spawns the
 * rig if it can. Seat changes and the periodic check both go through PlayerPositionChanged, so it
 * must stand being called again for a member already in place. The showAvatars switch reaches
 * existing rigs directly and later ones through the locator's AvatarSpawned event. Both
 * subscriptions are made on enabling and dropped on disabling.
 */
#include "live/seats/AvatarPositionHandler.h"

#include <fmt/format.h>

#include "live/interfaces/WebRTCClient.h"
#include "live/photon/INuvokAvatarLocator.h"
#include "live/photon/PhotonManager.h"
#include "live/seats/PlayerPosition.h"
#include "live/seats/PlayerPositionController.h"
#include "live/webrtc/WebRTCGuestVisitorList.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/room/Player.h"
#include "platform/room/Room.h"
#include "platform/room/RoomClient.h"

namespace Corvane::Seats {

namespace {

Photon::INuvokAvatarLocator* Locator() {
    auto* photon = Photon::PhotonManager::Instance();
    return photon ? &photon->AvatarLocator() : nullptr;
}

} // namespace

void AvatarPositionHandler::Awake() {
    SingletonComponent::Awake();
    showAvatars = true;
}

void AvatarPositionHandler::OnEnable() {
    // A controller set with the scene wins; the shared instance only fills an empty reference.
    if (!controller)
        controller = PlayerPositionController::Instance();
    if (auto* c = controller.Get()) {
        Engine::Ref<AvatarPositionHandler> self = this;
        positionChanged =
            c->PlayerPositionChanged.Subscribe([self](const std::shared_ptr<Room::Player>& member) {
                if (self)
                    self->PlayerPositionChanged(member);
            });
    }
    StartRoutine(PeriodicPositionCheck());
    if (auto* locator = Locator()) {
        Engine::Ref<AvatarPositionHandler> self = this;
        avatarSpawned = locator->AvatarSpawned.Subscribe([self](Engine::GameObject* rig) {
            // A rig that spawns while avatars are hidden is hidden here, as SetShowAvatars could
            // not reach it earlier.
            if (self && rig)
                rig->SetActive(self->showAvatars);
        });
    }
}

void AvatarPositionHandler::OnDisable() {
    positionChanged.Disconnect();
    avatarSpawned.Disconnect();
}

Engine::Routine AvatarPositionHandler::PeriodicPositionCheck() {
    // Ends with the component's disabling, as its routines do.
    while (true) {
        // The wait comes first, so with the default of 5 the first check runs 5 seconds after
        // enabling. Without a room the loop simply waits again.
        co_await Engine::WaitForSeconds(periodicPositionCheckTime);
        auto* photon = Photon::PhotonManager::Instance();
        const auto* room = photon ? photon->Client().CurrentRoom() : nullptr;
        if (!room)
            continue;
        // A copy: a spawn may change the room's list while it is walked.
        const auto members = room->Players();
        for (const auto& member : members)
            PlayerPositionChanged(member);
    }
}

void AvatarPositionHandler::PlayerPositionChanged(const std::shared_ptr<Room::Player>& member) {
    auto* c = controller.Get();
    PlayerPosition* seat = nullptr;
    // A member without a seat is left alone, and no avatar record is created for them.
    if (!member || !c || !c->TryGetPosition(*member, seat))
        return;
    auto* locator = Locator();
    auto* avatar = locator ? locator->GetOrCreateAvatar(member->ActorNumber()) : nullptr;
    if (!avatar)
        return;
    avatar->SetHasPositionBeenSet(true);
    // An avatar of unknown type gets no pose or rig until the visitor list, keyed by the actor
    // number as text, shows its member to be a web user. Until then each periodic check tries
    // again.
    if (avatar->Type() == Core::Guests::GuestType::Unknown) {
        auto* list = WebRTC::WebRTCGuestVisitorList::Instance();
        auto peer = list ? list->TryGet(fmt::format("{0}", member->ActorNumber())) : nullptr;
        if (!peer || !peer->isWebUser)
            return;
        avatar->SetType(Core::Guests::GuestType::Web);
    }
    // The pose is set before Spawn, so the record already holds the seat's place when its rig is
    // made.
    avatar->SetPose(seat->Pose());
    auto* rig = avatar->RigObject();
    if (!rig && avatar->CanSpawn())
        avatar->Spawn();
    else if (rig)
        rig->SetActive(showAvatars);
    avatar->ReloadAvatarPose();
}

// Records without a rig are skipped; they take the stored switch when they spawn.
void AvatarPositionHandler::SetShowAvatars(bool value) {
    showAvatars = value;
    if (auto* locator = Locator())
        for (auto* avatar : locator->AvatarRecords())
            if (auto* rig = avatar ? avatar->RigObject() : nullptr)
                rig->SetActive(value);
}

} // namespace Corvane::Seats
