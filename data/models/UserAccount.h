#pragma once
#include <optional>
#include <string>

#include "data/models/VirtualTourEntity.h"

namespace Corvane::Core::Models {

// A signed-in account. Token and authToken hold the session token of the sign-in;
// never log them.
struct UserAccount : VirtualTourEntity {
    std::optional<std::string> TourGuideId;
    std::optional<std::string> Token;
    std::optional<std::string> lastName;
    std::optional<std::string> firstName;
    std::optional<std::string> approval_status;
    std::optional<std::string> authToken;
};

} // namespace Corvane::Core::Models
