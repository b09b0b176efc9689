/*
 * Registers with the video player service as a handler and sets the conference volume back to its
 * default step when a video pauses or stops. Initialize and Destroy must be paired, since the
 * service is given a pointer to this object.
 */
#include "live/voice/PicoWebRTCAudioManager.h"

#include "media/interfaces/IVideoPlayerService.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::WebRTC {

void PicoWebRTCAudioManager::Initialize() {
    if (!Framework::ServiceRegistry::IsApplicationPlaying() || !Registry())
        return;
    // The service is optional; without it no video events arrive, but RestorePlatformAudioDefaults
    // can still be called directly.
    videoPlayerService = Registry()->GetService<VideoPlayer::IVideoPlayerService>();
    if (videoPlayerService)
        videoPlayerService->Register(static_cast<VideoPlayer::IVideoPlayerHandler*>(this));
}

void PicoWebRTCAudioManager::Destroy() {
    if (videoPlayerService)
        videoPlayerService->Unregister(static_cast<VideoPlayer::IVideoPlayerHandler*>(this));
    // Cleared so that a second Destroy does not unregister again.
    videoPlayerService = nullptr;
}

void PicoWebRTCAudioManager::RestorePlatformAudioDefaults() {
    SetConferenceVolume(defaultConferenceVolume);
}

void PicoWebRTCAudioManager::Paused(VideoPlayer::IVideoPlayerProvider*) {
    RestorePlatformAudioDefaults();
}

void PicoWebRTCAudioManager::Playing(VideoPlayer::IVideoPlayerProvider*) {}

void PicoWebRTCAudioManager::Stopped(VideoPlayer::IVideoPlayerProvider*) {
    RestorePlatformAudioDefaults();
}

} // namespace Corvane::WebRTC
