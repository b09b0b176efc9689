/*
 * Forwards playback requests to the active provider and falls back to neutral answers when there
 * is none. Play and Pause go through three steps in order: the provider acts, the playback
 * handlers are told, and the room is written unless the call is local-only. Seek skips the
 * handlers, and Stop skips the room. RoomProperties is the common way to the room for these
 * writes.
 */
#include "media/videoplayer/VideoPlayerService.h"

#include <fmt/format.h>

#include "app/core/InstanceLocator.h"
#include "live/interfaces/IPhotonRoomProperties.h"
#include "live/interfaces/IPhotonService.h"
#include "platform/engine/base/Debug.h"

namespace Corvane::VideoPlayer {

VideoPlayerService::VideoPlayerService(VideoPlayerServiceProfile) : BaseService("VideoPlayerService") {}

bool VideoPlayerService::IsPlaying() const {
    return activeVideoPlayerProvider && activeVideoPlayerProvider->IsPlaying();
}
bool VideoPlayerService::IsPaused() const {
    return activeVideoPlayerProvider && activeVideoPlayerProvider->IsPaused();
}
bool VideoPlayerService::IsVideoLoaded() const {
    return activeVideoPlayerProvider && activeVideoPlayerProvider->IsVideoLoaded();
}
bool VideoPlayerService::Loop() const {
    return activeVideoPlayerProvider && activeVideoPlayerProvider->Loop();
}
void VideoPlayerService::SetLoop(bool value) {
    if (activeVideoPlayerProvider)
        activeVideoPlayerProvider->SetLoop(value);
}
float VideoPlayerService::Volume() const {
    // Full volume is the answer without a provider, while times answer zero and states false.
    return activeVideoPlayerProvider ? activeVideoPlayerProvider->Volume() : 1.0f;
}
void VideoPlayerService::SetVolume(float value) {
    if (activeVideoPlayerProvider)
        activeVideoPlayerProvider->SetVolume(value);
}
float VideoPlayerService::CurrentTime() const {
    return activeVideoPlayerProvider ? activeVideoPlayerProvider->CurrentTime() : 0.0f;
}
float VideoPlayerService::Duration() const {
    return activeVideoPlayerProvider ? activeVideoPlayerProvider->Duration() : 0.0f;
}

// Replaces the active provider; null leaves the service without one. The old one is stopped
// directly, not through the service's Stop, so the playback handlers get no Stopped call. Passing
// the provider that is already active stops it too.
void VideoPlayerService::SetVideoPlayerProvider(IVideoPlayerProvider* provider) {
    if (activeVideoPlayerProvider)
        activeVideoPlayerProvider->Stop();
    activeVideoPlayerProvider = provider;
}

void VideoPlayerService::ForgetVideoPlayerProvider(IVideoPlayerProvider* provider) {
    // The comparison matters when a replaced provider goes away late: its successor must stay
    // active.
    if (activeVideoPlayerProvider == provider)
        activeVideoPlayerProvider = nullptr;
}

void VideoPlayerService::Open(const std::string& url, bool autoPlay) {
    if (activeVideoPlayerProvider)
        activeVideoPlayerProvider->Open(url, autoPlay);
}

void VideoPlayerService::Play(bool localOnly) {
    if (activeVideoPlayerProvider)
        activeVideoPlayerProvider->Play();
    // The pointer is copied once, so all handlers of this call receive the same provider even if
    // one of them changes the active one. It is null when there is no provider, and the handlers
    // are still called.
    auto* provider = activeVideoPlayerProvider;
    videoPlayerHandlers.ForEach([provider](IVideoPlayerHandler& handler) { handler.Playing(provider); });
    // The check comes after the handlers, so local observers also hear of changes that came from
    // the room. Writing here for such a change would send the command back to where it came from.
    if (localOnly)
        return;
    if (auto* room = RoomProperties("Play"))
        room->SetVideoPlaybackCommand("Play");
}

void VideoPlayerService::Pause(bool localOnly) {
    if (activeVideoPlayerProvider)
        activeVideoPlayerProvider->Pause();
    auto* provider = activeVideoPlayerProvider;
    videoPlayerHandlers.ForEach([provider](IVideoPlayerHandler& handler) { handler.Paused(provider); });
    if (localOnly)
        return;
    if (auto* room = RoomProperties("Pause"))
        room->SetVideoPlaybackCommand("Pause");
}

void VideoPlayerService::Stop(bool) {
    // A stop is never mirrored to the room: the presentation's end is what
    // tells the others, through the presenting service.
    if (activeVideoPlayerProvider)
        activeVideoPlayerProvider->Stop();
    auto* provider = activeVideoPlayerProvider;
    videoPlayerHandlers.ForEach([provider](IVideoPlayerHandler& handler) { handler.Stopped(provider); });
}

void VideoPlayerService::Seek(float timeStampMS, bool localOnly) {
    // This also covers the missing provider, because IsVideoLoaded is false without one; the call
    // below relies on that.
    if (!IsVideoLoaded())
        return;
    activeVideoPlayerProvider->Seek(timeStampMS);
    if (localOnly)
        return;
    if (auto* room = RoomProperties("Seek"))
        room->SetSyncedPlaybackTime(timeStampMS);
}

// Acts on this device alone whatever the flag says: no handler is told and the room is not
// written. Rewind does the same.
void VideoPlayerService::FastForward(bool) {
    if (activeVideoPlayerProvider)
        activeVideoPlayerProvider->FastForward();
}

void VideoPlayerService::Rewind(bool) {
    if (activeVideoPlayerProvider)
        activeVideoPlayerProvider->Rewind();
}

void VideoPlayerService::RaiseVideoReady(Engine::Vector2 resolution) {
    handlers.FirstAccepting(
        [resolution](IVideoPlayerServiceHandler& handler) { return handler.HandleVideoReady(resolution); });
}

// Looks the client up on every call instead of caching it, so a session that starts or ends
// between commands is noticed. The argument serves only the warning's text; callers must check the
// result for null.
Photon::IPhotonRoomProperties* VideoPlayerService::RoomProperties(std::string_view write) {
    auto* client = Sessions::InstanceLocator<Photon::IPhotonService>::Find();
    auto* properties = client ? client->RoomProperties() : nullptr;
    // Only the presentation windows of a session give commands for the room;
    // one given outside a session stays on this device.
    if (!properties)
        Engine::Debug::LogWarning(fmt::format(
            "VideoPlayerService | {0} is not written to the room: there is no room client.", write));
    return properties;
}

} // namespace Corvane::VideoPlayer
