#pragma once
// One decoded video frame of a remote peer (or of the local camera). Shared
// read-only between the thread that decoded it and the main thread.
//
// The planes lie wherever the decoder left them, each row at the plane's own
// stride: a real media engine hands over its decoder's buffer itself (kept
// alive and mapped by Storage) rather than a copy, so the one copy a frame
// costs is the one into the texture that shows it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/call/MediaConfig.h"

namespace Call {

struct VideoPlane {
    const std::uint8_t* Data = nullptr;
    // Bytes from the start of one row to the start of the next; at least the row's width.
    std::size_t Stride = 0;
};

struct VideoFrame {
    int Width = 0;
    int Height = 0;
    // Clockwise degrees the picture must be turned to stand upright (0, 90, 180, 270).
    int Rotation = 0;
    FramePixelFormat Format = FramePixelFormat::I420p;
    // I420p: Y, then U and V at half the width and height (rounded up); Abgr: one plane of
    // 4 bytes a pixel.
    std::array<VideoPlane, 3> Planes{};
    // Keeps the planes' bytes alive (and mapped) while anyone holds the frame.
    std::shared_ptr<const void> Storage;

    // A frame over tightly packed I420 bytes, which it takes; null when their count does not
    // fit the size.
    static std::shared_ptr<VideoFrame> FromI420(int width, int height, std::vector<std::uint8_t> bytes,
                                                int rotation = 0);

    int PlaneCount() const { return Format == FramePixelFormat::I420p ? 3 : 1; }
    // Bytes of one row of a plane, and its rows, as the size and format give them.
    int PlaneRowBytes(int plane) const;
    int PlaneRows(int plane) const;
    // True when the size is positive and every plane has memory and a stride that holds a row.
    bool IsValid() const;
    // The byte at (x, y) of a plane, y counted from the top; for tests and diagnostics.
    std::uint8_t At(int plane, int x, int y) const {
        return Planes[static_cast<std::size_t>(plane)]
            .Data[static_cast<std::size_t>(y) * Planes[static_cast<std::size_t>(plane)].Stride +
                  static_cast<std::size_t>(x)];
    }
};

} // namespace Call
