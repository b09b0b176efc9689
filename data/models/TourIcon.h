#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "data/models/VirtualTourEntity.h"

namespace Corvane::Core::Models {

struct TourIcon : VirtualTourEntity {
    std::int32_t Index = 0;
    std::optional<std::string> CoverArtSquareURL;
    std::optional<std::string> CoverArtLandscapeUrl;
};

} // namespace Corvane::Core::Models
