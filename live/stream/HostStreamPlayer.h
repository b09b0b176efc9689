#pragma once
// Shows the guide's 360-degree camera stream as the texture of a sphere
// around the guest. The guide's connection is the last one the conference
// reported as host or as 360-degree source; its frames' own textures become
// the sphere's main texture (no copy), except while a 360-degree asset is
// presented, which the sphere must not cover. Once the guide is known, the
// sphere is shown exactly while the room's tour state of the current session
// is not TOUR_ENDED, decided again every frame, fading in and out. The player
// follows the local seat, so the sphere stays centred on the guest.
//
// A singleton component of the session scene; main thread only.
#include <string_view>

#include "app/core/SingletonComponent.h"
#include "platform/call/ConnectionId.h"
#include "platform/call/FrameProcessor.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Object.h"

namespace Corvane::UI {
class FadeRenderer;
}
namespace Corvane::Presenting {
class IPresentingService;
}

namespace Corvane::WebRTC {

class CorvaneWebRTCConference;

class HostStreamPlayer final : public Nuvok::VirtualTour::SingletonComponent<HostStreamPlayer> {
public:
    HostStreamPlayer() = default;
    HostStreamPlayer(const HostStreamPlayer&) = delete;
    HostStreamPlayer& operator=(const HostStreamPlayer&) = delete;
    std::string_view TypeName() const override { return "HostStreamPlayer"; }

    // Set with the scene; the conference singleton when unset at wake.
    Engine::Ref<CorvaneWebRTCConference> nuvokWebRTCConference;
    Engine::Ref<UI::FadeRenderer> sphereRenderer;

    // The sphere's object is active.
    bool IsOpen() const;
    void ToggleVisibility(bool visible);
    Call::ConnectionId HostVideoConnectionId() const { return hostVideoConnectionId; }

    void OnIs360MessageRecieved(Call::ConnectionId id);
    void OnUpdateFrame(Call::ConnectionId id, const Call::ProcessedFrame& frame);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    bool IsPresenting360Asset() const;
    void SubscribeToConference();
    void FollowLocalSeat();

    Call::ConnectionId hostVideoConnectionId = Call::ConnectionId::Invalid();
    Presenting::IPresentingService* presentingService = nullptr;
    Engine::Connection frameSubscription;
    Engine::Connection hostSubscription;
    Engine::Connection seatSubscription;
};

} // namespace Corvane::WebRTC
