#pragma once
#include <optional>
#include <string>

#include "data/models/VirtualTourEntity.h"

namespace Corvane::Core::Models {

// A tour provider.
struct CustomerAccount : VirtualTourEntity {
    std::optional<std::string> Name;
    std::optional<std::string> LogoUrl;
    std::optional<std::string> CoverArtUrl;
};

} // namespace Corvane::Core::Models
