#pragma once
#include <string_view>

namespace Corvane::Presenting {

// The presenting service has no settings; the profile keeps its place in the
// settings file.
struct PresentingServiceProfile {
    static constexpr std::string_view ProfileName = "PresentingServiceProfile";
};

} // namespace Corvane::Presenting
