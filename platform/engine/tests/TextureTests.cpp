/*
 * Checks how pictures sit in memory and how pixel coordinates map onto that memory. Buffers are
 * moved into textures and compared by address, which proves that no copy is made and that a
 * refused buffer is not taken. The row-order test stores one picture both ways and expects the
 * same pixels back, since y counts upwards from the bottom whatever the storage. The planar tests
 * fix plane sizes, strides and offsets first, then read RGB through chroma samples that several
 * pixels share.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/engine/base/ByteBuffer.h"
#include "platform/engine/images/Texture.h"
#include "testing/LogCapture.h"

using namespace Engine;

namespace {

// A 3 x 2 RGBA picture, rows given top first: red green blue / white black grey.
const Color32 TopRow[3] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
const Color32 BottomRow[3] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {128, 128, 128, 255}};

// Packs 24 bytes in the order given, so the caller picks the row order: Rows(TopRow, BottomRow) is
// top-down and the reverse is bottom-up. The first row fills bytes 0 to 11, the second 12 to 23.
ByteBuffer Rows(const Color32 (&first)[3], const Color32 (&second)[3]) {
    ByteBuffer buffer(3 * 2 * 4);
    std::size_t i = 0;
    // Both arrays decay to pointers in this list, so the row length is lost and the inner loop has
    // to state it.
    for (const auto* row : {first, second})
        for (int x = 0; x < 3; ++x) {
            buffer[i++] = row[x].r;
            buffer[i++] = row[x].g;
            buffer[i++] = row[x].b;
            buffer[i++] = row[x].a;
        }
    return buffer;
}

} // namespace

TEST(Texture2D, TakesItsBufferByMoveAndRefusesOneOfTheWrongSize) {
    Testing::LogCapture logs;
    auto texture = Texture2D::Create(1, 1);
    auto pixels = ByteBuffer::Zeroed(4 * 3 * 4);
    // The address is noted before the move, because afterwards it can be reached only through the
    // texture.
    const std::uint8_t* block = pixels.data();
    const auto before = texture->updateCount();

    ASSERT_TRUE(texture->LoadPixelData(std::move(pixels), 4, 3));
    EXPECT_EQ(texture->GetRawTextureData().data(), block) << "the texture's storage is the buffer itself";
    EXPECT_EQ(texture->width(), 4);
    EXPECT_GT(texture->updateCount(), before);

    // One byte short of the 4 * 3 * 4 = 48 that the size needs.
    auto wrong = ByteBuffer::Zeroed(47);
    const std::uint8_t* wrongBlock = wrong.data();
    EXPECT_FALSE(texture->LoadPixelData(std::move(wrong), 4, 3));
    EXPECT_TRUE(
        logs.Has(LogLevel::Error, "LoadPixelData: 47 bytes do not make a 4 x 3 picture of that format."));
    EXPECT_EQ(wrong.data(), wrongBlock) << "a refused buffer stays with the caller";
    EXPECT_EQ(texture->GetRawTextureData().data(), block);

    // NV12 at 6 x 4 takes 24 luma bytes plus 2 chroma rows of 3 interleaved pairs, 12 bytes, so 36
    // in all.
    auto frame = ByteBuffer::Zeroed(TextureLayout::Of(TextureFormat::NV12, 6, 4).totalSize);
    const std::uint8_t* frameBlock = frame.data();
    Texture2D video(6, 4, TextureFormat::NV12, RowOrder::TopDown, std::move(frame));
    EXPECT_EQ(video.GetRawTextureData().data(), frameBlock);
    // The constructor reports a wrong size by throwing, where LoadPixelData logs and returns
    // false. I420 needs 36 bytes here too.
    EXPECT_THROW(Texture2D(6, 4, TextureFormat::I420, RowOrder::TopDown, ByteBuffer(10)),
                 std::invalid_argument);
}

TEST(Texture2D, RowOrderIsHonouredByReadsWritesAndReadPixels) {
    Texture2D bottomUp(3, 2, TextureFormat::RGBA32, RowOrder::BottomUp, Rows(BottomRow, TopRow));
    Texture2D topDown(3, 2, TextureFormat::RGBA32, RowOrder::TopDown, Rows(TopRow, BottomRow));
    for (int x = 0; x < 3; ++x) {
        EXPECT_EQ(bottomUp.GetPixel(x, 1), TopRow[x]);
        EXPECT_EQ(topDown.GetPixel(x, 1), TopRow[x]) << "y counts from the bottom in either order";
        EXPECT_EQ(topDown.GetPixel(x, 0), BottomRow[x]);
    }
    EXPECT_EQ(bottomUp.GetPixels32(), topDown.GetPixels32());

    topDown.SetPixel32(0, 0, {9, 9, 9, 9});
    // Index 12 is one stored row of 3 pixels at 4 bytes each.
    EXPECT_EQ(topDown.GetRawTextureData()[12], 9) << "the bottom row is the second one in memory";

    auto target = RenderTexture::Create(3, 2);
    target->SetPixel32(2, 1, {1, 2, 3, 4});
    target->SetPixel32(0, 0, {5, 6, 7, 8});
    Texture2D copy(3, 2, TextureFormat::RGBA32, RowOrder::TopDown, ByteBuffer::Zeroed(24));
    // ReadPixels takes its source from the active render texture, so the target is set before the
    // reads and cleared after them, leaving no active target behind for later tests.
    RenderTexture::SetActive(target);
    copy.ReadPixels({0, 0, 3, 2}, 0, 0);
    // Source pixel (2, 1) lands on (0, 0), replacing the {5, 6, 7, 8} that the full read put
    // there.
    copy.ReadPixels({2, 1, 5, 5}, 0, 0); // clipped to the one pixel inside both
    RenderTexture::SetActive(nullptr);
    EXPECT_EQ(copy.GetPixel(2, 1), (Color32{1, 2, 3, 4}));
    EXPECT_EQ(copy.GetPixel(0, 0), (Color32{1, 2, 3, 4}));
    EXPECT_EQ(copy.GetRawTextureData()[8], 1) << "row 1 (the top) is stored first";
}

TEST(TextureLayout, PlanesOfOddSizesCoverTheEdges) {
    // Expected layout of one picture. Both vectors hold one entry per plane, and their length is
    // the expected plane count.
    struct Case {
        TextureFormat format;
        int width, height;
        std::vector<std::size_t> planeSizes;
        std::vector<std::size_t> strides;
        std::size_t total;
    };
    // Chroma sizes round up: 5 x 3 has 3 x 2 chroma samples, so I420 gives two planes of 6 bytes,
    // and NV12 one plane of 12 with a stride of 6. Rounding down would leave 1 x 1 with no chroma
    // at all.
    const Case cases[] = {
        {TextureFormat::RGBA32, 5, 3, {60}, {20}, 60},
        {TextureFormat::I420, 5, 3, {15, 6, 6}, {5, 3, 3}, 27},
        {TextureFormat::NV12, 5, 3, {15, 12}, {5, 6}, 27},
        {TextureFormat::I420, 1, 1, {1, 1, 1}, {1, 1, 1}, 3},
        {TextureFormat::NV12, 1, 1, {1, 2}, {1, 2}, 3},
        {TextureFormat::I420, 1920, 1080, {2073600, 518400, 518400}, {1920, 960, 960}, 3110400},
        {TextureFormat::NV12, 1280, 720, {921600, 460800}, {1280, 1280}, 1382400},
    };
    for (const auto& c : cases) {
        const auto layout = TextureLayout::Of(c.format, c.width, c.height);
        // A wrong count stops the test here, before the loop compares planes that the layout does
        // not have.
        ASSERT_EQ(layout.planeCount, static_cast<int>(c.planeSizes.size())) << c.width << "x" << c.height;
        // Running sum of the plane sizes: for I420 at 5 x 3 the planes must start at 0, 15 and 21.
        std::size_t offset = 0;
        for (std::size_t p = 0; p < c.planeSizes.size(); ++p) {
            EXPECT_EQ(layout.planes[p].size, c.planeSizes[p]) << c.width << "x" << c.height << " plane " << p;
            EXPECT_EQ(layout.planes[p].stride, c.strides[p]) << c.width << "x" << c.height << " plane " << p;
            EXPECT_EQ(layout.planes[p].offset, offset) << "planes follow each other";
            offset += layout.planes[p].size;
        }
        EXPECT_EQ(layout.totalSize, c.total);
    }
}

TEST(Texture2D, PlanarPixelsReadAsRgbAtTheirChromaSample) {
    // 3 x 3 I420, top row first: the right column's chroma sample is shared by
    // no other column, so a wrong rounding reads the neighbour's.
    const auto layout = TextureLayout::Of(TextureFormat::I420, 3, 3);
    // 9 luma bytes, then 2 x 2 samples each for U at 9 and V at 13: 17 bytes.
    auto buffer = ByteBuffer::Zeroed(layout.totalSize);
    for (std::size_t i = 0; i < layout.planes[0].size; ++i)
        buffer[i] = 235;                       // white luma everywhere
    buffer[layout.planes[1].offset + 0] = 128; // U top-left
    buffer[layout.planes[2].offset + 0] = 128; // V top-left: neutral
    buffer[layout.planes[1].offset + 1] = 128; // U top-right
    buffer[layout.planes[2].offset + 1] = 240; // V top-right: red
    for (std::size_t s = 2; s < 4; ++s) {      // bottom chroma row: neutral
        buffer[layout.planes[1].offset + s] = 128;
        buffer[layout.planes[2].offset + s] = 128;
    }
    Texture2D frame(3, 3, TextureFormat::I420, RowOrder::TopDown, std::move(buffer));
    EXPECT_EQ(frame.GetPixel(0, 2), (Color32{255, 255, 255, 255}));
    // Column 2 halves to chroma column 1, the red sample. Red is already at 255 for white luma and
    // is clamped there, so the drop in green is what reveals the sample.
    const auto right = frame.GetPixel(2, 2);
    EXPECT_EQ(right.r, 255);
    EXPECT_LT(right.g, 200) << "the top-right pixel carries the red chroma sample";
    // y = 0 is stored row 2, which halves to chroma row 1, the neutral one.
    EXPECT_EQ(frame.GetPixel(2, 0), (Color32{255, 255, 255, 255}));
    EXPECT_EQ(frame.GetPlaneData(2).size(), 4u);
}
