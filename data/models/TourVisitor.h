#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "data/models/VirtualTourEntity.h"

namespace Corvane::Core::Models {

// A guest device or person. Password is set by the sign-in flow; never log it.
struct TourVisitor : VirtualTourEntity {
    // The headset account id that identifies the device.
    std::optional<std::string> OculusId;
    std::optional<std::string> Email;
    std::optional<std::string> Password;
    std::int32_t GeneratedCode = 0;
    // Address of the avatar model.
    std::optional<std::string> ReadyPlayerURL;
    std::optional<std::string> LastName;
    std::optional<std::string> FirstName;
};

} // namespace Corvane::Core::Models
