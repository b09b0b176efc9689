/*
 * Paints the grid and the moving markers straight into the Y, U and V planes of a canvas. For each
 * plane, Paint fills the rows from the line tests and then lays the markers over them, working out
 * positions in full-size pixels and scaling them down for the colour planes. Nothing is kept
 * between calls: the same size and time give the same picture.
 */
#include "tools/guide/TestPicture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace Guide {

namespace {

constexpr Yuv MarkerColours[TestPicture::MarkerCount] = {
    {145, 54, 34}, {41, 240, 110}, {106, 202, 222}, {235, 128, 128}};
constexpr double MarkerLatitudes[TestPicture::MarkerCount] = {-45, -15, 15, 45};

// 4 pixels at a width of 1920. The minimum of 2 matters: the colour planes test only even rows and
// columns, and two neighbouring pixels always include an even one.
int LineWidth(int width) {
    return std::max(2, width / 480);
}

// The colour of a row of the picture that is a parallel, or null.
const Yuv* ParallelAt(int y, int height, int lineWidth) {
    // The poles, k = 0 and 6, are left out. At height 1080 with 4-pixel lines, the equator (k = 3)
    // has its centre at 540 and covers rows 538 to 541.
    for (int k = 1; k < 6; ++k) {
        const int centre = k * height / 6;
        if (y >= centre - lineWidth / 2 && y < centre - lineWidth / 2 + lineWidth)
            return k == 3 ? &TestPicture::Equator : &TestPicture::Line;
    }
    return nullptr;
}

// The colour of a column that is a meridian, or null.
const Yuv* MeridianAt(int x, int width, int lineWidth) {
    for (int k = 0; k < 12; ++k) {
        const int centre = k * width / 12;
        if (x >= centre - lineWidth / 2 && x < centre - lineWidth / 2 + lineWidth)
            return k == 6 ? &TestPicture::PrimeMeridian : &TestPicture::Line;
    }
    return nullptr;
}

std::uint8_t Component(const Yuv& c, int plane) {
    return plane == 0 ? c.Y : (plane == 1 ? c.U : c.V);
}

} // namespace

TestPicture::Marker TestPicture::MarkerAt(int i, double seconds, int width, int height) {
    // Each marker is a quarter turn ahead of the one before: after 6 seconds marker 1 is at 0.25 +
    // 0.25 = 0.5, the middle of the picture.
    const double turn = std::fmod(seconds / SecondsPerTurn + i / static_cast<double>(MarkerCount), 1.0);
    // Clearing the lowest bit makes the side even, so it halves exactly on the colour planes:
    // width 1000 gives 25, then 24.
    const int side = std::max(4, width / 40) & ~1;
    const int x = static_cast<int>(turn * width) % width;
    // Latitude 90 is the top row: at height 1080, latitude 45 lands on row 270 and -45 on row 810.
    const int y = static_cast<int>((90 - MarkerLatitudes[i]) / 180 * height);
    return {x, y, side, MarkerColours[i]};
}

void TestPicture::Paint(const Call::VideoCanvas& canvas) {
    const int width = canvas.Width, height = canvas.Height;
    if (width <= 0 || height <= 0)
        return;
    const int lineWidth = LineWidth(width);
    for (int plane = 0; plane < 3; ++plane) {
        const int shift = plane == 0 ? 0 : 1;
        // The colour planes have half the size, rounded up, so a width of 5 gives 3 samples and
        // the last column is covered.
        const int planeWidth = (width + shift) >> shift, planeHeight = (height + shift) >> shift;
        // Two kinds of row only: the sky crossed by the meridians, and a parallel.
        std::vector<std::uint8_t> sky(static_cast<std::size_t>(planeWidth));
        for (int x = 0; x < planeWidth; ++x) {
            const Yuv* meridian = MeridianAt(x << shift, width, lineWidth);
            sky[static_cast<std::size_t>(x)] = Component(meridian ? *meridian : Sky, plane);
        }
        for (int y = 0; y < planeHeight; ++y) {
            std::uint8_t* row = canvas.Planes[static_cast<std::size_t>(plane)] +
                                static_cast<std::size_t>(y) * canvas.Strides[static_cast<std::size_t>(plane)];
            // A parallel fills its whole row, so it hides the meridians where they cross.
            if (const Yuv* parallel = ParallelAt(y << shift, height, lineWidth))
                std::memset(row, Component(*parallel, plane), static_cast<std::size_t>(planeWidth));
            else
                std::memcpy(row, sky.data(), sky.size());
        }
        for (int i = 0; i < MarkerCount; ++i) {
            const auto marker = MarkerAt(i, canvas.Seconds, width, height);
            const int side = marker.Side >> shift;
            const int left = (marker.X - marker.Side / 2) >> shift,
                      top = (marker.Y - marker.Side / 2) >> shift;
            // Rows are clipped at the top and bottom, whereas columns wrap.
            for (int y = std::max(0, top); y < std::min(planeHeight, top + side); ++y) {
                std::uint8_t* row =
                    canvas.Planes[static_cast<std::size_t>(plane)] +
                    static_cast<std::size_t>(y) * canvas.Strides[static_cast<std::size_t>(plane)];
                // Adding planeWidth handles a negative column: on a plane 1920 wide, -24 becomes
                // 1896.
                for (int dx = 0; dx < side; ++dx) // round the back of the sphere
                    row[((left + dx) % planeWidth + planeWidth) % planeWidth] =
                        Component(marker.Colour, plane);
            }
        }
    }
}

} // namespace Guide
