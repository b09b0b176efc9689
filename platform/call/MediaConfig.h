#pragma once
// What a call sends and how its media is processed. A plain value: a call
// keeps its own copy of the one it is configured with. Any thread.
#include <optional>
#include <string>

namespace Call {

enum class FramePixelFormat { I420p, Abgr };

struct MediaConfig {
    bool Audio = true;
    bool Video = true;
    // Capture device by name; empty for none.
    std::string VideoDeviceName;
    FramePixelFormat Format = FramePixelFormat::I420p;
    bool ParallelProcessing = true;
    bool UseDataChannels = false;
    // Unset leaves the choice to the media engine.
    std::optional<bool> EchoCancellation;
    std::optional<bool> NoiseSuppression;
    std::optional<int> IdealWidth;
    std::optional<int> IdealHeight;
    std::optional<int> IdealFrameRate;
};

} // namespace Call
