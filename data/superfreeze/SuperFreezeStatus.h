#pragma once
#include <cstdint>

namespace Corvane::Core::SuperFreeze {

// State of a freeze-frame request. The numbers travel in room properties and events.
enum class SuperFreezeStatus : std::int32_t {
    Ready = 0,
    Taking = 1,
    Uploading = 2,
    Error = 3,
    CountdownTimer = 4,
    Requesting = 5,
    Opening = 6,
};

} // namespace Corvane::Core::SuperFreeze
