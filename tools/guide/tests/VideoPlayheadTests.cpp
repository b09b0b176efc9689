#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "tools/guide/VideoPlayhead.h"

using Guide::PropertyWrite;
using Guide::VideoPlayhead;
using namespace std::chrono_literals;

namespace {

class VideoPlayheadTest : public ::testing::Test {
protected:
    std::vector<PropertyWrite> Run(const std::string& line) {
        std::string error;
        auto writes = playhead.Command(line, now, error);
        lastError = error;
        return writes ? *writes : std::vector<PropertyWrite>{{"not a command", false, false}};
    }

    VideoPlayhead playhead;
    VideoPlayhead::Clock::time_point now{};
    std::string lastError;
};

TEST_F(VideoPlayheadTest, CommandsWriteWhatAPresentingGuestWrites) {
    const std::string command = "sessionAssetVideoMasterSyncCommand";
    const std::vector<std::pair<std::string, std::vector<PropertyWrite>>> cases = {
        {"play", {{command, std::string("Play"), false}, {"assetPaused", false, true}}},
        {"pause", {{command, std::string("Pause"), false}, {"assetPaused", true, true}}},
        {"forward", {{command, std::string("FastForward"), false}, {"assetPaused", false, true}}},
        {"rewind", {{command, std::string("Rewind"), false}, {"assetPaused", false, true}}},
        {"seek 12.5", {{"playbackTimestamp", 12.5f, false}}},
        {"seek 0", {{"playbackTimestamp", 0.0f, false}}},
    };
    playhead.Start(now);
    for (const auto& [line, expected] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(Run(line), expected);
        EXPECT_EQ(lastError, "");
    }
}

TEST_F(VideoPlayheadTest, BadOrEarlyCommandsWriteNothingAndSaySo) {
    EXPECT_TRUE(Run("play").empty());
    EXPECT_EQ(lastError, "play: no video is presented (present one first)");
    playhead.Start(now);
    for (const std::string line : {"seek", "seek -3", "seek ten", "seek 4 5", "seek nan"}) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(Run(line).empty());
        EXPECT_EQ(lastError, "seek needs a time in seconds, 0 or more: seek 12.5");
    }
    EXPECT_EQ(Run("disconnect"), (std::vector<PropertyWrite>{{"not a command", false, false}}))
        << "other lines are left to the other commands";
}

TEST_F(VideoPlayheadTest, WhilePlayingTheTimeIsWrittenAboutOnceASecond) {
    playhead.Start(now);
    now += 500ms;
    EXPECT_FALSE(playhead.Tick(now));
    now += 510ms;
    ASSERT_TRUE(playhead.Tick(now));
    EXPECT_NEAR(*playhead.Tick(now + 1100ms), 2.11, 1e-3);
    now += 1100ms;
    Run("pause");
    now += 5s;
    EXPECT_FALSE(playhead.Tick(now)) << "a paused playhead writes nothing";
    EXPECT_NEAR(playhead.PositionSeconds(now), 2.11, 1e-3);
    Run("forward");
    now += 2s;
    EXPECT_NEAR(*playhead.Tick(now), 6.11, 1e-3) << "twice as fast";
    Run("seek 30");
    Run("play");
    now += 1500ms;
    EXPECT_NEAR(*playhead.Tick(now), 31.5, 1e-3);
    Run("rewind");
    EXPECT_NEAR(playhead.PositionSeconds(now), 0.0, 1e-9);
    EXPECT_TRUE(playhead.IsPlaying());
    playhead.Stop();
    now += 3s;
    EXPECT_FALSE(playhead.Tick(now));
}

} // namespace
