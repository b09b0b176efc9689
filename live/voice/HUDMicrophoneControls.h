#pragma once
// The local microphone: muted or not, with the guide's mute-all lock (while
// the room says the host muted everybody, the guest cannot unmute and is told
// so), announced to the room with sync event 0 on every change and applied to
// the conference's call. Remote headsets' mute states arrive here too and go
// to their peer and their avatar's mute icon.
//
// A singleton component of the session scene; main thread only.
#include <cstdint>
#include <string_view>

#include "app/core/SingletonComponent.h"
#include "live/interfaces/IMicrophoneControls.h"

namespace Room {
class Player;
}

namespace Corvane::WebRTC {

class HUDMicrophoneControls final : public Nuvok::VirtualTour::SingletonComponent<HUDMicrophoneControls>,
                                    public IMicrophoneControls {
public:
    static constexpr std::string_view isMutedPhotonKey = "isMuted";
    static constexpr std::string_view avatarUrlPhotonKey = "avatarURL";
    static constexpr std::string_view dataPhotonKey = "data";

    std::string_view TypeName() const override { return "HUDMicrophoneControls"; }

    bool IsMuted() const override { return isMuted; }
    // Unmuting while the host's mute-all is set keeps the microphone muted and
    // shows the "muted by host" dialog; any other change is announced and
    // applied to the call.
    void SetIsMuted(bool value);
    // The host's mute-all.
    void SetMuted(bool muted) override { SetIsMuted(muted); }

    // Another headset's mute state (its sync event 0): its peer's flag and
    // its avatar's mute icon.
    void SetMute(bool muted, const Room::Player& member) override;
    // Raises sync event 0 to every member: {"data": {"isMuted", "avatarURL"}}.
    void SendMuteStatusEvent(bool muted);

    // The room's mute-all flag; false outside a room.
    static bool IsMuteAllSetByHost();

private:
    bool isMuted = false;
};

} // namespace Corvane::WebRTC
