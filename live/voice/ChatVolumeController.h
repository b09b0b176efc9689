#pragma once
// The volume every other participant is heard at. One value decides it:
// while the application has the focus and the headset is worn, the device's
// media volume times ChatVolume; otherwise 0. It is applied to every peer of
// the conference whenever one of its inputs changes and again every second
// (the device volume has no change notification), so a periodic update never
// brings back the voices of a removed headset or an unfocused application.
//
// A singleton component of the session scene; main thread only.
#include <string_view>

#include "app/core/SingletonComponent.h"
#include "live/interfaces/IChatVolumeController.h"

namespace Corvane::WebRTC {

class ChatVolumeController final : public Nuvok::VirtualTour::SingletonComponent<ChatVolumeController>,
                                   public IChatVolumeController {
public:
    static constexpr float defaultChatVolume = 0.5f;

    std::string_view TypeName() const override { return "ChatVolumeController"; }

    // Seconds between two periodic updates.
    float updateTime = 1.0f;

    float ChatVolume() const override { return chatVolume; }
    float EffectiveVolume() const override;
    // The runtime's focus, read when asked: whoever hears of a focus change
    // first already sees the new state.
    static bool IsApplicationFocused();
    bool IsHeadsetMounted() const { return mounted; }
    // The headset was put on (true) or taken off; applied at once.
    void SetHeadsetMounted(bool value);
    // Sets every peer to EffectiveVolume now; nothing without a conference.
    void ApplyVolume() const;

    void Start() override;
    void Update() override;
    void OnApplicationFocus(bool value) override;

private:
    float chatVolume = defaultChatVolume;
    float timeSinceLastUpdate = 0.0f;
    bool mounted = true;
};

} // namespace Corvane::WebRTC
