#pragma once
// The guide's generated 360-degree picture: an equirectangular grid of
// meridians and parallels every 30 degrees (the equator and the prime
// meridian in colours of their own) on a dark sky, and four square markers
// that circle the sphere at different latitudes, one turn every 24 seconds,
// so a guest can tell the picture moves and which way is which.
//
// Threads: any; Paint is const and runs on the engine's camera thread, once
// a picture for all the guests. A plain value.
#include <cstddef>
#include <cstdint>

#include "platform/call/GstMediaEngine.h"

namespace Guide {

struct Yuv {
    std::uint8_t Y, U, V;
};

class TestPicture {
public:
    static constexpr Yuv Sky{40, 150, 120};
    static constexpr Yuv Line{200, 128, 128};
    static constexpr Yuv Equator{210, 16, 146};
    static constexpr Yuv PrimeMeridian{81, 90, 240};
    static constexpr int MarkerCount = 4;
    static constexpr double SecondsPerTurn = 24;

    // Draws the picture at the canvas' time into its planes, whatever its size.
    static void Paint(const Call::VideoCanvas& canvas);

    // Where marker i stands at a time, in pixels of a width x height picture (its centre),
    // and its side.
    struct Marker {
        int X, Y, Side;
        Yuv Colour;
    };
    static Marker MarkerAt(int i, double seconds, int width, int height);
};

} // namespace Guide
