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
    // What the video encoder aims at, kilobits a second; unset: DefaultVideoBitrateKbps of
    // the picture sent.
    std::optional<int> VideoBitrateKbps;
};

// About 0.08 bits a pixel: 4.4 Mbit/s for a 1920x960 picture at 30 fps, 0.5 Mbit/s for
// 640x320. Never below 100 kbit/s, where any picture falls apart into blocks.
constexpr int DefaultVideoBitrateKbps(int width, int height, int frameRate) {
    const long long bits = static_cast<long long>(width) * height * frameRate * 8 / 100;
    const long long kbps = bits / 1000;
    return kbps < 100 ? 100 : (kbps > 100000 ? 100000 : static_cast<int>(kbps));
}

} // namespace Call
