// The guide's generated picture, drawn into planes the test owns.
#include <gtest/gtest.h>
#include <vector>

#include "tools/guide/TestPicture.h"

namespace {

using Guide::TestPicture;

struct Canvas {
    static constexpr int Width = 192, Height = 96;
    std::vector<std::uint8_t> y = std::vector<std::uint8_t>(Width * Height);
    std::vector<std::uint8_t> u = std::vector<std::uint8_t>(Width * Height / 4);
    std::vector<std::uint8_t> v = std::vector<std::uint8_t>(Width * Height / 4);

    void Paint(double seconds) {
        Call::VideoCanvas canvas;
        canvas.Planes = {y.data(), u.data(), v.data()};
        canvas.Strides = {Width, Width / 2, Width / 2};
        canvas.Width = Width;
        canvas.Height = Height;
        canvas.Seconds = seconds;
        TestPicture::Paint(canvas);
    }
    Guide::Yuv At(int x, int row) const {
        const auto half = static_cast<std::size_t>(row / 2 * (Width / 2) + x / 2);
        return {y[static_cast<std::size_t>(row * Width + x)], u[half], v[half]};
    }
};

bool Same(Guide::Yuv a, Guide::Yuv b) {
    return a.Y == b.Y && a.U == b.U && a.V == b.V;
}

TEST(TestPictureTest, MeridiansAndParallelsOfTheSphereOnTheSky) {
    Canvas c;
    c.Paint(0);
    const int w = Canvas::Width, h = Canvas::Height;
    struct Case {
        const char* where;
        int x, y;
        Guide::Yuv colour;
    };
    // Longitude 0 is the middle column, latitude 0 the middle row; lines every 30 degrees.
    const Case cases[] = {
        {"the sky, 15 degrees from a meridian and a parallel", w / 2 + w / 24, h / 12, TestPicture::Sky},
        {"the equator", w / 2 + w / 24, h / 2, TestPicture::Equator},
        {"the parallel at 30 degrees north", w / 2 + w / 24, h / 3, TestPicture::Line},
        {"the parallel at 60 degrees south", w / 2 + w / 24, h * 5 / 6, TestPicture::Line},
        {"the prime meridian", w / 2, h / 12, TestPicture::PrimeMeridian},
        {"the meridian at 30 degrees east", w / 2 + w / 12, h / 12, TestPicture::Line},
        {"the meridian at 180 degrees", 0, h / 12, TestPicture::Line},
    };
    for (const auto& k : cases)
        EXPECT_TRUE(Same(c.At(k.x, k.y), k.colour)) << k.where;
}

TEST(TestPictureTest, MarkersCircleTheSphereAndWrapRoundItsBack) {
    Canvas c;
    const int w = Canvas::Width, h = Canvas::Height;
    c.Paint(0);
    const auto first = TestPicture::MarkerAt(0, 0, w, h);
    EXPECT_EQ(first.X, 0); // on the back of the sphere, half on each edge
    EXPECT_TRUE(Same(c.At(1, first.Y), first.Colour));
    EXPECT_TRUE(Same(c.At(w - 2, first.Y), first.Colour));

    // A quarter turn later it stands a quarter of the picture further east.
    c.Paint(TestPicture::SecondsPerTurn / 4);
    const auto later = TestPicture::MarkerAt(0, TestPicture::SecondsPerTurn / 4, w, h);
    EXPECT_EQ(later.X, w / 4);
    EXPECT_EQ(later.Y, first.Y);
    EXPECT_TRUE(Same(c.At(later.X + 1, later.Y), first.Colour));
    EXPECT_EQ(c.At(1, first.Y).Y, TestPicture::Sky.Y); // its chroma is the meridian's beside it
    // Each marker has a latitude and colour of its own.
    for (int i = 1; i < TestPicture::MarkerCount; ++i)
        EXPECT_NE(TestPicture::MarkerAt(i, 0, w, h).Y, first.Y);
}

} // namespace
