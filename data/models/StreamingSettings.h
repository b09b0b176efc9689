#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "data/models/VirtualTourEntity.h"

namespace Corvane::Core::Models {

// The guide's stream settings. Member names are those of the database client
// (disableRosultionOverride is spelled so).
struct StreamingSettings : VirtualTourEntity {
    std::optional<std::string> label;
    std::int32_t VideoWidth = 0;
    std::int32_t VideoHeight = 0;
    std::optional<std::string> MotionComfortLevel;
    std::int32_t bitRate = 0;
    std::int32_t frameRate = 0;
    std::int32_t bufferSize = 0;
    bool disableRosultionOverride = false;
    std::int32_t minBitRate = 0;
    bool enableWebRTC = false;
};

} // namespace Corvane::Core::Models
