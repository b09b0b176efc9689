/*
 * Keeps one voice entry per room member and switches a member's voice object on or off to mute it.
 * Entries come from two sources, the room client's entered event and the announcement RPC, and
 * both end in Add, which refuses duplicates. They are keyed by the actor number written as decimal
 * text, and the lookups, the mute calls and the pointed-at avatar's icon share that form. Events
 * arrive only between OnEnable and OnDisable.
 */
#include "live/voice/MuteUserController.h"

#include <algorithm>

#include "live/photon/PhotonManager.h"
#include "live/voice/MuteIcon.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/room/Player.h"
#include "platform/room/RoomClient.h"

namespace Corvane::WebRTC {

void MuteUserController::OnEnable() {
    auto* manager = Photon::PhotonManager::Instance();
    if (!manager)
        return;
    auto& client = manager->Client();
    // The handlers hold a Ref and test it before use, because the room client can outlive this
    // component.
    Engine::Ref<MuteUserController> self = this;
    subscriptions.push_back(client.PlayerEnteredRoom.Subscribe([self](const Room::Player& player) {
        if (self)
            self->OnPlayerEnteredRoom(player);
    }));
    subscriptions.push_back(client.PlayerLeftRoom.Subscribe([self](const Room::Player& player) {
        if (self)
            self->OnPlayerLeftRoom(player);
    }));
    subscriptions.push_back(client.RpcReceived.Subscribe([self](const Room::RpcCall& call) {
        if (self)
            self->OnRpc(call);
    }));
}

void MuteUserController::OnDisable() {
    // Dropping the connections ends the callbacks; voiceList is kept, so members listed before a
    // disable are still there afterwards.
    subscriptions.clear();
}

// The result points into voiceList, so it must not be kept across an Add or a departure, either of
// which can move the entries.
VoiceData* MuteUserController::Find(std::string_view photonPlayerId) {
    auto it = std::find_if(voiceList.begin(), voiceList.end(),
                           [&](const VoiceData& v) { return v.photonPlayerId == photonPlayerId; });
    return it == voiceList.end() ? nullptr : &*it;
}

void MuteUserController::Add(std::int32_t actorNumber) {
    const std::string id = std::to_string(actorNumber);
    // A member both entering and announcing itself must not be listed twice.
    if (Find(id))
        return;
    std::shared_ptr<Room::Player> player;
    Photon::PhotonManager::TryFindPlayerByActorNumber(actorNumber, player);
    // The entry is listed even when the player lookup found nothing. It starts without an output,
    // so isMuted answers false and toggling does nothing until one is assigned.
    voiceList.push_back({std::move(player), id, {}});
}

// The newcomer is listed first, whether or not the announcement can be sent. The RPC then goes to
// the newcomer alone: if 3 is here and 7 enters, 3 lists 7 and tells 7 about 3.
void MuteUserController::OnPlayerEnteredRoom(const Room::Player& player) {
    Add(player.ActorNumber());
    auto* manager = Photon::PhotonManager::Instance();
    if (!manager || !manager->InRoom())
        return;
    manager->Client().Rpc(std::string(broadcastExistingPlayerRpc),
                          Room::RpcTarget::Actor(player.ActorNumber()),
                          {Room::RoomValue(manager->LocalActorNumber())});
}

void MuteUserController::OnPlayerLeftRoom(const Room::Player& player) {
    const std::string id = std::to_string(player.ActorNumber());
    std::erase_if(voiceList, [&](const VoiceData& v) { return v.photonPlayerId == id; });
}

void MuteUserController::broadcastExistingPlayer(std::int32_t actorNumber) {
    Add(actorNumber);
}

void MuteUserController::OnRpc(const Room::RpcCall& call) {
    if (call.method != broadcastExistingPlayerRpc)
        return;
    // The caller sends its own local player; a call without it names the caller by its sender.
    const auto* actor = call.args.empty() ? nullptr : call.args.front().Get<std::int32_t>();
    broadcastExistingPlayer(actor ? *actor : call.sender);
}

bool MuteUserController::isMuted(std::string_view photonPlayerId) const {
    auto it = std::find_if(voiceList.begin(), voiceList.end(),
                           [&](const VoiceData& v) { return v.photonPlayerId == photonPlayerId; });
    return it != voiceList.end() && it->audioOut && !it->audioOut->activeSelf();
}

void MuteUserController::toggleMuteUser(std::string_view photonPlayerId) {
    auto* entry = Find(photonPlayerId);
    if (auto* out = entry ? entry->audioOut.Get() : nullptr)
        out->SetActive(!out->activeSelf());
}

std::string MuteUserController::CurrentTargetUserId() const {
    auto* target = currUserAvatarTarget.Get();
    auto* icon = target ? target->GetComponentInChildren<MuteIcon>(true) : nullptr;
    // The same decimal text as Add builds, so the icon's number 7 finds the entry "7".
    return icon && icon->actorNumber != 0 ? std::to_string(icon->actorNumber) : std::string();
}

void MuteUserController::toggleMuteTarget() {
    const std::string id = CurrentTargetUserId();
    if (!id.empty())
        toggleMuteUser(id);
}

bool MuteUserController::isCurrTargetMuted() const {
    const std::string id = CurrentTargetUserId();
    return !id.empty() && isMuted(id);
}

} // namespace Corvane::WebRTC
