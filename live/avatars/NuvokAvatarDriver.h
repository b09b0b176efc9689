#pragma once
// The session's pose synchronisation (a singleton of the session scene):
// sends this device's head to the room every 48th frame (its position and
// rotation as event 101 once the local record exists, seated and not a
// spectator; the camera's position and forward as 107 for the web clients,
// always), and receives every member's pose, hand, controller, laser and web
// head events into their avatar records, and the remote calls "onHead" and
// "onHeadHands".
//
// Outside input is checked: a payload too short for its code, of a kind that
// cannot be read, or with a number that is not finite is dropped with one
// line; quaternions are normalised (a zero one is identity); the device's own
// events, which reach it too, are dropped. Main thread only.
#include <cstdint>
#include <string_view>

#include "app/core/SingletonComponent.h"
#include "platform/engine/base/Event.h"
#include "platform/room/RoomValue.h"

namespace Room {
struct EventData;
struct RpcCall;
} // namespace Room

namespace Engine {
class Transform;
}

namespace Corvane::Sessions {
class ISessionService;
}

namespace Corvane::Avatars {

class NuvokAvatar;

class NuvokAvatarDriver final : public Nuvok::VirtualTour::SingletonComponent<NuvokAvatarDriver> {
public:
    static constexpr int counterEvents = 48;

    std::string_view TypeName() const override { return "NuvokAvatarDriver"; }

    // Seconds an avatar waits between two web head directions.
    float orientationUpdateTime = 0.03f;

    void broadcastHandVisibility(bool left, bool right);
    void broadcastControllerVisibility(bool left, bool right);
    void broadcastLaserTriggered(bool left, bool right);

    // One room event as the room client delivers it.
    void HandleEvent(const Room::EventData& data);
    void HandleRpc(const Room::RpcCall& call);

    int PoseCounter() const { return poseCounter; }
    int WebCounter() const { return webCounter; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The sender's record; null (the event dropped) for a member without one
    // and for this device itself.
    NuvokAvatar* Sender(std::int32_t actorNumber) const;
    void Raise(std::uint8_t code, const Room::RoomValue& payload) const;
    void Subscribe();

    Engine::Transform* HeadCamera();

    int poseCounter = 0;
    int webCounter = 0;
    Engine::Ref<Engine::Transform> headCamera;
    Sessions::ISessionService* sessionService = nullptr;
    Engine::Connection eventSubscription;
    Engine::Connection rpcSubscription;
};

// Sends this device's hand, controller and laser visibility (both false:
// this application shows none of its own) every 12th frame. On the driver's
// object. Main thread only.
class LocalHands final : public Engine::ComponentT<LocalHands> {
public:
    std::string_view TypeName() const override { return "LocalHands"; }
    int Counter() const { return counter; }
    void Update() override;

private:
    int counter = 0;
};

} // namespace Corvane::Avatars
