/*
 * Draws short synthetic clips from formulas and has libVLC encode them as H.264 in MP4.
 * WriteDemoVideo first has WriteY4m render every frame, through DemoVideoPixel and ToYuv, into a
 * raw Y4M file beside the target, then plays that file through a transcoding chain. Playback ends
 * on a libVLC callback, so the writer blocks on a condition variable until then. The pixel
 * functions keep no state, so a colour depends only on the clip, the frame and the position.
 */
#include "tools/common/media/DemoVideos.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <system_error>

#include <fmt/format.h>

#include "platform/vlc/Vlc.h"

namespace Tools {

namespace {

constexpr std::array<std::uint32_t, 7> kBars = {0xc0c0c0, 0xc0c000, 0x00c0c0, 0x00c000,
                                                0xc000c0, 0xc00000, 0x0000c0};

std::uint32_t FlatPixel(const DemoVideo& v, int frame, int x, int y) {
    // A white square crosses the picture once over the clip.
    const int side = v.height / 4;
    // Dividing by frames - 1 puts the square flush right on the last frame: at 640 by 360 with 100
    // frames, side is 90 and left runs from 0 to 550.
    const int left = (v.width - side) * frame / std::max(1, v.frames - 1);
    const int top = (v.height - side) / 2;
    if (x >= left && x < left + side && y >= top && y < top + side)
        return 0xffffff;
    // At width 640 a bar is 91 pixels, so seven cover 637; the modulo below gives the last three
    // columns the first colour instead of an index of 7.
    const int barWidth = std::max(1, v.width / static_cast<int>(kBars.size()));
    const int shifted = (x + frame * 4) % v.width;
    return kBars[static_cast<std::size_t>(shifted / barWidth) % kBars.size()];
}

std::uint32_t SphericalPixel(const DemoVideo& v, int frame, int x, int y) {
    // Longitude in degrees, turned once about the viewer over the clip.
    const double turn = 360.0 * frame / std::max(1, v.frames);
    const double longitude = std::fmod(360.0 * x / v.width + turn, 360.0);
    const double latitude = 90.0 - 180.0 * y / v.height;
    // White grid lines one degree thick every 30 degrees; adding 90 keeps the latitude
    // non-negative for fmod.
    if (std::fabs(std::fmod(longitude, 30.0)) < 1.0 || std::fabs(std::fmod(latitude + 90.0, 30.0)) < 1.0)
        return 0xffffff;
    const auto sector = static_cast<std::size_t>(longitude / (360.0 / kBars.size())) % kBars.size();
    // Darker towards the poles, so up and down read apart.
    const double shade = 0.35 + 0.65 * std::cos(latitude * 3.14159265358979 / 180.0);
    const std::uint32_t c = kBars[sector];
    auto channel = [&](int shift) {
        return static_cast<std::uint32_t>(((c >> shift) & 0xff) * shade) << shift;
    };
    return channel(16) | channel(8) | channel(0);
}

// Limited-range BT.601, as the Y4M reader takes it.
void ToYuv(std::uint32_t rgb, std::uint8_t& y, std::uint8_t& u, std::uint8_t& v) {
    // White comes out as 235, 128, 128 and black as 16, 128, 128, so rounding stays within a byte.
    const double r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
    y = static_cast<std::uint8_t>(std::lround(16 + 0.257 * r + 0.504 * g + 0.098 * b));
    u = static_cast<std::uint8_t>(std::lround(128 - 0.148 * r - 0.291 * g + 0.439 * b));
    v = static_cast<std::uint8_t>(std::lround(128 + 0.439 * r - 0.368 * g - 0.071 * b));
}

void WriteY4m(const DemoVideo& video, const std::filesystem::path& file) {
    std::ofstream out(file, std::ios::binary);
    out << fmt::format("YUV4MPEG2 W{} H{} F{}:1 Ip A1:1 C420jpeg\n", video.width, video.height, video.fps);
    const int w = video.width, h = video.height;
    // One full-size luma plane followed by two quarter-size chroma planes, 345600 bytes at 640 by
    // 360. Width and height must be even for the chroma indices below to fit.
    std::vector<std::uint8_t> plane(static_cast<std::size_t>(w * h + 2 * (w / 2) * (h / 2)));
    for (int f = 0; f < video.frames; ++f) {
        std::uint8_t* yp = plane.data();
        std::uint8_t* up = yp + w * h;
        std::uint8_t* vp = up + (w / 2) * (h / 2);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                std::uint8_t Y, U, V;
                ToYuv(DemoVideoPixel(video, f, x, y), Y, U, V);
                yp[y * w + x] = Y;
                // Chroma comes from the top-left pixel of each 2 by 2 block, with no averaging.
                if (x % 2 == 0 && y % 2 == 0) {
                    up[(y / 2) * (w / 2) + x / 2] = U;
                    vp[(y / 2) * (w / 2) + x / 2] = V;
                }
            }
        out << "FRAME\n";
        out.write(reinterpret_cast<const char*>(plane.data()), static_cast<std::streamsize>(plane.size()));
    }
    // Stream errors are sticky, so one test after the loop catches a failed open or an earlier
    // failed write.
    if (!out)
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace

const std::vector<DemoVideo>& DemoVideos() {
    static const std::vector<DemoVideo> videos = {
        {"demo-flat.mp4", "2D", 640, 360, 100, 25},
        {"demo-360.mp4", "360", 1024, 512, 100, 25},
    };
    return videos;
}

// Any layout other than "360" is drawn flat.
std::uint32_t DemoVideoPixel(const DemoVideo& video, int frame, int x, int y) {
    return video.layout == "360" ? SphericalPixel(video, frame, x, y) : FlatPixel(video, frame, x, y);
}

void WriteDemoVideo(const DemoVideo& video, const std::filesystem::path& file) {
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path());
    const auto frames = std::filesystem::path(file.string() + ".y4m");
    WriteY4m(video, frames);
    // An old clip must go first, or the existence check at the end could pass on it.
    std::filesystem::remove(file);

    auto instance = Vlc::Instance::Create({"--quiet", "--no-lua"});
    // Each step yields null if the one before failed, so testing the player covers all three.
    auto media = instance ? Vlc::Media::FromPath(*instance, frames.string()) : nullptr;
    auto player = media ? Vlc::MediaPlayer::Create(*instance) : nullptr;
    if (!player) {
        std::filesystem::remove(frames);
        throw std::runtime_error("libVLC cannot start to encode " + video.name);
    }
    // Key frames every second keep seeks short for the followers of a presentation.
    media->AddOption(fmt::format(":sout=#transcode{{vcodec=h264,venc=x264{{preset=veryfast,keyint={0}}},"
                                 "fps={0}}}:std{{access=file,mux=mp4,dst={1}}}",
                                 video.fps, file.string()));
    media->AddOption(":no-sout-audio");
    // Shared with the libVLC callback by address, so it must outlive the player's use of it; the
    // explicit reset below comes before this goes out of scope.
    struct Done {
        std::mutex mutex;
        std::condition_variable changed;
        bool done = false;
    } done;
    // Captures nothing, since its state arrives through the data pointer.
    auto onEnd = [](const Vlc::Event&, void* data) {
        auto* d = static_cast<Done*>(data);
        std::lock_guard lock(d->mutex);
        d->done = true;
        d->changed.notify_all();
    };
    // Attached before Play so that an early end is not missed. End and error both just wake the
    // waiter; the file check decides the outcome.
    player->AttachEvent(Vlc::MediaPlayerEndReached, onEnd, &done);
    player->AttachEvent(Vlc::MediaPlayerEncounteredError, onEnd, &done);
    player->SetMedia(*media);
    const bool started = player->Play();
    if (started) {
        std::unique_lock lock(done.mutex);
        // The predicate returns at once if playback has already ended and ignores spurious
        // wakeups; after two minutes the teardown goes ahead regardless.
        done.changed.wait_for(lock, std::chrono::minutes(2), [&] { return done.done; });
    }
    // Releasing the player finishes the file (the muxer writes its index on close).
    player.reset();
    media.reset();
    instance.reset();
    std::error_code ignored;
    // The error code overload keeps a failed cleanup from throwing over a finished clip.
    std::filesystem::remove(frames, ignored);
    if (!std::filesystem::exists(file) || std::filesystem::file_size(file) == 0)
        throw std::runtime_error("libVLC wrote no " + video.name);
}

} // namespace Tools
