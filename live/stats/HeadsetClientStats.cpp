/*
 * Turns the JSON text of a headset's report into typed members, and the members into display
 * lines. The text is first parsed as a whole, then the known members are read by name into a
 * default-constructed report, the nested media part by its own reader. A member that fails travels
 * as a MemberError up to the document level, where it becomes the StatsReadError that the stats
 * controller catches. The bad-connection test and the text use the filled object alone.
 */
#include "live/stats/HeadsetClientStats.h"

#include <nlohmann/json.hpp>

#include "live/stats/StatsJson.h"
#include "platform/engine/base/CompositeFormat.h"

namespace Nuvok::VirtualTour {

using StatsJson::Read;

// Lets a MemberError pass through: the optional Read that calls this puts the parent's key in
// front of the path, so a text in LostPictures is reported as "VlcMediaStats.LostPictures".
// MemberError does not derive from std::exception, so a direct caller would have to catch it by
// its own type.
HeadsetMediaStats HeadsetMediaStats::FromJson(const nlohmann::json& object) {
    HeadsetMediaStats stats;
    Read(object, "ReadBytes", stats.ReadBytes);
    Read(object, "InputBitrate", stats.InputBitrate);
    Read(object, "DemuxReadBytes", stats.DemuxReadBytes);
    Read(object, "DemuxBitrate", stats.DemuxBitrate);
    Read(object, "DemuxCorrupted", stats.DemuxCorrupted);
    Read(object, "DemuxDiscontinuity", stats.DemuxDiscontinuity);
    Read(object, "DecodedVideo", stats.DecodedVideo);
    Read(object, "DecodedAudio", stats.DecodedAudio);
    Read(object, "DisplayedPictures", stats.DisplayedPictures);
    Read(object, "LostPictures", stats.LostPictures);
    Read(object, "PlayedAudioBuffers", stats.PlayedAudioBuffers);
    Read(object, "LostAudioBuffers", stats.LostAudioBuffers);
    Read(object, "SentPackets", stats.SentPackets);
    Read(object, "SentBytes", stats.SentBytes);
    Read(object, "SendBitrate", stats.SendBitrate);
    return stats;
}

HeadsetClientStats HeadsetClientStats::FromJson(std::string_view text) {
    // Stays outside the try because Document reports its failures as StatsReadError already.
    const auto document = StatsJson::Document(text);
    HeadsetClientStats report;
    try {
        Read(document, "OculusId", report.OculusId);
        // A fraction is accepted and rounded, ties to even: 2.5 is stored as 2.
        Read(document, "connectionQuality", report.connectionQuality);
        Read(document, "VlcMediaStats", report.VlcMediaStats);
        Read(document, "PlaybackTime", report.PlaybackTime);
        Read(document, "CpuLevel", report.CpuLevel);
        Read(document, "GpuLevel", report.GpuLevel);
        Read(document, "GpuUtilLevel", report.GpuUtilLevel);
        Read(document, "BatteryTemperature", report.BatteryTemperature);
    } catch (const StatsJson::MemberError& e) {
        // The first member that fails ends the reading, so a half-filled report never reaches the
        // caller.
        throw e.ToReadError();
    }
    return report;
}

bool HeadsetClientStats::IsBadConnection() const {
    // One lost picture is enough; lost audio buffers and connectionQuality play no part. Without
    // the media part the answer is false.
    return VlcMediaStats && VlcMediaStats->LostPictures > 0;
}

std::string HeadsetClientStats::ToString() const {
    const auto media = VlcMediaStats.value_or(HeadsetMediaStats{});
    using Engine::CompositeFormat;
    // The id is copied in directly, not through a format string, so braces in it stay literal.
    std::string text = OculusId;
    text += "\n\n";
    text += CompositeFormat("connectionQuality: {0}\n", {connectionQuality});
    text += CompositeFormat("Playback time: {0}\n", {PlaybackTime});
    text += CompositeFormat("CPU level: {0}\n", {CpuLevel});
    text += CompositeFormat("GPU level: {0}\n", {GpuLevel});
    text += CompositeFormat("GPU utilization: {0}\n", {GpuUtilLevel});
    text += CompositeFormat("Battery temperature: {0}\n", {BatteryTemperature});
    text += "Media stats:\n";
    text += CompositeFormat("  Decoded audio: {0}\n", {media.DecodedAudio});
    text += CompositeFormat("  Decoded video: {0}\n", {media.DecodedVideo});
    text += CompositeFormat("  Demux bitrate: {0}\n", {media.DemuxBitrate});
    text += CompositeFormat("  Demux corrupted: {0}\n", {media.DemuxCorrupted});
    text += CompositeFormat("  Demux discontinuity: {0}\n", {media.DemuxDiscontinuity});
    text += CompositeFormat("  Demux read bytes: {0}\n", {media.DemuxReadBytes});
    text += CompositeFormat("  Displayed pictures: {0}\n", {media.DisplayedPictures});
    text += CompositeFormat("  Played audio buffers: {0}\n", {media.PlayedAudioBuffers});
    text += CompositeFormat("  Input bitrate: {0}\n", {media.InputBitrate});
    text += CompositeFormat("  Lost audio buffers: {0}\n", {media.LostAudioBuffers});
    text += CompositeFormat("  Lost pictures: {0}\n", {media.LostPictures});
    text += CompositeFormat("  Read bytes: {0}\n", {media.ReadBytes});
    text += CompositeFormat("  Send bitrate: {0}\n", {media.SendBitrate});
    text += CompositeFormat("  Sent bytes: {0}\n", {media.SentBytes});
    text += CompositeFormat("  Sent packets: {0}\n", {media.SentPackets});
    return text;
}

} // namespace Nuvok::VirtualTour
