#pragma once
// The small video panel an avatar carries to show its participant's camera
// (WebRTCClientView), as the participant list hands it that peer's frames.
// Main thread only; owned by the avatar's rig.
#include <memory>

#include "platform/engine/images/Texture.h"

namespace Corvane::WebRTC {

class IWebRTCClientView {
public:
    virtual ~IWebRTCClientView() = default;
    // Shows the texture on the view's current video object; false when the
    // view has none yet (nothing is shown).
    virtual bool ShowVideoFrame(const std::shared_ptr<Engine::Texture2D>& texture) = 0;
};

} // namespace Corvane::WebRTC
