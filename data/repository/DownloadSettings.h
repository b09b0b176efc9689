#pragma once
// Limits of file downloads (DownloadFileAsync): addresses come from database
// records, so a download is capped rather than trusted to be small.
// Current() is the process-wide value every download reads when it starts; the
// application sets it from its settings at start-up. Thread-safe.
#include <cstddef>

namespace Corvane::Core::Data {

struct DownloadSettings {
    static constexpr std::size_t DefaultMaxBytes = std::size_t{64} * 1024 * 1024;

    // A longer body fails the download (null, with the logged error).
    std::size_t maxBytes = DefaultMaxBytes;

    static DownloadSettings Current();
    static void SetCurrent(DownloadSettings settings);
};

} // namespace Corvane::Core::Data
