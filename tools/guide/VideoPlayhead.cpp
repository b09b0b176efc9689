/*
 * Tracks where the presented video stands from the clock alone, and turns typed commands into the
 * room properties to write. The position is stored as of one moment, and PositionSeconds adds the
 * time since then, multiplied by the rate. Command first settles the position and then changes the
 * state, while Tick gives out the running position from time to time.
 */
#include "tools/guide/VideoPlayhead.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace Guide {

namespace {

constexpr const char* kCommand = "sessionAssetVideoMasterSyncCommand";

// assetPaused is true for "Pause" alone.
std::vector<PropertyWrite> CommandWrites(const std::string& command) {
    return {{kCommand, command, false}, {"assetPaused", command == "Pause", true}};
}

std::optional<double> ParseSeconds(const std::string& text) {
    double value = 0;
    const auto* end = text.data() + text.size();
    const auto result = std::from_chars(text.data(), end, value);
    // from_chars accepts "inf" and "nan", hence the isfinite test. Trailing characters, as in
    // "12.5s", are refused.
    if (result.ec != std::errc() || result.ptr != end || !std::isfinite(value) || value < 0)
        return std::nullopt;
    return value;
}

} // namespace

void VideoPlayhead::Start(Clock::time_point now) {
    presenting = true;
    playing = true;
    rate = 1.0f;
    position = 0;
    since = now;
    // Counts as a write, so the first Tick with a position comes more than a second after the
    // start.
    lastWrite = now;
}

void VideoPlayhead::Stop() {
    presenting = false;
    playing = false;
}

double VideoPlayhead::PositionSeconds(Clock::time_point now) const {
    if (!IsPlaying())
        return position;
    // Settled at 10 and running at rate 2, the position is 16 three seconds later.
    return position + std::chrono::duration<double>(now - since).count() * rate;
}

void VideoPlayhead::Settle(Clock::time_point now) {
    position = PositionSeconds(now);
    since = now;
}

std::optional<std::vector<PropertyWrite>> VideoPlayhead::Command(const std::string& line,
                                                                 Clock::time_point now, std::string& error) {
    // An unknown command returns nullopt and leaves error alone. A known one that is refused
    // returns an empty list with error set.
    std::istringstream words(line);
    std::string command, argument, extra;
    words >> command >> argument >> extra;
    if (command != "play" && command != "pause" && command != "seek" && command != "forward" &&
        command != "rewind")
        return std::nullopt;
    error.clear();
    if (!presenting) {
        error = command + ": no video is presented (present one first)";
        return std::vector<PropertyWrite>{};
    }
    // Has to come before rate or playing changes, or the time already elapsed would be counted at
    // the new rate.
    Settle(now);
    if (command == "seek") {
        // A further word makes the seek invalid; the other commands ignore what follows them.
        const auto seconds = extra.empty() ? ParseSeconds(argument) : std::nullopt;
        if (!seconds) {
            error = "seek needs a time in seconds, 0 or more: seek 12.5";
            return std::vector<PropertyWrite>{};
        }
        // Settle has set since to now, so playback goes on from here, with rate and playing
        // unchanged.
        position = *seconds;
        return std::vector<PropertyWrite>{{"playbackTimestamp", static_cast<float>(*seconds), false}};
    }
    if (command == "play") {
        playing = true;
        rate = 1.0f;
        return CommandWrites("Play");
    }
    if (command == "pause") {
        playing = false;
        return CommandWrites("Pause");
    }
    if (command == "forward") {
        playing = true;
        rate = 2.0f;
        return CommandWrites("FastForward");
    }
    // Back to the start at normal speed, playing or paused as before.
    position = 0;
    rate = 1.0f;
    return CommandWrites("Rewind");
}

std::optional<float> VideoPlayhead::Tick(Clock::time_point now) {
    if (!IsPlaying() || now - lastWrite <= std::chrono::seconds(1))
        return std::nullopt;
    // Counted from now, not from when it was due, so a late call gives one position and no burst
    // to catch up.
    lastWrite = now;
    return static_cast<float>(PositionSeconds(now));
}

} // namespace Guide
