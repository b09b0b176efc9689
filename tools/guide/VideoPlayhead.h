#pragma once
// The guide's playhead of the video it presents, and the room writes of its
// playback commands, as a presenting participant's device makes them: "play",
// "pause", "forward" and "rewind" write "sessionAssetVideoMasterSyncCommand"
// with "assetPaused", "seek S" writes "playbackTimestamp" (seconds), and
// while playing the playhead's time is written about once a second. The
// guide has no decoder: its playhead is a clock that runs at the playback
// rate from the moment of the presentation.
//
// Threads: one thread (the program's loop, or a test). Time is given by the
// caller, so tests step it by hand.
#include <chrono>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace Guide {

struct PropertyWrite {
    std::string key;
    std::variant<std::string, bool, float> value;
    // Sent with the web-forward flags, as the guest sends "assetPaused".
    bool webForward = false;

    bool operator==(const PropertyWrite&) const = default;
};

class VideoPlayhead {
public:
    using Clock = std::chrono::steady_clock;

    // A video is presented: at its start, playing at normal speed.
    void Start(Clock::time_point now);
    // Nothing is presented any more.
    void Stop();
    bool IsPresenting() const { return presenting; }
    bool IsPlaying() const { return presenting && playing; }
    double PositionSeconds(Clock::time_point now) const;
    float Rate() const { return rate; }

    // The room writes of a command line ("play", "pause", "seek 12.5",
    // "forward", "rewind"); none when the line is no playback command. A
    // command with nothing presented, or a seek without a time of 0 or more
    // seconds, writes nothing and sets error.
    std::optional<std::vector<PropertyWrite>> Command(const std::string& line, Clock::time_point now,
                                                      std::string& error);

    // The playhead's time in seconds once a second has gathered since the
    // last write while playing; none otherwise.
    std::optional<float> Tick(Clock::time_point now);

private:
    // Folds the time run so far into the position, so a change of rate or
    // state counts from now.
    void Settle(Clock::time_point now);

    bool presenting = false;
    bool playing = false;
    float rate = 1.0f;
    double position = 0;
    Clock::time_point since;
    Clock::time_point lastWrite;
};

} // namespace Guide
