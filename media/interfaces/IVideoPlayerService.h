#pragma once
// Plays the videos a guide presents: forwards every request to one active
// provider and tells its observers. Commands given on this device are written
// to the session's room unless the caller asks for a local-only change.
// Found in the service registry; main thread only.
#include <string>

#include "media/interfaces/ISyncedPlayback.h"
#include "media/interfaces/IVideoPlayerServiceHandler.h"
#include "media/interfaces/IVideoPlayerServiceProvider.h"
#include "platform/engine/math/Math.h"

namespace Corvane::VideoPlayer {

// The data provider that drives a player (without the local-only flag).
class IVideoPlayerProvider : public IVideoPlayerServiceProvider {
public:
    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;
    virtual bool IsVideoLoaded() const = 0;
    virtual bool Loop() const = 0;
    virtual void SetLoop(bool value) = 0;
    virtual float Volume() const = 0;
    virtual void SetVolume(float value) = 0;
    // Milliseconds.
    virtual float CurrentTime() const = 0;
    virtual float Duration() const = 0;
    virtual void Open(const std::string& url, bool autoPlay) = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Seek(float timeStampMS) = 0;
    virtual void FastForward() = 0;
    virtual void Rewind() = 0;
};

class IVideoPlayerService {
public:
    virtual ~IVideoPlayerService() = default;

    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;
    // A video is loaded and has produced a frame.
    virtual bool IsVideoLoaded() const = 0;
    virtual bool Loop() const = 0;
    virtual void SetLoop(bool value) = 0;
    // 0..1.
    virtual float Volume() const = 0;
    virtual void SetVolume(float value) = 0;
    // Milliseconds.
    virtual float CurrentTime() const = 0;
    virtual float Duration() const = 0;
    // The synchronised playback under this service; null until it exists.
    virtual ISyncedPlayback* SyncedPlayback() const = 0;
    virtual void SetSyncedPlayback(ISyncedPlayback* value) = 0;
    virtual void SetVideoPlayerProvider(IVideoPlayerProvider* provider) = 0;
    // The provider requests go to; null when none is active.
    virtual IVideoPlayerProvider* ActiveVideoPlayerProvider() const = 0;
    // A file path or URL.
    virtual void Open(const std::string& url, bool autoPlay) = 0;
    virtual void Play(bool localOnly) = 0;
    virtual void Pause(bool localOnly) = 0;
    virtual void Stop(bool localOnly) = 0;
    virtual void Seek(float timeStampMS, bool localOnly) = 0;
    virtual void FastForward(bool localOnly) = 0;
    virtual void Rewind(bool localOnly) = 0;
    // Width and height in pixels.
    virtual void RaiseVideoReady(Engine::Vector2 resolution) = 0;
    // No duplicates; Unregister removes the handler if present.
    virtual void Register(IVideoPlayerServiceHandler* handler) = 0;
    virtual void Unregister(IVideoPlayerServiceHandler* handler) = 0;
    virtual void Register(IVideoPlayerHandler* handler) = 0;
    virtual void Unregister(IVideoPlayerHandler* handler) = 0;
};

} // namespace Corvane::VideoPlayer
