/*
 * Checks the mixing of AudioSource components into interleaved stereo blocks, and the thread that
 * asks for those blocks. Most tests call Render themselves through Pull, so they decide exactly
 * how many frames have passed and can compare single samples. Clips are ramps whose sample values
 * give their own position, which turns every check into plain arithmetic. The last test instead
 * starts the null output on a manual clock and counts the frames that its thread pulls.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/engine/audio/Audio.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/scene/GameObject.h"
#include "testing/FrameDriver.h"

using namespace Engine;

namespace {

constexpr int Rate = AudioEngine::DefaultSampleRate;
constexpr int Block = AudioEngine::DefaultBlockFrames;

// Frame i of channel c is i + c / 10, so every sample names where it came from.
std::vector<float> Ramp(int frames, int channels) {
    std::vector<float> samples;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            samples.push_back(static_cast<float>(i) + static_cast<float>(c) / 10.0f);
    return samples;
}

// Renders one block on the calling thread. Every call moves the playing sources on by 1024 frames,
// so the number of Pull calls before a check decides which clip frame it sees.
std::vector<float> Pull(AudioEngine& engine) {
    std::vector<float> block(static_cast<std::size_t>(Block * engine.channels()));
    engine.Render(block);
    return block;
}

// Samples are interleaved in pairs, so frame 3 has its left sample at index 6 and its right one at
// 7. Both helpers hold for two-channel output only.
float Left(const std::vector<float>& block, int frame) {
    return block[static_cast<std::size_t>(frame) * 2];
}
float Right(const std::vector<float>& block, int frame) {
    return block[static_cast<std::size_t>(frame) * 2 + 1];
}

// Members are initialised in this order: driver has to come first, because engine is a reference
// into its runtime.
struct AudioEngineTest : ::testing::Test {
    Testing::FrameDriver driver;
    AudioEngine& engine = driver.runtime().Audio();
    AudioSource* source = GameObject::Create("speaker")->AddComponent<AudioSource>();
};

} // namespace

TEST_F(AudioEngineTest, AClipIsPulledBlockAfterBlockUntilItsEnd) {
    EXPECT_EQ(AudioSettings::outputSampleRate(), Rate);
    EXPECT_FALSE(engine.IsOutputRunning()) << "a manual-clock runtime starts no audio thread";
    // 2500 frames fill two blocks of 1024 and 452 frames of a third, so the end of the clip falls
    // inside a block.
    source->SetClip(AudioClip::FromSamples("ramp", Ramp(2500, 2), 2, Rate));
    source->SetVolume(0.5f);
    source->Play();

    auto first = Pull(engine);
    EXPECT_FLOAT_EQ(Left(first, 0), 0.0f);
    EXPECT_FLOAT_EQ(Right(first, 0), 0.05f);
    EXPECT_FLOAT_EQ(Left(first, 1023), 1023 * 0.5f);
    auto second = Pull(engine);
    EXPECT_FLOAT_EQ(Left(second, 0), 1024 * 0.5f) << "the next block goes on where the last ended";
    auto third = Pull(engine);
    // The third block begins at clip frame 2048: index 451 holds the last frame, 2499, and index
    // 452 is the first one past the end.
    EXPECT_FLOAT_EQ(Left(third, 2499 - 2048), 2499 * 0.5f);
    EXPECT_FLOAT_EQ(Left(third, 2500 - 2048), 0.0f) << "silence after the end";
    EXPECT_EQ(Pull(engine), std::vector<float>(Block * 2, 0.0f));

    source->SetLoop(true);
    source->Play();
    Pull(engine);
    Pull(engine);
    // The clip's frame 0 now follows frame 2499 within the same block, so index 452 is 0 and index
    // 453 is frame 1 at half volume, 0.5.
    auto wrapped = Pull(engine);
    EXPECT_FLOAT_EQ(Left(wrapped, 2500 - 2048), 0.0f);
    EXPECT_FLOAT_EQ(Left(wrapped, 2501 - 2048), 0.5f) << "a looping clip starts over";

    source->Pause();
    EXPECT_EQ(Pull(engine), std::vector<float>(Block * 2, 0.0f));
    source->UnPause();
    // Three looping blocks took 3072 frames, which is 572 into the second round, so the sample is
    // 286. The block pulled during the pause must not count.
    EXPECT_FLOAT_EQ(Left(Pull(engine), 0), (3072 - 2500) * 0.5f) << "a pause resumes where it stopped";
    source->SetMute(true);
    EXPECT_EQ(Pull(engine), std::vector<float>(Block * 2, 0.0f));
    source->SetMute(false);
    source->Stop();
    EXPECT_EQ(Pull(engine), std::vector<float>(Block * 2, 0.0f));
}

TEST_F(AudioEngineTest, ClipsOfOtherRatesChannelsAndPitchesAreMappedToTheOutput) {
    struct Case {
        const char* name;
        int channels;
        int frequency;
        float pitch;
        int frame; // output frame looked at
        float left, right;
    };
    // An output frame maps to the clip position frame * pitch * frequency / Rate. At half the
    // rate, frame 11 falls on 5.5, between two clip frames, and the expected 5.5 is their
    // interpolated value; at pitch 2, frame 10 reads clip frame 20.
    const Case cases[] = {
        {"mono plays on both channels", 1, Rate, 1.0f, 10, 10.0f, 10.0f},
        {"stereo keeps its channels", 2, Rate, 1.0f, 10, 10.0f, 10.1f},
        {"four channels keep the first two", 4, Rate, 1.0f, 10, 10.0f, 10.1f},
        {"half the rate is stretched", 1, Rate / 2, 1.0f, 11, 5.5f, 5.5f},
        {"pitch 2 skips every other frame", 2, Rate, 2.0f, 10, 20.0f, 20.1f},
    };
    // One source serves all cases, so Play has to start each new clip from its beginning.
    for (const auto& c : cases) {
        source->SetPitch(c.pitch);
        source->SetClip(AudioClip::FromSamples("clip", Ramp(4000, c.channels), c.channels, c.frequency));
        source->Play();
        auto block = Pull(engine);
        EXPECT_NEAR(Left(block, c.frame), c.left, 1e-4f) << c.name;
        EXPECT_NEAR(Right(block, c.frame), c.right, 1e-4f) << c.name;
    }
}

TEST_F(AudioEngineTest, AReaderStreamsIntoASourceWithoutAClipAndIsNotCalledOnceItsSourceIsGone) {
    std::atomic<int> calls{0};
    source->SetReader([&calls](std::span<float> block, int channels) {
        EXPECT_EQ(channels, 2);
        for (float& sample : block)
            sample = 1.0f;
        ++calls;
    });
    source->SetVolume(0.25f);
    source->Play();
    EXPECT_TRUE(source->isPlaying()) << "a stream plays until stopped";
    // The reader writes 1.0 and the source's volume is applied afterwards, giving 0.25 in both
    // channels.
    EXPECT_EQ(Pull(engine), std::vector<float>(Block * 2, 0.25f));

    source->Pause();
    Pull(engine);
    EXPECT_EQ(calls.load(), 1) << "a paused stream is not pulled";
    source->UnPause();
    Pull(engine);
    EXPECT_EQ(calls.load(), 2);

    GameObject::Destroy(source->gameObject());
    // A frame runs between Destroy and the next pull; after it the count has to stay at 2.
    driver.Step();
    Pull(engine);
    EXPECT_EQ(calls.load(), 2);
}

TEST_F(AudioEngineTest, TheAudioThreadPullsBlocksAtTheOutputRateOfItsClock) {
    std::atomic<std::int64_t> framesRead{0};
    std::atomic<bool> offMainThread{true};
    // Starts true and is only ever cleared, so a single call on the main thread is enough to fail
    // the test.
    const auto mainThread = std::this_thread::get_id();
    source->SetReader([&](std::span<float> block, int channels) {
        framesRead += static_cast<std::int64_t>(block.size()) / channels;
        if (std::this_thread::get_id() == mainThread)
            offMainThread = false;
    });
    source->Play();

    ManualClock& clock = *driver.runtime().Manual();
    engine.StartNullOutput(clock);
    ASSERT_TRUE(engine.IsOutputRunning());
    // The manual clock moves only when told to, so each Advance is followed by a Wake that lets
    // the output look at the new time.
    clock.Advance(1.0);
    engine.Wake();
    // One second at 48 kHz is 46 whole blocks of 1024 frames; the 47th is not due yet.
    ASSERT_TRUE(engine.WaitForFrames(46 * Block, std::chrono::seconds(10)));
    // 1.5 s are 72,000 frames, or 70.3 blocks, so 70 are due.
    clock.Advance(0.5);
    engine.Wake();
    ASSERT_TRUE(engine.WaitForFrames(70 * Block, std::chrono::seconds(10)));
    // The reader holds references to locals of this test, so the output has to stop before they go
    // out of scope, and before the totals are compared.
    engine.StopOutput();
    EXPECT_FALSE(engine.IsOutputRunning());

    EXPECT_EQ(engine.FramesRendered(), 70u * Block) << "1.5 s at 48 kHz, in whole blocks, and not one more";
    EXPECT_EQ(framesRead.load(), 70 * Block);
    EXPECT_TRUE(offMainThread.load());
}
