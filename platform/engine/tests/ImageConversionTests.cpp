#include <gtest/gtest.h>

#include "platform/engine/ImageConversion.h"
#include "platform/engine/Texture.h"

using namespace Engine;

namespace {
std::shared_ptr<Texture2D> Gradient() {
    auto t = Texture2D::Create(8, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            t->SetPixel32(
                x, y,
                Color32(static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 60), 128, 255));
    return t;
}
} // namespace

TEST(ImageConversion, PngRoundTripIsExactAndKeepsRowOrder) {
    auto source = Gradient();
    auto png = ImageConversion::EncodeToPNG(*source);
    ASSERT_FALSE(png.empty());
    auto back = Texture2D::Create(1, 1);
    ASSERT_TRUE(ImageConversion::LoadImage(*back, png));
    ASSERT_EQ(back->width(), 8);
    ASSERT_EQ(back->height(), 4);
    EXPECT_EQ(back->GetPixels32(), source->GetPixels32());
}

TEST(ImageConversion, JpegRoundTripIsClose) {
    auto source = Gradient();
    auto jpg = ImageConversion::EncodeToJPG(*source, 100);
    ASSERT_GT(jpg.size(), 3u);
    EXPECT_EQ(jpg[0], 0xFF);
    EXPECT_EQ(jpg[1], 0xD8);
    auto back = Texture2D::Create(1, 1);
    ASSERT_TRUE(ImageConversion::LoadImage(*back, jpg));
    EXPECT_EQ(back->width(), 8);
    auto a = source->GetPixel(7, 3), b = back->GetPixel(7, 3);
    EXPECT_NEAR(a.r, b.r, 12);
    EXPECT_NEAR(a.g, b.g, 12);
}

TEST(ImageConversion, DamagedOrForeignBytesLeaveTheTextureAlone) {
    auto png = ImageConversion::EncodeToPNG(*Gradient());
    auto jpg = ImageConversion::EncodeToJPG(*Gradient(), 90);
    std::vector<std::vector<std::uint8_t>> bad = {
        {},
        {'G', 'I', 'F', '8', '9', 'a'},
        std::vector<std::uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2)),
        std::vector<std::uint8_t>(jpg.begin(), jpg.begin() + 20),
    };
    for (auto& bytes : bad) {
        auto t = Texture2D::Create(2, 2);
        EXPECT_FALSE(ImageConversion::LoadImage(*t, bytes));
        EXPECT_EQ(t->width(), 2);
    }
}
