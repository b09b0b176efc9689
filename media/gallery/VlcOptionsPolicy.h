#pragma once
// Which VLC media options a gallery document may ask for. Gallery documents
// come from outside, and a media option can make the library write files,
// stream out, load other inputs or run scripts, so only options that tune
// caching, the network, the clock and decoding pass, with plain values.
// Pure functions; any thread.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Nuvok::VirtualTour {

struct VlcOptionsPolicy {
    // Options a gallery entry may carry at most; the rest are dropped.
    static constexpr std::size_t MaxOptions = 32;

    // ":name", ":name=value" or ":no-name" (the colon may be left out) with an
    // allowed name and a value of letters, digits and "_.,-" only.
    static bool IsAllowed(std::string_view option);
    // The allowed options in order; each other one is logged as dropped.
    static std::optional<std::vector<std::string>> Filter(std::optional<std::vector<std::string>> options);
};

} // namespace Nuvok::VirtualTour
