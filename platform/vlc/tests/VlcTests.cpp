#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/vlc/VideoSink.h"
#include "platform/vlc/Vlc.h"
#include "testing/MediaFiles.h"

namespace {

std::vector<std::string> TestArgs() {
    return {"--aout=adummy", "--avcodec-hw=none", "--no-video-title-show", "--quiet"};
}

Engine::TextureFormat Rgba(std::string_view, unsigned, unsigned) {
    return Engine::TextureFormat::RGBA32;
}

// Real media runs on the library's threads: poll with a generous bound.
template <typename F> bool PollFor(F done, double seconds = 10.0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

struct Counter {
    std::atomic<int> events[2000]{};
    static void On(const Vlc::Event& e, void* data) {
        auto* self = static_cast<Counter*>(data);
        if (e.type >= 0 && e.type < 2000)
            self->events[e.type].fetch_add(1);
    }
};

class VlcTest : public ::testing::Test {
protected:
    Testing::TemporaryMediaFolder folder;
};

TEST_F(VlcTest, ARefusedArgumentGivesNoInstance) {
    EXPECT_EQ(Vlc::Instance::Create({"--this-option-does-not-exist"}), nullptr);
    auto instance = Vlc::Instance::Create(TestArgs());
    ASSERT_NE(instance, nullptr);
    EXPECT_GT(Vlc::Clock(), 0);
}

// The decoder's planes by default, RGBA when asked for; either way the
// picture is an engine texture's storage as it stands.
class VlcSinkFormatTest : public VlcTest, public ::testing::WithParamInterface<bool> {};

TEST_P(VlcSinkFormatTest, DecodedPicturesReachTheSinkWithTheirSizeAndColour) {
    // Limited-range BT.601 red.
    auto file = folder.WriteY4m("red.y4m", 64, 48, 25, 25, 81, 90, 240);
    auto instance = Vlc::Instance::Create(TestArgs());
    ASSERT_NE(instance, nullptr);
    auto media = Vlc::Media::FromLocation(*instance, Testing::TemporaryMediaFolder::Location(file));
    ASSERT_NE(media, nullptr);
    const bool rgba = GetParam();
    const auto expected = rgba ? Engine::TextureFormat::RGBA32 : Engine::TextureFormat::I420;
    Vlc::VideoSink sink(rgba ? Vlc::VideoSink::FormatFunction(&Rgba)
                             : Vlc::VideoSink::FormatFunction(&Vlc::VideoSink::DecoderPlanes));
    Counter counter;
    {
        auto player = Vlc::MediaPlayer::Create(*instance);
        ASSERT_NE(player, nullptr);
        sink.Attach(*player);
        player->AttachEvent(Vlc::MediaPlayerPlaying, &Counter::On, &counter);
        player->AttachEvent(Vlc::MediaPlayerEndReached, &Counter::On, &counter);
        player->SetMedia(*media);
        ASSERT_TRUE(player->Play());

        std::optional<Vlc::VideoSink::Frame> frame;
        ASSERT_TRUE(PollFor([&] { return (frame = sink.TakeNewest()).has_value(); }));
        EXPECT_EQ(frame->width, 64);
        EXPECT_EQ(frame->height, 48);
        EXPECT_EQ(frame->format, expected);
        ASSERT_EQ(frame->pixels.size(), Engine::TextureLayout::Of(expected, 64, 48).totalSize);
        const auto sequence = frame->sequence;
        Engine::Texture2D texture(64, 48, frame->format, Engine::RowOrder::TopDown, std::move(frame->pixels));
        const auto px = texture.GetPixel(30, 20);
        EXPECT_NEAR(px.r, 255, 8);
        EXPECT_NEAR(px.g, 0, 8);
        EXPECT_NEAR(px.b, 0, 8);
        // A taken picture is not handed out twice.
        auto again = sink.TakeNewest();
        if (again) {
            EXPECT_GT(again->sequence, sequence);
        }

        ASSERT_TRUE(PollFor([&] { return counter.events[Vlc::MediaPlayerEndReached].load() > 0; }));
        EXPECT_EQ(counter.events[Vlc::MediaPlayerPlaying].load(), 1);
        EXPECT_GE(sink.FramesDelivered(), 20u);
        player->Stop();
        player->Stop(); // a second stop is harmless
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, VlcSinkFormatTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Rgba" : "DecoderPlanes"; });

TEST_F(VlcTest, ReleasingAPlayingPlayerStopsItsCallbacks) {
    auto file = folder.WriteY4m("long.y4m", 32, 32, 250, 25, 128, 128, 128);
    auto instance = Vlc::Instance::Create(TestArgs());
    ASSERT_NE(instance, nullptr);
    auto media = Vlc::Media::FromLocation(*instance, Testing::TemporaryMediaFolder::Location(file));
    auto sink = std::make_unique<Vlc::VideoSink>();
    auto player = Vlc::MediaPlayer::Create(*instance);
    sink->Attach(*player);
    player->SetMedia(*media);
    media.reset(); // the player holds its own reference
    ASSERT_TRUE(player->Play());
    ASSERT_TRUE(PollFor([&] { return sink->FramesDelivered() > 2; }));
    player.reset();
    // The sink may go now: nothing of the library writes into it any more.
    const auto delivered = sink->FramesDelivered();
    sink.reset();
    EXPECT_GT(delivered, 2u);
}

} // namespace
