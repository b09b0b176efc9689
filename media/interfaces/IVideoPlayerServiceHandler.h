#pragma once
// Observers of the video player service. Handlers are not owned: whoever
// registers one unregisters it before it goes. Main thread only.
#include "platform/engine/math/Math.h"

namespace Corvane::VideoPlayer {

class IVideoPlayerProvider;

// The presenting windows: the first handler that answers true takes the video.
class IVideoPlayerServiceHandler {
public:
    virtual ~IVideoPlayerServiceHandler() = default;
    virtual bool HandleVideoReady(Engine::Vector2 resolution) = 0;
};

// Told of every play, pause and stop, given the active provider (none when
// no provider is active).
class IVideoPlayerHandler {
public:
    virtual ~IVideoPlayerHandler() = default;
    virtual void Paused(IVideoPlayerProvider* provider) = 0;
    virtual void Playing(IVideoPlayerProvider* provider) = 0;
    virtual void Stopped(IVideoPlayerProvider* provider) = 0;
};

} // namespace Corvane::VideoPlayer
