#pragma once
// Silences every other participant while the headset is off the guest's head
// and brings them back when it is put on again. The volume itself is decided
// by ChatVolumeController (device volume x chat volume, 0 while the headset
// is off or the application has lost the focus); this component tells it the
// headset's state and, while the headset is off, applies that state every
// second and on every new connection of the scene's conference.
//
// The scene connects the headset's Mounted and Unmounted notifications to the
// handlers and may set the starting state. Main thread only.
#include <memory>
#include <string_view>

#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Component.h"

namespace Device {
class IHeadset;
}

namespace Corvane::WebRTC {

class OVRMountedUnMountedWebRTCVolume final : public Engine::ComponentT<OVRMountedUnMountedWebRTCVolume> {
public:
    enum class State { MOUNTED = 0, UNMOUNTED = 1 };

    std::string_view TypeName() const override { return "OVRMountedUnMountedWebRTCVolume"; }

    State state = State::MOUNTED;
    // Seconds between two applications while the headset is off.
    float repeatTime = 1.0f;
    // When set, its notifications call the handlers, and its worn state is
    // the starting state.
    std::shared_ptr<Device::IHeadset> headset;

    void HandleHMDMounted();
    void HandleHMDUnmounted();
    // A peer's call came up: while the headset is off it is silenced too.
    void OnNewConnection();

    void Start() override;
    void Update() override;

    void OnDestroy() override;

private:
    void Apply() const;
    float timeSinceLastApply = 0.0f;
    void SubscribeToConference();
    Engine::Connection mountedConnection;
    Engine::Connection unmountedConnection;
    Engine::Connection connectionCreated;
};

} // namespace Corvane::WebRTC
