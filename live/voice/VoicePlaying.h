#pragma once
// A flag on a participant's voice output, set with the scene; nothing reads
// it. Main thread only.
#include <string_view>

#include "platform/engine/scene/Component.h"

namespace Corvane::WebRTC {

class VoicePlaying final : public Engine::ComponentT<VoicePlaying> {
public:
    std::string_view TypeName() const override { return "VoicePlaying"; }
    bool isPlaying = false;
};

} // namespace Corvane::WebRTC
