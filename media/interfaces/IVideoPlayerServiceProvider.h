#pragma once
// Marks the data providers that hang under the video player service: the
// player provider and the synchronised playback carry it, so the service's
// providers can be found as one kind.
namespace Corvane::VideoPlayer {

class IVideoPlayerServiceProvider {
public:
    virtual ~IVideoPlayerServiceProvider() = default;
};

} // namespace Corvane::VideoPlayer
