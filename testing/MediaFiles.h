#pragma once
// Small media files written by tests for a real decoder to play: a Y4M clip of
// flat known colours, a VP8 clip and a WAV ramp. Each lives in a temporary folder removed
// with the object.
#include <cstdint>
#include <filesystem>
#include <string>

namespace Testing {

class TemporaryMediaFolder {
public:
    TemporaryMediaFolder();
    ~TemporaryMediaFolder();
    TemporaryMediaFolder(const TemporaryMediaFolder&) = delete;
    TemporaryMediaFolder& operator=(const TemporaryMediaFolder&) = delete;

    const std::filesystem::path& path() const { return folder; }

    // An I420 clip of frames x (width x height) at fps, every pixel of frame i
    // the limited-range YUV (y, u, v). width and height are even.
    std::filesystem::path WriteY4m(const std::string& name, int width, int height, int frames, int fps,
                                   std::uint8_t y, std::uint8_t u, std::uint8_t v);
    // 16-bit little-endian stereo PCM at rate: frame i carries sample
    // (i * step) wrapped into -32768..32767 on both channels.
    std::filesystem::path WriteWavRamp(const std::string& name, int rate, int frames, int step);
    // A VP8 clip in WebM of frames x (width x height) at fps, every picture
    // the colour 0xRRGGBB, encoded by GStreamer; throws std::runtime_error
    // when it cannot be written.
    std::filesystem::path WriteVp8WebM(const std::string& name, int width, int height, int frames, int fps,
                                       std::uint32_t rgb);

    // The file:// location of a path.
    static std::string Location(const std::filesystem::path& file);

private:
    std::filesystem::path folder;
};

// The ramp's sample of frame i.
inline std::int16_t RampSample(std::int64_t i, int step) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((i * step) & 0xffff));
}

} // namespace Testing
