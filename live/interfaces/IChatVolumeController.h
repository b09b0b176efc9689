#pragma once
// The session's volume for other participants (ChatVolumeController). Found
// through Sessions::InstanceLocator<IChatVolumeController>, null while none is
// in the scene; callers then leave the peers' volumes as they are. Main
// thread only.
namespace Corvane::WebRTC {

class IChatVolumeController {
public:
    virtual ~IChatVolumeController() = default;
    // 0 to 1.
    virtual float ChatVolume() const = 0;
    // What every peer is heard at now, 0 to 1: the device volume times
    // ChatVolume while the application has the focus and the headset is worn,
    // else 0. Whoever sets the peers' volumes sets this one. One that knows
    // neither focus nor headset hears at the chat volume.
    virtual float EffectiveVolume() const { return ChatVolume(); }
};

} // namespace Corvane::WebRTC
