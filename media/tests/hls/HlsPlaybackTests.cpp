// The player provider playing an HLS playlist that libVLC's own stream
// output cut from a clip the test wrote, over loopback HTTP.
//
// A program of its own: libVLC's adaptive-streaming demuxer frees with free()
// memory it allocated with operator new. That pairing is the library's, not
// ours, so only this program lets it pass.
#include <gtest/gtest.h>

#include "media/tests/videoplayer/ProviderFixture.h"

extern "C" const char* __asan_default_options() {
    return "alloc_dealloc_mismatch=0";
}

using namespace VideoTesting;

namespace {

class HlsPlaybackTest : public ProviderFixture {};

TEST_F(HlsPlaybackTest, PlaysAnHlsPlaylistCutByTheStreamOutput) {
    Testing::MediaHttpServer server;
    const auto clip = folder.WriteY4m("flat.y4m", 64, 48, 50, 25, 81, 90, 240);
    const auto hls = folder.path() / "hls";
    std::filesystem::create_directories(hls);
    const auto index = MakeHls(clip, hls, server.Url("/hls"));
    ASSERT_FALSE(index.empty()) << "the stream output wrote no playlist";
    for (const auto& entry : std::filesystem::directory_iterator(hls))
        server.Answer("/hls/" + entry.path().filename().string(), 200, ReadFile(entry.path()),
                      entry.path().extension() == ".m3u8" ? "application/x-mpegURL" : "video/mp2t");
    service->Open(server.Url("/hls/index.m3u8"), true);
    // The stream output's H.264 of the 64 x 48 source decodes as 64 x 66 (so
    // libVLC reports it); the size told is the picture's as decoded.
    ExpectPlaysToTheEnd(66);
    EXPECT_GE(server.Requests("/hls/seg-1.ts"), 1u);
}

} // namespace
