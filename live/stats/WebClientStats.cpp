/*
 * Reads a web client's nested playback report from JSON and writes it as text. Each level has its
 * own reader, and the optional Read calls the reader one level down, so control descends from the
 * document through the media statistics to the single values. Errors climb the same way, gaining
 * one key per level, and become a StatsReadError at the top. Absent parts stay empty optionals
 * after reading; only the text replaces them with zeros.
 */
#include "live/stats/WebClientStats.h"

#include <nlohmann/json.hpp>

#include "live/stats/StatsJson.h"
#include "platform/engine/base/CompositeFormat.h"

namespace Nuvok::VirtualTour {

using StatsJson::Read;

WebClientMediaStatRangedValue WebClientMediaStatRangedValue::FromJson(const nlohmann::json& object) {
    WebClientMediaStatRangedValue value;
    Read(object, "current", value.current);
    Read(object, "avg", value.avg);
    Read(object, "min", value.min);
    Read(object, "max", value.max);
    return value;
}

std::string WebClientMediaStatRangedValue::ToString() const {
    // At most two decimals, without trailing zeros: a current of 1.234 is written as 1.23 and an
    // avg of 2.0 as 2.
    return Engine::CompositeFormat("{0:0.##}  [avg / min / max = {1:0.##} / {2:0.##} / {3:0.##}]",
                                   {current, avg, min, max});
}

WebClientMediaStatPlayout WebClientMediaStatPlayout::FromJson(const nlohmann::json& object) {
    WebClientMediaStatPlayout playout;
    Read(object, "start", playout.start);
    Read(object, "end", playout.end);
    return playout;
}

WebClientMediaStatBuffer WebClientMediaStatBuffer::FromJson(const nlohmann::json& object) {
    WebClientMediaStatBuffer buffer;
    Read(object, "start", buffer.start);
    Read(object, "end", buffer.end);
    Read(object, "delay", buffer.delay);
    return buffer;
}

WebClientMediaStatQuality WebClientMediaStatQuality::FromJson(const nlohmann::json& object) {
    WebClientMediaStatQuality quality;
    Read(object, "droppedVideoFrames", quality.droppedVideoFrames);
    Read(object, "droppedVideoFramesCurrent", quality.droppedVideoFramesCurrent);
    Read(object, "corruptedVideoFrames", quality.corruptedVideoFrames);
    Read(object, "corruptedVideoFramesCurrent", quality.corruptedVideoFramesCurrent);
    // May arrive as a fraction, which ReadInteger rounds: 81234.567 is stored as 81235.
    Read(object, "creationTime", quality.creationTime);
    Read(object, "totalVideoFrames", quality.totalVideoFrames);
    return quality;
}

// A part that is missing or null stays unset, while an empty object such as "quality": {} sets the
// part with its defaults. A bad count deep down gets its path on the way up: "droppedVideoFrames"
// becomes "quality.droppedVideoFrames" here and "stats.quality.droppedVideoFrames" in the
// document's Read.
WebClientMediaStats WebClientMediaStats::FromJson(const nlohmann::json& object) {
    WebClientMediaStats stats;
    Read(object, "currentTime", stats.currentTime);
    Read(object, "playout", stats.playout);
    Read(object, "buffer", stats.buffer);
    Read(object, "quality", stats.quality);
    Read(object, "bitrate", stats.bitrate);
    Read(object, "framerate", stats.framerate);
    return stats;
}

WebClientStats WebClientStats::FromJson(std::string_view text) {
    const auto document = StatsJson::Document(text);
    WebClientStats report;
    try {
        Read(document, "userName", report.userName);
        Read(document, "stats", report.stats);
    } catch (const StatsJson::MemberError& e) {
        // MemberError must be converted here, because the controller catches only StatsReadError.
        throw e.ToReadError();
    }
    return report;
}

bool WebClientStats::IsBadConnection() const {
    // The optionals are tested from the outside in, as reading through an empty one is undefined.
    // droppedVideoFramesCurrent is not consulted: 3 dropped frames with a current count of 0 still
    // make the connection bad.
    return stats && stats->quality && stats->quality->droppedVideoFrames > 0;
}

std::string WebClientStats::ToString() const {
    // Not even the user name is written in this case.
    if (!stats)
        return {};
    const auto& s = *stats;
    const auto buffer = s.buffer.value_or(WebClientMediaStatBuffer{});
    const auto playout = s.playout.value_or(WebClientMediaStatPlayout{});
    const auto quality = s.quality.value_or(WebClientMediaStatQuality{});
    // Needed apart from the defaults above, since delay, bitrate and framerate can be absent on
    // their own. An absent one is written as "0  [avg / min / max = 0 / 0 / 0]".
    const auto ranged = [](const std::optional<WebClientMediaStatRangedValue>& value) {
        return value.value_or(WebClientMediaStatRangedValue{}).ToString();
    };
    using Engine::CompositeFormat;
    std::string text = userName;
    text += "\n";
    text += CompositeFormat("Current time: {0:0.##}\n", {s.currentTime});
    text += "\nBuffer\n";
    text += CompositeFormat("  Delay: {0}\n", {ranged(buffer.delay)});
    text += CompositeFormat("  Start: {0:0.##}\n", {buffer.start});
    text += CompositeFormat("  End: {0:0.##}\n", {buffer.end});
    text += "\nPlayout\n";
    text += CompositeFormat("  Start: {0:0.##}\n", {playout.start});
    text += CompositeFormat("  End: {0:0.##}\n", {playout.end});
    text += "\nQuality\n";
    text += CompositeFormat("  Creation time: {0}\n", {quality.creationTime});
    text += CompositeFormat("  Corrupted video frames: {0}\n", {quality.corruptedVideoFrames});
    text +=
        CompositeFormat("  Corrupted video frames (current): {0}\n", {quality.corruptedVideoFramesCurrent});
    text += CompositeFormat("  Dropped video frames: {0}\n", {quality.droppedVideoFrames});
    text += CompositeFormat("  Dropped video frames (current): {0}\n", {quality.droppedVideoFramesCurrent});
    text += CompositeFormat("  Total video frames: {0}\n", {quality.totalVideoFrames});
    text += CompositeFormat("\nBitrate: {0}\n", {ranged(s.bitrate)});
    text += CompositeFormat("\nFramerate: {0}\n", {ranged(s.framerate)});
    return text;
}

} // namespace Nuvok::VirtualTour
