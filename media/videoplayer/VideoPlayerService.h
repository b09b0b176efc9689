#pragma once
// The registry's video player system: it owns no player, forwards every
// request to the one active provider and tells its two kinds of observers.
// Play, pause and seek given on this device are written to the session's room
// unless the caller asks for a local-only change; the synchronised playback
// under it answers the room's changes with local-only calls.
//
// Main thread only. The registry owns the service and its providers; the
// active provider is not owned here, and a provider that goes clears itself.
#include <string_view>

#include "media/interfaces/IVideoPlayerService.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/HandlerList.h"
#include "platform/framework/Profile.h"

namespace Corvane::Photon {
class IPhotonRoomProperties;
}

namespace Corvane::VideoPlayer {

struct VideoPlayerServiceProfile {
    static constexpr std::string_view ProfileName = "VideoPlayerServiceProfile";
    void FromJson(const Framework::ProfileReader&) {}
};

class VideoPlayerService final : public Framework::BaseService, public IVideoPlayerService {
public:
    explicit VideoPlayerService(VideoPlayerServiceProfile profile = {});

    bool IsPlaying() const override;
    bool IsPaused() const override;
    bool IsVideoLoaded() const override;
    bool Loop() const override;
    void SetLoop(bool value) override;
    float Volume() const override;
    void SetVolume(float value) override;
    float CurrentTime() const override;
    float Duration() const override;
    ISyncedPlayback* SyncedPlayback() const override { return syncedPlayback; }
    void SetSyncedPlayback(ISyncedPlayback* value) override { syncedPlayback = value; }
    void SetVideoPlayerProvider(IVideoPlayerProvider* provider) override;
    void Open(const std::string& url, bool autoPlay) override;
    void Play(bool localOnly) override;
    void Pause(bool localOnly) override;
    void Stop(bool localOnly) override;
    void Seek(float timeStampMS, bool localOnly) override;
    void FastForward(bool localOnly) override;
    void Rewind(bool localOnly) override;
    void RaiseVideoReady(Engine::Vector2 resolution) override;
    void Register(IVideoPlayerServiceHandler* handler) override { handlers.Register(handler); }
    void Unregister(IVideoPlayerServiceHandler* handler) override { handlers.Unregister(handler); }
    void Register(IVideoPlayerHandler* handler) override { videoPlayerHandlers.Register(handler); }
    void Unregister(IVideoPlayerHandler* handler) override { videoPlayerHandlers.Unregister(handler); }

    IVideoPlayerProvider* ActiveVideoPlayerProvider() const override { return activeVideoPlayerProvider; }
    // A provider that goes away stops being the active one, without a Stop.
    void ForgetVideoPlayerProvider(IVideoPlayerProvider* provider);

private:
    // The session's room through the room client; null outside a session.
    static Photon::IPhotonRoomProperties* RoomProperties(std::string_view write);

    IVideoPlayerProvider* activeVideoPlayerProvider = nullptr;
    Framework::HandlerList<IVideoPlayerServiceHandler> handlers;
    Framework::HandlerList<IVideoPlayerHandler> videoPlayerHandlers;
    ISyncedPlayback* syncedPlayback = nullptr;
};

} // namespace Corvane::VideoPlayer
