// The 360° capture's last steps at the speed of what lies under them, each
// case beside its baseline in the same run:
//   cube (six N x N faces) to an N x N/2 equirectangular picture, point sampled,
//   over CpuRenderer::ThreadCount() threads       vs  memcpy of the picture's bytes
//   the RGB picture to JPEG at quality 100          vs  tjCompress2 alone on the same pixels
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include <turbojpeg.h>

#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/render/CpuRenderer.h"
#include "platform/engine/render/Material.h"

namespace {

// Faces of smooth gradients with a little grain, so the picture compresses like a photograph.
std::shared_ptr<Engine::RenderTexture> Cube(int n) {
    auto cube = Engine::RenderTexture::Create(n, n, 0, Engine::TextureDimension::Cube);
    // A fixed seed makes the grain, and so the JPEG work, the same in each run.
    std::uint32_t state = 7;
    for (int face = 0; face < 6; ++face) {
        auto bytes = cube->FaceData(face);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                // Unsigned arithmetic wraps modulo 2^32, so the sequence needs no overflow check.
                // Only the top two bits are used below, a grain of 0 to 3 shared by red and green.
                state = state * 1664525u + 1013904223u;
                std::uint8_t* p = bytes.data() + (static_cast<std::size_t>(y) * n + x) * 4;
                p[0] = static_cast<std::uint8_t>(x * 255 / n + (state >> 30));
                p[1] = static_cast<std::uint8_t>(y * 255 / n + (state >> 30));
                // One flat blue per face, from 0 up to 5 * 40 = 200, which still fits the byte.
                p[2] = static_cast<std::uint8_t>(face * 40);
                p[3] = 255;
            }
    }
    return cube;
}

struct Fixture {
    std::shared_ptr<Engine::RenderTexture> cube;
    std::shared_ptr<Engine::RenderTexture> flat;
    std::shared_ptr<Engine::Texture2D> rgb;
    Engine::Material convert{"Hidden/I360CubemapToEquirectangular"};

    // The RGB buffer holds three bytes a pixel without row padding: for n = 2048 that is 2048 *
    // 1024 * 3 = 6291456 bytes. The JPEG baseline relies on this packing.
    explicit Fixture(int n)
        : cube(Cube(n)), flat(Engine::RenderTexture::Create(n, n / 2)),
          rgb(Engine::Texture2D::Create(
              n, n / 2, Engine::TextureFormat::RGB24, Engine::RowOrder::BottomUp,
              Engine::ByteBuffer::Zeroed(static_cast<std::size_t>(n) * (n / 2) * 3))) {
        convert.SetFloat("_PaddingX", 0.25f);
        // Fills the flat picture once up front, so the memcpy and JPEG cases have real pixels even
        // when a filter leaves the conversion benchmark out.
        Engine::Graphics::Blit(*cube, *flat, &convert);
        // ReadPixels names no source and takes the active target, so flat must be active before
        // the call; it is reset afterwards so that no later code reads from it by accident.
        Engine::RenderTexture::SetActive(flat);
        rgb->ReadPixels({0, 0, n, n / 2}, 0, 0);
        Engine::RenderTexture::SetActive(nullptr);
    }
};

// Both fixtures are built on the first call, whichever size is asked for, and live until exit. The
// cubes alone take 96 MiB and 384 MiB. Any n other than 2048 gets the 4096 fixture, so a new Arg
// needs its own entry here. Callers fetch theirs before the timed loop, which keeps the set-up out
// of the figures.
Fixture& Of(int n) {
    static Fixture f2048(2048);
    static Fixture f4096(4096);
    return n == 2048 ? f2048 : f4096;
}

void BM_CubeToEquirectangular(benchmark::State& state) {
    auto& f = Of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        Engine::Graphics::Blit(*f.cube, *f.flat, &f.convert);
        benchmark::DoNotOptimize(f.flat->GetRawTextureData().data());
    }
    state.counters["threads"] = Engine::CpuRenderer::ThreadCount();
    // Counts the bytes of the finished picture, not those read from the cube, so the rate compares
    // directly with the memcpy baseline.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(f.flat->GetRawTextureData().size()));
}

void BM_EquirectangularBaseline_memcpy(benchmark::State& state) {
    auto& f = Of(static_cast<int>(state.range(0)));
    const auto size = f.flat->GetRawTextureData().size();
    // Allocated and zeroed before timing, so the loop doesn't pay for first touching the pages.
    std::vector<std::uint8_t> out(size);
    for (auto _ : state) {
        std::memcpy(out.data(), f.flat->GetRawTextureData().data(), size);
        benchmark::DoNotOptimize(out.data());
        // Makes the compiler treat the copied bytes as read, so no copy can be dropped as
        // overwritten by the next.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}

void BM_EquirectangularToJpegQ100(benchmark::State& state) {
    auto& f = Of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto bytes = Engine::ImageConversion::EncodeToJPG(*f.rgb, 100);
        benchmark::DoNotOptimize(bytes.data());
    }
}

void BM_JpegQ100Baseline_tjCompress2(benchmark::State& state) {
    auto& f = Of(static_cast<int>(state.range(0)));
    tjhandle tj = tjInitCompress();
    // Starting from null lets TurboJPEG allocate the output; later iterations pass the same buffer
    // and size back for reuse, and tjFree releases it after the loop.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    for (auto _ : state) {
        // Pitch 0 means tightly packed rows, and the bottom-up flag matches the row order the
        // texture was created with.
        tjCompress2(tj, f.rgb->GetRawTextureData().data(), f.rgb->width(), 0, f.rgb->height(), TJPF_RGB, &out,
                    &size, TJSAMP_420, 100, TJFLAG_BOTTOMUP);
        benchmark::DoNotOptimize(out);
    }
    tjFree(out);
    tjDestroy(tj);
}

} // namespace

// Wall-clock time, because the calling thread's CPU time would miss work done on other threads.
BENCHMARK(BM_CubeToEquirectangular)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EquirectangularBaseline_memcpy)
    ->Arg(2048)
    ->Arg(4096)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_EquirectangularToJpegQ100)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegQ100Baseline_tjCompress2)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
