#pragma once
#include <optional>
#include <string>

#include "data/models/VirtualTourEntity.h"

namespace Corvane::Core::Models {

struct TourRecordingVisitorAssignment : VirtualTourEntity {
    std::optional<std::string> RecordingId;
    std::optional<std::string> VisitorId;
};

} // namespace Corvane::Core::Models
