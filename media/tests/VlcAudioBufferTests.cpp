#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

#include "media/VlcAudioBuffer.h"
#include "testing/LogCapture.h"

using namespace Nuvok::VirtualTour;

namespace {

// At 1000 frames a second one frame (4 bytes) is one millisecond.
class VlcAudioBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        buffer.SetOutputRate(1000);
        resetConnection = buffer.onResetLastAudioIndex.Subscribe([this] { ++resets; });
    }
    void SetUpFormat() {
        char format[5] = "xxxx";
        unsigned rate = 44100, channels = 6;
        ASSERT_EQ(buffer.Setup(format, &rate, &channels), 0);
        EXPECT_STREQ(format, "S16N");
        EXPECT_EQ(rate, static_cast<unsigned>(buffer.OutputRate()));
        EXPECT_EQ(channels, 2u);
    }
    // frames stereo frames whose left sample is first + i and right sample -(first + i).
    static std::vector<std::int16_t> Block(int frames, int first) {
        std::vector<std::int16_t> s;
        for (int i = 0; i < frames; ++i) {
            s.push_back(static_cast<std::int16_t>(first + i));
            s.push_back(static_cast<std::int16_t>(-(first + i)));
        }
        return s;
    }
    void Play(const std::vector<std::int16_t>& samples, std::int64_t pts) {
        buffer.Play(samples.data(), static_cast<unsigned>(samples.size() / 2), pts);
    }

    std::atomic<std::int64_t> now{1'000'000};
    VlcAudioBuffer buffer{[this] { return now.load(); }};
    std::atomic<int> resets{0};
    Engine::Connection resetConnection;
    Testing::LogCapture logs;
};

TEST_F(VlcAudioBufferTest, NothingIsReadBeforeSetUpOrWhilePaused) {
    std::vector<float> out(8, 9.0f);
    EXPECT_EQ(buffer.GetPCMData(out, 40, TAudioChannels::Both), 0);
    SetUpFormat();
    // Set up but empty: the last index comes back and nothing is written.
    EXPECT_EQ(buffer.GetPCMData(out, 40, TAudioChannels::Both), 40);
    EXPECT_EQ(out[0], 9.0f);
    Play(Block(10, 1), now);
    buffer.Pause();
    EXPECT_EQ(buffer.GetPCMData(out, 0, TAudioChannels::Both), 0);
    buffer.Resume();
    EXPECT_EQ(buffer.GetPCMData(out, std::numeric_limits<std::int64_t>::min(), TAudioChannels::Both), 16);
}

TEST_F(VlcAudioBufferTest, ABlockReadsBackAtItsTimeAndTheRestIsSilence) {
    SetUpFormat();
    Play(Block(75, 100), now); // 300 bytes, the stream grows to 3000
    EXPECT_EQ(buffer.Length(), 3000u);
    std::vector<float> out(1024, 9.0f);
    const auto end = buffer.GetPCMData(out, std::numeric_limits<std::int64_t>::min(), TAudioChannels::Both);
    EXPECT_EQ(end, 1500);
    EXPECT_FLOAT_EQ(out[0], 100.0f / 32767.0f);
    EXPECT_FLOAT_EQ(out[1], -100.0f / 32767.0f);
    EXPECT_FLOAT_EQ(out[148], 174.0f / 32767.0f);
    EXPECT_EQ(out[150], 0.0f); // past the decoded block: silence
    EXPECT_EQ(out[749], 0.0f);
    EXPECT_EQ(out[750], 9.0f); // beyond what was filled
}

TEST_F(VlcAudioBufferTest, TheReaderStartsAtTheClockAndNeverRepeats) {
    SetUpFormat();
    Play(Block(1000, 0), now); // one second from the start
    now += 100'000;            // 100 ms later: byte 400
    std::vector<float> out(4);
    auto index = buffer.GetPCMData(out, std::numeric_limits<std::int64_t>::min(), TAudioChannels::Both);
    EXPECT_EQ(index, 408);
    EXPECT_FLOAT_EQ(out[0], 100.0f / 32767.0f);
    // The clock has not moved: the next read goes on where the last ended.
    index = buffer.GetPCMData(out, index, TAudioChannels::Both);
    EXPECT_EQ(index, 416);
    EXPECT_FLOAT_EQ(out[0], 102.0f / 32767.0f);
    // Time stamps between frames round up to the next whole frame.
    EXPECT_EQ(buffer.GetIndexInBuffer(now.load() + 1), 400);
    EXPECT_EQ(buffer.GetIndexInBuffer(now.load() + 300), 404);
    EXPECT_EQ(buffer.GetIndexInBuffer(now.load() - 400'000), -1200);
    EXPECT_EQ(buffer.GetInverseIndexInBuffer(400), 1'100'000);
}

TEST_F(VlcAudioBufferTest, OneChannelLeavesTheOtherSilentWithoutSwappingThem) {
    SetUpFormat();
    Play(Block(100, 50), now);
    std::vector<float> out(6);
    auto index = buffer.GetPCMData(out, 0, TAudioChannels::Left);
    EXPECT_EQ(index, 12);
    EXPECT_FLOAT_EQ(out[0], 50.0f / 32767.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_FLOAT_EQ(out[2], 51.0f / 32767.0f);
    // An odd block length still ends on a whole frame, so the next read starts on a left sample.
    std::vector<float> odd(5);
    index = buffer.GetPCMData(odd, index, TAudioChannels::Right);
    EXPECT_EQ(index, 12 + 8);
    EXPECT_EQ(odd[0], 0.0f);
    EXPECT_FLOAT_EQ(odd[1], -53.0f / 32767.0f);
    index = buffer.GetPCMData(out, index, TAudioChannels::Both);
    EXPECT_FLOAT_EQ(out[0], 55.0f / 32767.0f);
}

TEST_F(VlcAudioBufferTest, AFlushEmptiesTheBufferAndTellsTheReaders) {
    SetUpFormat();
    Play(Block(10, 1), now);
    buffer.Flush();
    EXPECT_EQ(resets.load(), 1);
    EXPECT_EQ(buffer.Length(), 0u);
    std::vector<float> out(4);
    EXPECT_EQ(buffer.GetPCMData(out, 24, TAudioChannels::Both), 24);
    // New samples after the flush are read from "now", whatever index the reader kept.
    Play(Block(10, 7), now);
    EXPECT_EQ(buffer.GetPCMData(out, 1'000'000, TAudioChannels::Both), 8);
    EXPECT_FLOAT_EQ(out[0], 7.0f / 32767.0f);
}

TEST_F(VlcAudioBufferTest, BeyondTenMebibytesTheBufferRollsToNow) {
    buffer.SetOutputRate(48000);
    SetUpFormat();
    std::vector<float> out(4);
    const std::vector<std::int16_t> second = Block(48000, 0); // 192 000 bytes
    std::int64_t pts = now;
    std::int64_t readIndex = buffer.GetPCMData(out, 0, TAudioChannels::Both);
    while (resets.load() == 0) {
        Play(second, pts);
        pts += 1'000'000;
        now += 1'000'000;
        readIndex = buffer.GetPCMData(out, readIndex, TAudioChannels::Both);
        ASSERT_LT(pts, std::int64_t{200'000'000});
    }
    EXPECT_LE(buffer.Length(), VlcAudioBuffer::kRollBytes);
    // The buffer now starts at the last block; the reader's old index, far
    // beyond it, was dropped and the read went on from "now" (one second in).
    EXPECT_EQ(readIndex, 192000 + 8);
}

TEST_F(VlcAudioBufferTest, LateOrFarOffBlocksWriteNothingHarmful) {
    SetUpFormat();
    // A block wholly before the buffer's start is dropped; one straddling it keeps its tail.
    Play(Block(10, 1), now - 1'000'000);
    Play(Block(4, 1), now - 2'000);
    std::vector<float> out(2);
    EXPECT_EQ(buffer.GetPCMData(out, 0, TAudioChannels::Both), 4);
    EXPECT_FLOAT_EQ(out[0], 3.0f / 32767.0f);
    // A time stamp at the end of time neither overflows nor allocates.
    Play(Block(4, 1), std::numeric_limits<std::int64_t>::max());
    EXPECT_LT(buffer.Length(), 1000u);
    buffer.Cleanup();
    Play(Block(4, 1), now);
    EXPECT_EQ(buffer.Length(), 0u);
    EXPECT_EQ(buffer.GetPCMData(out, 5, TAudioChannels::Both), 0);
}

TEST_F(VlcAudioBufferTest, TheLibraryThreadWritesWhileTheAudioThreadReads) {
    SetUpFormat();
    std::atomic<bool> done{false};
    std::int64_t read = 0;
    std::thread library([&] {
        for (int i = 0; i < 200; ++i) {
            Play(Block(10, i * 10), now.load());
            now += 10'000;
            if (i % 50 == 49)
                buffer.Flush();
        }
        done = true;
    });
    std::thread audio([&] {
        std::vector<float> out(16);
        std::int64_t index = 0;
        while (!done.load()) {
            index = buffer.GetPCMData(out, index, TAudioChannels::Both);
            read += index > 0 ? 1 : 0;
        }
    });
    library.join();
    audio.join();
    EXPECT_EQ(resets.load(), 4);
}

} // namespace
