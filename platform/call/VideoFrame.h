#pragma once
// One decoded video frame of a remote peer (or of the local camera). Shared
// read-only between the thread that decoded it and the main thread.
#include <cstdint>
#include <vector>

#include "platform/call/MediaConfig.h"

namespace Call {

struct VideoFrame {
    int Width = 0;
    int Height = 0;
    // Clockwise degrees the picture must be turned to stand upright (0, 90, 180, 270).
    int Rotation = 0;
    FramePixelFormat Format = FramePixelFormat::I420p;
    // I420p: the Y plane, then U, then V, each row without padding; Abgr: 4 bytes a pixel.
    std::vector<std::uint8_t> Buffer;
};

} // namespace Call
