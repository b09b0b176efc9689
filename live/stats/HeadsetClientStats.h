#pragma once
// The statistics another headset sends with the remote call "OnStatsUpdated":
// its connection quality, the VLC player's media statistics and the device's
// load. The member names are the JSON's; a missing member keeps its default.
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

// The VLC player's media statistics as the headset reports them ("VlcMediaStats").
struct HeadsetMediaStats {
    std::int64_t ReadBytes = 0;
    float InputBitrate = 0;
    std::int64_t DemuxReadBytes = 0;
    float DemuxBitrate = 0;
    std::int64_t DemuxCorrupted = 0;
    std::int64_t DemuxDiscontinuity = 0;
    std::int64_t DecodedVideo = 0;
    std::int64_t DecodedAudio = 0;
    std::int64_t DisplayedPictures = 0;
    std::int64_t LostPictures = 0;
    std::int64_t PlayedAudioBuffers = 0;
    std::int64_t LostAudioBuffers = 0;
    std::int64_t SentPackets = 0;
    std::int64_t SentBytes = 0;
    float SendBitrate = 0;

    static HeadsetMediaStats FromJson(const nlohmann::json& object);
};

class HeadsetClientStats final : public Stats {
public:
    std::string OculusId;
    std::int32_t connectionQuality = 0;
    std::optional<HeadsetMediaStats> VlcMediaStats;
    float PlaybackTime = 0;
    std::int32_t CpuLevel = 0;
    std::int32_t GpuLevel = 0;
    float GpuUtilLevel = 0;
    float BatteryTemperature = 0;

    // Throws StatsReadError naming what is wrong.
    static HeadsetClientStats FromJson(std::string_view text);

    std::string UserId() const override { return OculusId; }
    // The player lost pictures.
    bool IsBadConnection() const override;
    // Without media statistics their lines are written as zeros.
    std::string ToString() const override;
};

} // namespace Nuvok::VirtualTour
