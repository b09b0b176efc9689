#pragma once
// The picture of a video player provider, for whoever shows it (the video
// presentation windows): the texture its decoded frames are written to and
// their size. A provider that plays into a texture offers it beside
// IVideoPlayerProvider; one of another kind does not. Main thread only.
#include <memory>

#include "platform/engine/images/Texture.h"
#include "platform/engine/math/Math.h"

namespace Corvane::VideoPlayer {

class IVideoFrameSource {
public:
    virtual ~IVideoFrameSource() = default;
    // Null until the first frame of the open media.
    virtual std::shared_ptr<Engine::Texture2D> FrameTexture() const = 0;
    // Width and height in pixels; 0 x 0 while unknown.
    virtual Engine::Vector2 FrameSize() const = 0;
};

} // namespace Corvane::VideoPlayer
