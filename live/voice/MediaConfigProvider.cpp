/*
 * Builds the media configuration from the profile and the guest's role. The role is read at each
 * GetMediaConfig call, so a configuration handed out earlier doesn't follow a later change.
 */
#include "live/voice/MediaConfigProvider.h"

#include "app/interfaces/ISessionService.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::WebRTC {

MediaConfigProvider::MediaConfigProvider(MediaConfigProviderProfile profile)
    : BaseDataProvider("MediaConfigProvider"), profile(profile) {}

void MediaConfigProvider::Initialize() {
    // Outside play or without a registry the session service stays null, and GetMediaConfig then
    // treats the guest as no spectator.
    if (!Framework::ServiceRegistry::IsApplicationPlaying() || !Registry())
        return;
    sessionService = Registry()->GetService<Sessions::ISessionService>();
}

Call::MediaConfig MediaConfigProvider::GetMediaConfig() {
    const bool spectator = sessionService && sessionService->IsSpectator();
    Call::MediaConfig config;
    // The role can switch sound off but not on: a profile with Audio false stays silent for
    // everybody.
    config.Audio = profile.Audio && !spectator;
    config.Video = profile.Video && !spectator;
    config.VideoDeviceName.clear();
    config.Format = Call::FramePixelFormat::I420p;
    config.ParallelProcessing = profile.ParallelProcessing;
    config.UseDataChannels = profile.UseDataChannels;
    // Set either way: the stack's own defaults differ between platforms.
    config.EchoCancellation = profile.EchoCancellation;
    config.NoiseSuppression = profile.NoiseSuppression;
    return config;
}

} // namespace Corvane::WebRTC
