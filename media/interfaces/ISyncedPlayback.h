#pragma once
// The synchronised playback under the video player service, as the room's
// property reader reaches it: the room's playback time and commands go here.
// Implemented by SyncedPlaybackProvider. Main thread only.
#include <string>

namespace Corvane::VideoPlayer {

class ISyncedPlayback {
public:
    virtual ~ISyncedPlayback() = default;

    // The presenter's playback time in the room changed (milliseconds).
    virtual void SyncedPlaybackTime_Updated(float timeMilliseconds) = 0;
    // "Play", "Pause", "FastForward" or "Rewind", compared exactly.
    virtual void SyncPlayback(const std::string& command) = 0;
};

} // namespace Corvane::VideoPlayer
