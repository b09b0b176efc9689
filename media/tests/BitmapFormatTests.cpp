/*
 * Checks the frame layout that BitmapFormat computes from a width, a height and a chroma type. A
 * table of cases, one per chroma, feeds a single parameterised test that compares the computed
 * fields with numbers written out by hand. A separate test covers a chroma number outside the
 * known ones, which must be refused with an exception naming that number.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

#include "media/BitmapFormat.h"

using namespace Nuvok::VirtualTour;

namespace {

// One table row: the three constructor inputs, then the expected results. Rows are filled by
// position, so a new field or a changed order must be carried through all of them.
struct LayoutCase {
    ChromaType chroma;
    int width, height;
    // Expected Chroma text, and also the suffix of the generated test name, so it must be unique
    // in the table and hold only letters, digits or underscores.
    const char* name;
    // Bits are an average over the whole frame: 12 for I420, where 8 x 4 pixels take 8 * 4 * 12 /
    // 8 = 48 bytes.
    int bits, planes;
    // One slot per plane, in bytes for sizes and pitches and in rows for lines; slots past the
    // plane count are 0. In each used slot the size is pitch times lines.
    std::array<int, 3> sizes, pitches, lines;
    // The single pitch is filled for the RGB chromas only; the others expect 0 here, even packed
    // YUY2, whose row length of 12 stands in pitches[0]. The image size is the sum of the plane
    // sizes.
    int pitch, imageSize;
    PixelFormat pixel;
    // Packed YUV such as UYVY is neither RGB nor planar, so one flag cannot be derived from the
    // other.
    bool rgb, planar;
};

// Test names must not carry the parameter's raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name << ' ' << c.width << 'x' << c.height;
}

class BitmapFormatTable : public ::testing::TestWithParam<LayoutCase> {};

// Uses EXPECT rather than ASSERT, so one wrong field does not hide the others of the same chroma.
TEST_P(BitmapFormatTable, LaysOutTheFrame) {
    const auto& c = GetParam();
    const BitmapFormat f(c.width, c.height, c.chroma);
    EXPECT_EQ(f.Chroma, c.name);
    EXPECT_EQ(f.Width, c.width);
    EXPECT_EQ(f.Height, c.height);
    EXPECT_EQ(f.BitsPerPixel, c.bits);
    EXPECT_EQ(f.Planes, c.planes);
    EXPECT_EQ(f.PlaneSizes, c.sizes);
    EXPECT_EQ(f.Pitches, c.pitches);
    EXPECT_EQ(f.Lines, c.lines);
    EXPECT_EQ(f.Pitch, c.pitch);
    EXPECT_EQ(f.ImageSize, c.imageSize);
    EXPECT_EQ(f.PixelFormat, c.pixel);
    EXPECT_EQ(f.IsRGB(), c.rgb);
    EXPECT_EQ(f.IsPlanarFormat(), c.planar);
}

using C = ChromaType;
using P = PixelFormat;
// Rows are not padded: RV15 at width 101 takes 101 * 2 = 202 bytes, and RV24 at width 5 takes 15.
// I420 halves both directions for its two small planes, 960 * 540 = 518400 each. NV12 has one
// second plane with full-width rows and half the lines, 1280 * 360 = 460800. The planar rows use
// even sizes, so the halving is exact.
INSTANTIATE_TEST_SUITE_P(
    EveryChroma, BitmapFormatTable,
    ::testing::Values(
        LayoutCase{C::RV15,
                   101,
                   10,
                   "RV15",
                   16,
                   1,
                   {2020, 0, 0},
                   {202, 0, 0},
                   {10, 0, 0},
                   202,
                   2020,
                   P::Format16bppRgb555,
                   true,
                   false},
        LayoutCase{C::RV16,
                   4,
                   2,
                   "RV16",
                   16,
                   1,
                   {16, 0, 0},
                   {8, 0, 0},
                   {2, 0, 0},
                   8,
                   16,
                   P::Format16bppRgb565,
                   true,
                   false},
        LayoutCase{C::RV24,
                   5,
                   3,
                   "RV24",
                   24,
                   1,
                   {45, 0, 0},
                   {15, 0, 0},
                   {3, 0, 0},
                   15,
                   45,
                   P::Format24bppRgb,
                   true,
                   false},
        LayoutCase{C::RV32,
                   1920,
                   1080,
                   "RV32",
                   32,
                   1,
                   {8294400, 0, 0},
                   {7680, 0, 0},
                   {1080, 0, 0},
                   7680,
                   8294400,
                   P::Format32bppRgb,
                   true,
                   false},
        LayoutCase{C::RGBA,
                   3,
                   2,
                   "RGBA",
                   32,
                   1,
                   {24, 0, 0},
                   {12, 0, 0},
                   {2, 0, 0},
                   12,
                   24,
                   P::Format32bppArgb,
                   true,
                   false},
        LayoutCase{C::I420,
                   1920,
                   1080,
                   "I420",
                   12,
                   3,
                   {2073600, 518400, 518400},
                   {1920, 960, 960},
                   {1080, 540, 540},
                   0,
                   3110400,
                   P::Undefined,
                   false,
                   true},
        LayoutCase{
            C::YV12, 8, 4, "YV12", 12, 3, {32, 8, 8}, {8, 4, 4}, {4, 2, 2}, 0, 48, P::Undefined, false, true},
        LayoutCase{
            C::J420, 8, 4, "J420", 12, 3, {32, 8, 8}, {8, 4, 4}, {4, 2, 2}, 0, 48, P::Undefined, false, true},
        LayoutCase{C::NV12,
                   1280,
                   720,
                   "NV12",
                   12,
                   2,
                   {921600, 460800, 0},
                   {1280, 1280, 0},
                   {720, 360, 0},
                   0,
                   1382400,
                   P::Undefined,
                   false,
                   true},
        LayoutCase{C::YUY2,
                   6,
                   2,
                   "YUY2",
                   16,
                   1,
                   {24, 0, 0},
                   {12, 0, 0},
                   {2, 0, 0},
                   0,
                   24,
                   P::Undefined,
                   false,
                   false},
        LayoutCase{C::UYVY,
                   6,
                   2,
                   "UYVY",
                   16,
                   1,
                   {24, 0, 0},
                   {12, 0, 0},
                   {2, 0, 0},
                   0,
                   24,
                   P::Undefined,
                   false,
                   false},
        LayoutCase{C::J422,
                   6,
                   2,
                   "J422",
                   16,
                   1,
                   {24, 0, 0},
                   {12, 0, 0},
                   {2, 0, 0},
                   0,
                   24,
                   P::Undefined,
                   false,
                   false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BitmapFormat, AnUnknownChromaIsRefusedByItsNumber) {
    // Caught by hand instead of with EXPECT_THROW because the message is checked as well. An
    // exception of another type passes the handler and fails the test.
    try {
        BitmapFormat(16, 16, static_cast<ChromaType>(12));
        // Reached only when the constructor accepts the value; without it the test would pass
        // silently.
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unsupported chroma type (12)");
    }
}

} // namespace
