#pragma once
#include <optional>
#include <string>

#include "data/models/VirtualTourEntity.h"

namespace Corvane::Core::Models {

// A visitor's reservation of a session.
struct VisitorAssignment : VirtualTourEntity {
    std::optional<std::string> GuestId;
    // A session record id; one read stores the text "null" here.
    std::optional<std::string> TourSessionId;
    std::optional<std::string> SeatAssignment;
    bool IsValid = false;
};

} // namespace Corvane::Core::Models
