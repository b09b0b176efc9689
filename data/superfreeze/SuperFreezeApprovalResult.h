#pragma once
#include <cstdint>

namespace Corvane::Core::SuperFreeze {

// The guide's answer to a freeze-frame request. The numbers travel in room events.
enum class SuperFreezeApprovalResult : std::int32_t {
    Accepted = 0,
    Declined = 1,
    Cancelled = 2,
};

} // namespace Corvane::Core::SuperFreeze
