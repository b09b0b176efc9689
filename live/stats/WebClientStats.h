#pragma once
// The playback statistics a web client raises as room event 15: the member
// names are the JSON's. A part the client did not send stays empty (a report
// without "quality" cannot show a bad connection).
//
// FromJson refuses a text that is not a JSON object, or a member of the
// wrong kind, with StatsReadError; members it does not know are skipped.
// Plain data; main thread like the controller that keeps it.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "live/stats/Stats.h"

namespace Nuvok::VirtualTour {

struct WebClientMediaStatRangedValue {
    float current = 0;
    float avg = 0;
    float min = 0;
    float max = 0;

    static WebClientMediaStatRangedValue FromJson(const nlohmann::json& object);
    // "1.23  [avg / min / max = 2 / 0.5 / 3.46]"
    std::string ToString() const;
};

struct WebClientMediaStatPlayout {
    float start = 0;
    float end = 0;

    static WebClientMediaStatPlayout FromJson(const nlohmann::json& object);
};

struct WebClientMediaStatBuffer {
    float start = 0;
    float end = 0;
    std::optional<WebClientMediaStatRangedValue> delay;

    static WebClientMediaStatBuffer FromJson(const nlohmann::json& object);
};

struct WebClientMediaStatQuality {
    std::int64_t droppedVideoFrames = 0;
    std::int64_t droppedVideoFramesCurrent = 0;
    std::int64_t corruptedVideoFrames = 0;
    std::int64_t corruptedVideoFramesCurrent = 0;
    std::int64_t creationTime = 0;
    std::int64_t totalVideoFrames = 0;

    static WebClientMediaStatQuality FromJson(const nlohmann::json& object);
};

struct WebClientMediaStats {
    float currentTime = 0;
    std::optional<WebClientMediaStatPlayout> playout;
    std::optional<WebClientMediaStatBuffer> buffer;
    std::optional<WebClientMediaStatQuality> quality;
    std::optional<WebClientMediaStatRangedValue> bitrate;
    std::optional<WebClientMediaStatRangedValue> framerate;

    static WebClientMediaStats FromJson(const nlohmann::json& object);
};

class WebClientStats final : public Stats {
public:
    std::string userName;
    std::optional<WebClientMediaStats> stats;

    // Throws StatsReadError naming what is wrong.
    static WebClientStats FromJson(std::string_view text);

    std::string UserId() const override { return userName; }
    // More than 0 dropped video frames.
    bool IsBadConnection() const override;
    // Empty without "stats"; a part the client left out is written as zeros.
    std::string ToString() const override;
};

} // namespace Nuvok::VirtualTour
