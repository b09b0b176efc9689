// Pictures at the speed of the libraries under them: each case runs beside
// its baseline, the library call alone on the same bytes.
//   JPEG 4096 x 2048 decoded into a texture   vs  tjDecompress2 into a ready buffer
//   PNG 4096 x 2048 decoded into a texture    vs  libpng's simplified read into a ready buffer
//   render texture to JPEG at quality 100     vs  tjCompress2 on the same pixels
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <png.h>
#include <turbojpeg.h>

#include "app/core/RenderTextureExtensions.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/images/Texture.h"

namespace {

// Times the engine's image paths next to the bare codec calls on one synthetic 4096 x 2048
// picture. The picture and its JPEG and PNG forms are made on first use and kept in static locals,
// so the benchmarks share them and pay for them ahead of their timed loops. Decoding cases go from
// compressed bytes to an image that is moved into a texture, while the encoding cases start from
// the render texture's pixels. Buffers and codec handles made outside a loop are reused across its
// iterations, and what is made inside a loop is part of the measured time.
constexpr int Width = 4096;
constexpr int Height = 2048;

// Smooth gradients with a little grain, so the files compress like a photograph.
std::shared_ptr<Engine::RenderTexture> Panorama() {
    auto rt = Engine::RenderTexture::Create(Width, Height);
    std::uint32_t state = 99;
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            // Unsigned arithmetic wraps at 32 bits, so the fixed seed gives the same picture in
            // each run. The first step turns 99 into 1178692198.
            state = state * 1664525u + 1013904223u;
            // The top three bits give a grain of 0 to 7; 1178692198 >> 29 is 2, so the first pixel
            // is (2, 2, 128).
            const int grain = static_cast<int>(state >> 29);
            const double wave = std::sin(x * 0.01) * std::cos(y * 0.013);
            // The mask wraps instead of clamping: at x = 4095 the gradient is 254, and with grain
            // 7 the sum 261 is stored as 5. Blue needs no mask, since 128 + 100 * wave stays
            // within 28 to 228.
            rt->SetPixel32(x, y,
                           Engine::Color32(static_cast<std::uint8_t>((x * 255 / Width + grain) & 0xFF),
                                           static_cast<std::uint8_t>((y * 255 / Height + grain) & 0xFF),
                                           static_cast<std::uint8_t>(128 + 100 * wave), 255));
        }
    return rt;
}

const std::shared_ptr<Engine::RenderTexture>& Source() {
    static auto rt = Panorama();
    return rt;
}

const std::vector<std::uint8_t>& Jpeg() {
    static auto bytes = Engine::ImageConversion::EncodeToJPG(*Source(), 90);
    return bytes;
}

const std::vector<std::uint8_t>& Png() {
    static auto bytes = Engine::ImageConversion::EncodeToPNG(*Source());
    return bytes;
}

void BM_JpegDecodeIntoTexture(benchmark::State& state) {
    const auto& bytes = Jpeg();
    // The texture starts at 1 x 1 and is reused, so from the second iteration on LoadImage meets a
    // texture that has already taken this picture.
    Engine::Texture2D texture(1, 1);
    for (auto _ : state) {
        auto image = Engine::ImageConversion::Decode(bytes);
        if (!image || !Engine::ImageConversion::LoadImage(texture, std::move(*image)))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(texture.GetRawTextureData().data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_JpegBaseline_tjDecompress2(benchmark::State& state) {
    const auto& bytes = Jpeg();
    tjhandle tj = tjInitDecompress();
    // The vector zeroes its 33,554,432 bytes here, so the memory has been touched before timing
    // starts. The cast comes first so that the product is computed as size_t.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(Width) * Height * 4);
    for (auto _ : state) {
        if (tjDecompress2(tj, bytes.data(), bytes.size(), out.data(), Width, 0, Height, TJPF_RGBA, 0) != 0)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
    tjDestroy(tj);
}

// The same into a new block each time: what the first touch of fresh memory costs.
void BM_JpegBaseline_tjDecompress2FreshBuffer(benchmark::State& state) {
    const auto& bytes = Jpeg();
    tjhandle tj = tjInitDecompress();
    for (auto _ : state) {
        // Memory is left uninitialised, so the decoder is the first to write to it; allocating and
        // freeing the block fall inside the iteration.
        auto out =
            std::make_unique_for_overwrite<std::uint8_t[]>(static_cast<std::size_t>(Width) * Height * 4);
        if (tjDecompress2(tj, bytes.data(), bytes.size(), out.get(), Width, 0, Height, TJPF_RGBA, 0) != 0)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.get());
    }
    tjDestroy(tj);
}

void BM_PngDecodeIntoTexture(benchmark::State& state) {
    const auto& bytes = Png();
    Engine::Texture2D texture(1, 1);
    for (auto _ : state) {
        auto image = Engine::ImageConversion::Decode(bytes);
        if (!image || !Engine::ImageConversion::LoadImage(texture, std::move(*image)))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(texture.GetRawTextureData().data());
    }
    state.counters["bytes"] = static_cast<double>(bytes.size());
}

void BM_PngBaseline_libpng(benchmark::State& state) {
    const auto& bytes = Png();
    std::vector<std::uint8_t> out(static_cast<std::size_t>(Width) * Height * 4);
    for (auto _ : state) {
        png_image image;
        // libpng requires a cleared png_image with its version set before reading begins, and a
        // finished read uses the structure up, so it is prepared anew each time.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
            state.SkipWithError("header failed");
        // Set after the header is read, because that call fills in the file's own format. A row
        // stride of 0 below means tightly packed rows.
        image.format = PNG_FORMAT_RGBA;
        if (!png_image_finish_read(&image, nullptr, out.data(), 0, nullptr))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_RenderTextureToJpegQ100(benchmark::State& state) {
    const auto& rt = Source();
    for (auto _ : state) {
        auto bytes = Nuvok::VirtualTour::RenderTextureExtensions::ToBytes(rt);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void BM_JpegQ100Baseline_tjCompress2(benchmark::State& state) {
    const auto& rt = Source();
    tjhandle tj = tjInitCompress();
    for (auto _ : state) {
        // A null pointer with size 0 makes the library allocate the output, which must go back
        // through tjFree in the same iteration or each pass would leak an image.
        unsigned char* out = nullptr;
        unsigned long size = 0;
        if (tjCompress2(tj, rt->GetRawTextureData().data(), Width, 0, Height, TJPF_RGBA, &out, &size,
                        TJSAMP_420, 100, 0) != 0)
            state.SkipWithError("encode failed");
        benchmark::DoNotOptimize(out);
        tjFree(out);
    }
    tjDestroy(tj);
}

} // namespace

BENCHMARK(BM_JpegDecodeIntoTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegBaseline_tjDecompress2)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegBaseline_tjDecompress2FreshBuffer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngDecodeIntoTexture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PngBaseline_libpng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RenderTextureToJpegQ100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegQ100Baseline_tjCompress2)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
