#pragma once
#include <cstdint>

namespace Corvane::Core::Guests {

// Kind of a participant. The numbers travel in room properties and events.
enum class GuestType : std::int32_t {
    Unknown = 0,
    Host = 1,
    VR = 2,
    Web = 3,
    VRSpectator = 4,
    WebSpectator = 5,
};

} // namespace Corvane::Core::Guests
