#pragma once
// The demo videos the local services offer beside the demo pictures: a short
// flat video and a short 360-degree (equirectangular) one, drawn frame by
// frame in code and encoded as H.264 in MP4 by libVLC's own stream output, so
// nothing but this machine's libraries makes them.
//
// Threads: WriteDemoVideo may run on any thread (it starts a libVLC instance
// of its own and returns once the encoder is done); DemoVideoPixel is pure.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Tools {

struct DemoVideo {
    // The file name ("demo-flat.mp4").
    std::string name;
    // The asset's layout: "2D" or "360".
    std::string layout;
    int width = 0;
    int height = 0;
    int frames = 0;
    int fps = 25;
};

// The flat video first, then the 360-degree one.
const std::vector<DemoVideo>& DemoVideos();

// The colour (0xRRGGBB) of pixel (x, y) of frame i: the flat video's colour
// bars slide sideways under a white square crossing the picture; the 360-degree
// video's meridians, coloured by longitude, turn once about the viewer.
std::uint32_t DemoVideoPixel(const DemoVideo& video, int frame, int x, int y);

// Encodes the video into file (folders made as needed); throws
// std::runtime_error when libVLC cannot start or writes nothing.
void WriteDemoVideo(const DemoVideo& video, const std::filesystem::path& file);

} // namespace Tools
