/*
 * Decides option by option whether a VLC media option may pass, and builds the filtered list.
 * IsAllowed strips one leading colon, splits at the first equals sign and checks the characters
 * before it looks the name up in a fixed list. Filter runs it over an entry's options in order and
 * logs what it drops. Nothing is kept between calls.
 */
#include "media/gallery/VlcOptionsPolicy.h"

#include <algorithm>
#include <array>

#include <fmt/format.h>

#include "app/core/LogTags.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/base/Utf8.h"

namespace Nuvok::VirtualTour {
namespace {

// Caching, network, clock and decoding options; nothing that names a file, an
// output, a module chain or a script.
constexpr std::array<std::string_view, 31> kAllowedNames = {
    "file-caching",       "network-caching",
    "live-caching",       "disc-caching",
    "cr-average",         "clock-synchro",
    "clock-jitter",       "http-reconnect",
    "http-continuous",    "rtsp-tcp",
    "rtsp-http",          "ipv4-timeout",
    "adaptive-logic",     "adaptive-maxwidth",
    "adaptive-maxheight", "codec",
    "avcodec-hw",         "avcodec-fast",
    "avcodec-threads",    "avcodec-skip-frame",
    "avcodec-skip-idct",  "avcodec-skiploopfilter",
    "avcodec-hurry-up",   "input-repeat",
    "start-time",         "stop-time",
    "run-time",           "audio-track",
    "sub-track",          "deinterlace",
    "audio-desync",
};

// In bytes, counting the leading colon and the value.
constexpr std::size_t kMaxOptionLength = 128;
constexpr std::size_t kLoggedLength = 64;

bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
}

bool IsValueChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == ',' || c == '-';
}

bool IsAllowedName(std::string_view name) {
    return std::find(kAllowedNames.begin(), kAllowedNames.end(), name) != kAllowedNames.end();
}

} // namespace

bool VlcOptionsPolicy::IsAllowed(std::string_view option) {
    if (option.empty() || option.size() > kMaxOptionLength)
        return false;
    // Only one colon goes: "::codec" keeps its second one, which is no name character, and is
    // refused. A lone ":" leaves an empty name and is refused too.
    if (option.front() == ':')
        option.remove_prefix(1);
    const auto equals = option.find('=');
    std::string_view name = option.substr(0, equals);
    if (name.empty() || !std::all_of(name.begin(), name.end(), IsNameChar))
        return false;
    if (equals != std::string_view::npos) {
        // A second equals sign lands in the value and is refused there. ":network-caching=300"
        // passes; ":no-deinterlace=1" does not, since the "no-" form is recognised only without a
        // value.
        const auto value = option.substr(equals + 1);
        return std::all_of(value.begin(), value.end(), IsValueChar) && IsAllowedName(name);
    }
    // A flag, set or cleared.
    if (name.starts_with("no-") && IsAllowedName(name.substr(3)))
        return true;
    return IsAllowedName(name);
}

std::optional<std::vector<std::string>>
VlcOptionsPolicy::Filter(std::optional<std::vector<std::string>> options) {
    // Null stays null, so no list and an empty list remain different results.
    if (!options)
        return options;
    std::vector<std::string> allowed;
    for (auto& option : *options) {
        // Only options that passed count towards the limit. The check runs when a further option
        // exists, so a list of exactly 32 allowed options ends without the warning.
        if (allowed.size() >= MaxOptions) {
            Engine::Debug::LogWarning(fmt::format("{0} More than {1} VLC options; the rest are dropped",
                                                  LogTags::TAG_GALLERY, MaxOptions));
            break;
        }
        if (IsAllowed(option)) {
            allowed.push_back(std::move(option));
            continue;
        }
        // Cut first and escaped last: the size comparison below needs the raw text, because
        // escaping can change its length.
        std::string shown = Engine::Utf8::TruncateCodePoints(option, kLoggedLength);
        if (shown.size() < option.size())
            shown += "...";
        Engine::Debug::LogWarning(fmt::format("{0} Dropped a VLC option that is not allowed: {1}",
                                              LogTags::TAG_GALLERY, Engine::EscapeForLog(shown)));
    }
    return allowed;
}

} // namespace Nuvok::VirtualTour
