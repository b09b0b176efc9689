#pragma once
// The per-participant voice list: one entry per room member (each at most
// once), kept from the room client's player callbacks. A newcomer learns the
// members already present because each of them calls "broadcastExistingPlayer"
// on it with its own local player. Muting a participant here switches its
// voice output off; the conference mixes every peer, so an entry has an
// output only where the scene gives one.
//
// A singleton component of the session scene, listening while enabled; main
// thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/SingletonComponent.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Object.h"

namespace Room {
class Player;
struct RpcCall;
} // namespace Room

namespace Corvane::WebRTC {

struct VoiceData {
    std::shared_ptr<Room::Player> occupiedPhotonPlayer;
    std::string photonPlayerId;
    // The object that plays the participant's voice; inactive means muted.
    Engine::Ref<Engine::GameObject> audioOut;
};

class MuteUserController final : public Nuvok::VirtualTour::SingletonComponent<MuteUserController> {
public:
    static constexpr std::string_view broadcastExistingPlayerRpc = "broadcastExistingPlayer";

    MuteUserController() = default;
    MuteUserController(const MuteUserController&) = delete;
    MuteUserController& operator=(const MuteUserController&) = delete;
    std::string_view TypeName() const override { return "MuteUserController"; }

    // The avatar the guest points at; set from the scene.
    Engine::Ref<Engine::GameObject> currUserAvatarTarget;

    const std::vector<VoiceData>& VoiceList() const { return voiceList; }
    VoiceData* Find(std::string_view photonPlayerId);
    void toggleMuteUser(std::string_view photonPlayerId);
    void toggleMuteTarget();
    // The entry's output exists and is switched off; false without either.
    bool isMuted(std::string_view photonPlayerId) const;
    bool isCurrTargetMuted() const;

    void OnPlayerEnteredRoom(const Room::Player& player);
    void OnPlayerLeftRoom(const Room::Player& player);
    // "broadcastExistingPlayer" from a member already in the room.
    void broadcastExistingPlayer(std::int32_t actorNumber);

    void OnEnable() override;
    void OnDisable() override;

private:
    void Add(std::int32_t actorNumber);
    void OnRpc(const Room::RpcCall& call);
    // The actor number of the avatar on currUserAvatarTarget, as text; empty without one.
    std::string CurrentTargetUserId() const;

    std::vector<VoiceData> voiceList;
    std::vector<Engine::Connection> subscriptions;
};

} // namespace Corvane::WebRTC
