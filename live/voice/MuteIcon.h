#pragma once
// The mute icon on an avatar's name label: shown while the participant's
// conference microphone is reported muted. A web participant's icon starts
// muted (web clients report only changes); the icon follows the state twice a
// second. The avatar is found by the actor number of the avatar driver the
// label belongs to (set by the avatar's rig), through the room client's
// avatar locator.
//
// Main thread only.
#include <cstdint>
#include <string_view>

#include "live/interfaces/IMuteIcon.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Corvane::Avatars {
class INuvokAvatar;
}

namespace Corvane::WebRTC {

class MuteIcon final : public Engine::ComponentT<MuteIcon>, public IMuteIcon {
public:
    std::string_view TypeName() const override { return "MuteIcon"; }

    // The room member whose avatar driver carries this label; 0 for none.
    std::int32_t actorNumber = 0;
    Engine::Ref<Engine::GameObject> icon;
    float updateDuration = 0.5f;

    bool IsWebRTCMuted() const override { return isWebRTCMuted; }
    void SetIsWebRTCMuted(bool muted) override { isWebRTCMuted = muted; }
    // The avatar has been found.
    bool HasAvatar() const { return avatarFound; }

    void Start() override;
    void Update() override;
    void RemapReferences(const Engine::InstantiateMap& map) override { icon = map.Map(icon.Get()); }

private:
    Avatars::INuvokAvatar* FindAvatar() const;

    bool isWebRTCMuted = false;
    bool avatarFound = false;
    float timeSinceLastUpdate = 0.0f;
};

} // namespace Corvane::WebRTC
