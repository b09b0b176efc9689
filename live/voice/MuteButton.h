#pragma once
// A participant's mute button on the seat map: it only carries the room
// actor number of the participant it stands for. Main thread only.
#include <string>
#include <string_view>

#include "platform/engine/scene/Component.h"

namespace Corvane::WebRTC {

class MuteButton final : public Engine::ComponentT<MuteButton> {
public:
    std::string_view TypeName() const override { return "MuteButton"; }

    const std::string& PhotonPlayerId() const { return photonPlayerId; }
    void setPhotonPlayerId(std::string value) { photonPlayerId = std::move(value); }

private:
    std::string photonPlayerId;
};

} // namespace Corvane::WebRTC
