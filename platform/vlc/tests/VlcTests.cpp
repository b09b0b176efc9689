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

Vlc::VideoSink::Layout Rgba(unsigned width, unsigned height) {
    Vlc::VideoSink::Layout layout;
    layout.pitches[0] = width * 4;
    layout.lines[0] = height;
    return layout;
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

TEST_F(VlcTest, DecodedPicturesReachTheSinkWithTheirSizeAndColour) {
    // Limited-range BT.601 red.
    auto file = folder.WriteY4m("red.y4m", 64, 48, 25, 25, 81, 90, 240);
    auto instance = Vlc::Instance::Create(TestArgs());
    ASSERT_NE(instance, nullptr);
    auto media = Vlc::Media::FromLocation(*instance, Testing::TemporaryMediaFolder::Location(file));
    ASSERT_NE(media, nullptr);
    Vlc::VideoSink sink(&Rgba);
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
        ASSERT_EQ(frame->pixels.size(), 64u * 48u * 4u);
        const std::uint8_t* px = frame->pixels.data() + (20 * 64 + 30) * 4;
        EXPECT_NEAR(px[0], 255, 8);
        EXPECT_NEAR(px[1], 0, 8);
        EXPECT_NEAR(px[2], 0, 8);
        // A taken picture is not handed out twice.
        auto again = sink.TakeNewest();
        if (again) {
            EXPECT_GT(again->sequence, frame->sequence);
        }

        ASSERT_TRUE(PollFor([&] { return counter.events[Vlc::MediaPlayerEndReached].load() > 0; }));
        EXPECT_EQ(counter.events[Vlc::MediaPlayerPlaying].load(), 1);
        EXPECT_GE(sink.FramesDelivered(), 20u);
        player->Stop();
        player->Stop(); // a second stop is harmless
    }
}

TEST_F(VlcTest, ReleasingAPlayingPlayerStopsItsCallbacks) {
    auto file = folder.WriteY4m("long.y4m", 32, 32, 250, 25, 128, 128, 128);
    auto instance = Vlc::Instance::Create(TestArgs());
    ASSERT_NE(instance, nullptr);
    auto media = Vlc::Media::FromLocation(*instance, Testing::TemporaryMediaFolder::Location(file));
    auto sink = std::make_unique<Vlc::VideoSink>(&Rgba);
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
