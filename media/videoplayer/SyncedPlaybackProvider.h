#pragma once
// Keeps every participant's copy of a presented video in step with the
// presenter's: the presenter's device writes its playhead to the room about
// once a second, and every device (the presenter's too) seeks when the room's
// time drifts past the tolerance and carries out the room's play, pause,
// fast-forward and rewind commands, always local-only, so an incoming change
// never writes the room again.
//
// A data provider under the video player service, which it makes its
// synchronised playback when it is constructed. Main thread only; the
// registry owns it.
#include <string>
#include <string_view>

#include "media/interfaces/ISyncedPlayback.h"
#include "media/interfaces/IVideoPlayerService.h"
#include "media/interfaces/IVideoPlayerServiceProvider.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/Profile.h"

namespace Corvane::Presenting {
class IPresentingService;
}

namespace Corvane::VideoPlayer {

struct SyncedPlaybackProviderProfile {
    static constexpr std::string_view ProfileName = "SyncedPlaybackProviderProfile";
    // Milliseconds of drift a follower lets pass before it seeks.
    float syncedPlaybackTimeTolerance = 1000;
    float SyncedPlaybackTimeTolerance() const { return syncedPlaybackTimeTolerance; }
    void FromJson(const Framework::ProfileReader& reader) {
        reader.Read("syncedPlaybackTimeTolerance", syncedPlaybackTimeTolerance);
    }
};

class SyncedPlaybackProvider final : public Framework::BaseDataProvider,
                                     public IVideoPlayerServiceProvider,
                                     public ISyncedPlayback {
public:
    SyncedPlaybackProvider(IVideoPlayerService& service, SyncedPlaybackProviderProfile profile = {});

    void Initialize() override;
    void Update() override;
    void Destroy() override;

    // Milliseconds, the room's seconds x 1000.
    void SyncedPlaybackTime_Updated(float time) override;
    void SyncPlayback(const std::string& command) override;

    float SyncedPlaybackTimeTolerance() const { return syncedPlaybackTimeTolerance; }

private:
    float updateTimerDuration;
    float currentUpdateTimer = 0;
    Presenting::IPresentingService* presentingService = nullptr;
    IVideoPlayerService* videoPlayerService;
    float syncedPlaybackTimeTolerance;
};

} // namespace Corvane::VideoPlayer
