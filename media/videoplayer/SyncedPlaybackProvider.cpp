/*
 * Turns the presenter's playhead into periodic room writes, and room changes into calls on the
 * video player service. Update handles the outgoing side and runs only for the local presenter;
 * SyncedPlaybackTime_Updated and SyncPlayback handle the incoming side while a presentation is on.
 * All three depend on the presenting service found by Initialize, and do nothing before it or
 * after Destroy.
 */
#include "media/videoplayer/SyncedPlaybackProvider.h"

#include <cmath>

#include <fmt/format.h>

#include "app/core/InstanceLocator.h"
#include "capture/interfaces/IPresentingService.h"
#include "live/interfaces/IPhotonRoomProperties.h"
#include "live/interfaces/IPhotonService.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::VideoPlayer {

SyncedPlaybackProvider::SyncedPlaybackProvider(IVideoPlayerService& service,
                                               SyncedPlaybackProviderProfile profile)
    : BaseDataProvider("SyncedPlaybackProvider"), updateTimerDuration(1.0f), videoPlayerService(&service),
      syncedPlaybackTimeTolerance(profile.SyncedPlaybackTimeTolerance()) {
    // The service keeps a plain pointer to this object, so Destroy has to take it back.
    videoPlayerService->SetSyncedPlayback(this);
}

void SyncedPlaybackProvider::Initialize() {
    if (!Framework::ServiceRegistry::IsApplicationPlaying() || !Registry())
        return;
    presentingService = Registry()->TryGetService<Presenting::IPresentingService>();
    if (!presentingService)
        Engine::Debug::LogError("SyncedPlaybackProvider requires the IPresentingService to be active.");
}

void SyncedPlaybackProvider::Destroy() {
    // Clears the slot only if it still points here, so a provider registered later is not removed.
    if (videoPlayerService->SyncedPlayback() == this)
        videoPlayerService->SetSyncedPlayback(nullptr);
    presentingService = nullptr;
}

void SyncedPlaybackProvider::Update() {
    if (!presentingService || !presentingService->IsLocalUserPresenting() ||
        !videoPlayerService->IsVideoLoaded())
        return;
    // Time counts only while the local user presents a loaded video; otherwise the timer keeps its
    // value. With frames 0.4 s apart it reaches 0.4, 0.8 and 1.2, and the third frame writes.
    currentUpdateTimer += static_cast<float>(Engine::Time::deltaTime());
    if (currentUpdateTimer <= updateTimerDuration)
        return;
    // The excess is dropped: the writes keep about a second apart, not a
    // strict once-a-second cadence.
    currentUpdateTimer = 0;
    auto* client = Sessions::InstanceLocator<Photon::IPhotonService>::Find();
    if (auto* room = client ? client->RoomProperties() : nullptr)
        room->SetSyncedPlaybackTime(videoPlayerService->CurrentTime());
}

void SyncedPlaybackProvider::SyncedPlaybackTime_Updated(float time) {
    if (!presentingService || !presentingService->IsPresenting() || !videoPlayerService->IsVideoLoaded())
        return;
    const float current = videoPlayerService->CurrentTime();
    // With the default tolerance of 1000 and a playhead at 5000, a room time of 5999 is ignored
    // and 6000 seeks, since the comparison is strict.
    if (std::fabs(time - current) < syncedPlaybackTimeTolerance)
        return;
    // The presenter receives its own time back from the room; by then its
    // playhead has moved on, and a slow room may make it seek back to the
    // time it wrote. That is how every device follows the room.
    if (presentingService->IsLocalUserPresenting())
        Engine::Debug::Log(
            fmt::format("SyncedPlaybackProvider | the presenter follows the room's time {0} ms "
                        "from its own {1} ms.",
                        time, current));
    videoPlayerService->Seek(time, true);
}

void SyncedPlaybackProvider::SyncPlayback(const std::string& command) {
    if (!presentingService || !presentingService->IsPresenting())
        return;
    // Names must match exactly, including case; other text is ignored.
    if (command == "Play")
        videoPlayerService->Play(true);
    else if (command == "Pause")
        videoPlayerService->Pause(true);
    else if (command == "FastForward")
        videoPlayerService->FastForward(true);
    else if (command == "Rewind")
        videoPlayerService->Rewind(true);
}

} // namespace Corvane::VideoPlayer
