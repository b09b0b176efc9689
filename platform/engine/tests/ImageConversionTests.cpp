/*
 * Encodes small generated textures to PNG and JPEG, decodes them again and checks pixels, row
 * order, buffer ownership, refusal of bad input and memory growth. Two generators supply the
 * pictures: a smooth gradient whose colours tell the row and column, and busy noise that makes
 * long JPEG data. PNG results are compared exactly, JPEG ones within a tolerance. The refusal
 * tests damage or rewrite the encoded bytes, then decode an intact picture on the same thread, so
 * state left by a failure would show. The asynchronous test needs a frame driver to bring the
 * result back.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/images/Texture.h"
#include "testing/FrameDriver.h"

using namespace Engine;

namespace {
// Red encodes the column and green the row, so a flipped or shifted picture shows in the values.
// At the default size the largest values are 7 * 30 = 210 and 3 * 60 = 180; a wider or taller
// picture would wrap in the byte casts.
std::shared_ptr<Texture2D> Gradient(int width = 8, int height = 4) {
    auto t = Texture2D::Create(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            t->SetPixel32(
                x, y,
                Color32(static_cast<std::uint8_t>(x * 30), static_cast<std::uint8_t>(y * 60), 128, 255));
    return t;
}

// Busy content, so the entropy-coded data is long and a cut lands inside it.
std::shared_ptr<Texture2D> Noise(int width, int height) {
    auto t = Texture2D::Create(width, height);
    // The fixed seed gives the same picture, and so the same damage points, in each run.
    std::uint32_t state = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Unsigned arithmetic wraps modulo 2^32, as this generator needs. The colours come
            // from the upper 24 bits because the lowest bits of such a sequence repeat after short
            // periods.
            state = state * 1664525u + 1013904223u;
            t->SetPixel32(x, y,
                          Color32(static_cast<std::uint8_t>(state >> 24),
                                  static_cast<std::uint8_t>(state >> 16),
                                  static_cast<std::uint8_t>(state >> 8), 255));
        }
    return t;
}

// The offset of the first start-of-frame segment's marker.
std::size_t FrameHeader(const std::vector<std::uint8_t>& jpg) {
    // The search starts behind the two-byte start-of-image marker, so a hit is at least 2 and the
    // 0 below can mean "not found". It matches FF C0, the baseline frame type, and no other.
    for (std::size_t i = 2; i + 1 < jpg.size(); ++i)
        if (jpg[i] == 0xFF && jpg[i + 1] == 0xC0)
            return i;
    return 0;
}

// Rewrites the dimensions in the frame header and leaves the compressed data as it was. After the
// marker (2 bytes), segment length (2) and sample precision (1) come height, then width, high byte
// first: 8191 is stored as 1F FF. The vector is taken by value, so the caller's file stays intact.
std::vector<std::uint8_t> ClaimingSize(std::vector<std::uint8_t> jpg, int width, int height) {
    const std::size_t sof = FrameHeader(jpg);
    jpg[sof + 5] = static_cast<std::uint8_t>(height >> 8);
    jpg[sof + 6] = static_cast<std::uint8_t>(height);
    jpg[sof + 7] = static_cast<std::uint8_t>(width >> 8);
    jpg[sof + 8] = static_cast<std::uint8_t>(width);
    return jpg;
}
} // namespace

TEST(ImageConversion, PngRoundTripIsExactAndKeepsRowOrder) {
    auto source = Gradient();
    auto png = ImageConversion::EncodeToPNG(*source);
    ASSERT_FALSE(png.empty());
    // The target starts at 1 x 1, so the load has to resize it as well as fill it.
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
    // The corner pixel has red 210 and green 180. With the rows flipped green would be near 0, far
    // outside the tolerance of 12.
    auto a = source->GetPixel(7, 3), b = back->GetPixel(7, 3);
    EXPECT_NEAR(a.r, b.r, 12);
    EXPECT_NEAR(a.g, b.g, 12);
}

TEST(ImageConversion, DecodesStraightIntoTheRowOrderAskedForAndTheTextureTakesThatBuffer) {
    auto source = Gradient(8, 4);
    // The same picture stored top row first: encoders read either order.
    Texture2D topDownSource(8, 4, TextureFormat::RGBA32, RowOrder::TopDown, ByteBuffer::Zeroed(8 * 4 * 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            topDownSource.SetPixel32(x, y, source->GetPixel(x, y));
    const auto png = ImageConversion::EncodeToPNG(topDownSource);
    EXPECT_EQ(png, ImageConversion::EncodeToPNG(*source))
        << "a file holds the picture, not the storage order";
    const auto jpg = ImageConversion::EncodeToJPG(*source, 100);

    for (const auto* file : {&png, &jpg}) {
        for (RowOrder order : {RowOrder::BottomUp, RowOrder::TopDown}) {
            auto image = ImageConversion::Decode(*file, order);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->order, order);
            // Row 0 of the buffer is the picture's bottom row (y 0, green 0) or its top (y 3, green 180).
            const int firstRowGreen = image->pixels[1 + 4 * 3];
            EXPECT_NEAR(firstRowGreen, order == RowOrder::BottomUp ? 0 : 180, 30); // JPEG blurs a little

            // The address is noted before the image is moved away; finding it again in the texture
            // proves that the buffer changed hands without a copy.
            const std::uint8_t* block = image->pixels.data();
            Texture2D texture(1, 1);
            ASSERT_TRUE(ImageConversion::LoadImage(texture, std::move(*image)));
            EXPECT_EQ(texture.GetRawTextureData().data(), block) << "decoded once, never copied";
            EXPECT_EQ(texture.rowOrder(), order);
            // Pixel access hides the storage order: y 3 is the picture's top row in both passes,
            // although its bytes lie at opposite ends of the buffer.
            EXPECT_NEAR(texture.GetPixel(3, 3).g, 180, 30);
            EXPECT_NEAR(texture.GetPixel(3, 0).g, 0, 30);
        }
    }

    // LoadImage decodes in the texture's own order.
    Texture2D keepsOrder(2, 2, TextureFormat::RGBA32, RowOrder::TopDown, ByteBuffer::Zeroed(16));
    // The load replaces the 2 x 2 size with the file's 8 x 4 but must keep the top-down order
    // chosen at construction.
    ASSERT_TRUE(ImageConversion::LoadImage(keepsOrder, png));
    EXPECT_EQ(keepsOrder.rowOrder(), RowOrder::TopDown);
    EXPECT_EQ(keepsOrder.GetPixels32(), source->GetPixels32());
}

TEST(ImageConversion, DamagedOrForeignBytesLeaveTheTextureAlone) {
    auto png = ImageConversion::EncodeToPNG(*Gradient());
    auto jpg = ImageConversion::EncodeToJPG(*Noise(64, 48), 90);
    // The cuts below rely on this length: the 20-byte header, the 40 bytes overwritten from the
    // middle and the 200 bytes dropped from the end all stay within the file.
    ASSERT_GT(jpg.size(), 2000u);
    auto half = std::vector<std::uint8_t>(jpg.begin(), jpg.begin() + static_cast<long>(jpg.size() / 2));
    auto garbled = jpg;
    for (std::size_t i = jpg.size() / 2; i < jpg.size() / 2 + 40; i += 2) {
        // Inside scan data FF followed by 00 stands for a plain FF byte; FF followed by another
        // value such as 55 reads as a marker.
        garbled[i] = 0xFF; // stray markers in the middle of the scan
        garbled[i + 1] = 0x55;
    }
    auto noEnd = std::vector<std::uint8_t>(jpg.begin(), jpg.end() - 200);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"a GIF", {'G', 'I', 'F', '8', '9', 'a'}},
        {"half a PNG",
         std::vector<std::uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2))},
        {"a JPEG header", std::vector<std::uint8_t>(jpg.begin(), jpg.begin() + 20)},
        {"a JPEG cut in half", half},
        {"a JPEG without its last 200 bytes", noEnd},
        {"a JPEG with garbled scan data", garbled},
    };
    // Without this control, a decoder that refused everything would pass the cases below.
    ASSERT_TRUE(ImageConversion::Decode(jpg)) << "the undamaged picture decodes";
    for (const auto& c : cases) {
        auto t = Texture2D::Create(2, 2);
        EXPECT_FALSE(ImageConversion::LoadImage(*t, c.bytes)) << c.name;
        EXPECT_EQ(t->width(), 2) << c.name;
        EXPECT_FALSE(ImageConversion::Decode(c.bytes)) << c.name;
        // A refused picture leaves nothing behind for the next one on this thread.
        EXPECT_TRUE(ImageConversion::Decode(jpg)) << "the undamaged picture after " << c.name;
    }
}

TEST(ImageConversion, ARefusedJpegLeavesTheNextOneDecodable) {
    Texture2D small(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            small.SetPixel32(
                x, y, Color32{static_cast<std::uint8_t>(x * 16), static_cast<std::uint8_t>(y * 16), 7, 255});
    const auto good = ImageConversion::EncodeToJPG(small, 75);
    const auto half =
        std::vector<std::uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    ASSERT_TRUE(ImageConversion::Decode(good));
    EXPECT_FALSE(ImageConversion::Decode(half));
    EXPECT_TRUE(ImageConversion::Decode(good)) << "the decoder of this thread is as good as new";
}

TEST(ImageConversion, ClaimedSizesAreCheckedBeforeAnythingIsAllocated) {
    const auto small = ImageConversion::EncodeToJPG(*Noise(16, 16), 90);
    // A file of a few hundred bytes claiming 8191 x 8191 (within the pixel cap).
    const auto hostile = ClaimingSize(small, 8191, 8191);
    EXPECT_FALSE(ImageConversion::Decode(hostile));

    // Measured in a child process, so earlier tests' peak does not hide it.
    const pid_t child = fork();
    // From here both processes run the same code; the child leaves through _exit and the parent
    // goes on to wait for it.
    ASSERT_GE(child, 0);
    if (child == 0) {
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        const bool decoded = ImageConversion::Decode(hostile).has_value();
        getrusage(RUSAGE_SELF, &after);
        // ru_maxrss is a high-water mark, in KiB on Linux. The claimed picture would need 8191 *
        // 8191 * 4 bytes, just under 256 MiB, so a limit of 64 MiB tells a refusal before
        // allocation from one after the buffer was filled.
        const long grownKiB = after.ru_maxrss - before.ru_maxrss;
        // _exit skips the exit handlers and stream flushing inherited from the test process. The
        // verdict travels in the exit code, as a failed expectation in the child would not reach
        // the parent.
        _exit(!decoded && grownKiB < 64 * 1024 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the failed decode must not cost hundreds of megabytes";

    // The pixel cap holds for files that could hold their size, too.
    const auto flat = ImageConversion::EncodeToJPG(*Texture2D::Create(1024, 1024), 75);
    EXPECT_TRUE(ImageConversion::Decode(flat)) << "a flat picture is well above what its size needs";
    // The third argument caps width times height, not bytes, and the cap is inclusive: the 8 x 4
    // picture below is refused at 31 and accepted at 32.
    EXPECT_FALSE(ImageConversion::Decode(flat, RowOrder::BottomUp, 1024 * 1024 - 1));
    const auto png = ImageConversion::EncodeToPNG(*Gradient(8, 4));
    EXPECT_FALSE(ImageConversion::Decode(png, RowOrder::BottomUp, 31));
    EXPECT_TRUE(ImageConversion::Decode(png, RowOrder::BottomUp, 32));
}

TEST(ImageConversion, DecodeAsyncResumesOnTheAwaitingThread) {
    Testing::FrameDriver driver;
    const auto png = ImageConversion::EncodeToPNG(*Gradient());
    std::thread::id resumedOn;
    std::optional<DecodedImage> result;
    // The coroutine reaches its captures through this lambda object, so the lambda has to stay
    // alive until the task completes; calling a temporary would leave them dangling.
    auto decode = [&]() -> Task<void> {
        result = co_await ImageConversion::DecodeAsync(png, RowOrder::BottomUp);
        resumedOn = std::this_thread::get_id();
    };
    auto task = decode();
    ASSERT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }));
    task.Result();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->width, 8);
    EXPECT_EQ(resumedOn, std::this_thread::get_id());
}
