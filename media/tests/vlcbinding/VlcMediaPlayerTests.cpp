#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "media/core/NuvokConfig.h"
#include "media/vlcbinding/VlcMediaPlayer.h"
#include "platform/engine/scene/GameObject.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/MediaFiles.h"

using Nuvok::Video::Vlc::VlcMediaPlayer;
using Nuvok::VirtualTour::NuvokConfig;
using Factory = VlcMediaPlayer::LibVLCFactory;

namespace {

// Keeps the configured arguments of the test and gives every test a fresh
// shared instance.
struct ConfiguredArgs {
    explicit ConfiguredArgs(std::optional<std::vector<std::string>> args)
        : saved(NuvokConfig::get().vlcArgs) {
        NuvokConfig::get().vlcArgs = std::move(args);
        Factory::Reset();
    }
    ~ConfiguredArgs() {
        Factory::Reset();
        NuvokConfig::get().vlcArgs = saved;
    }
    std::optional<std::vector<std::string>> saved;
};

TEST(LibVLCFactoryTest, ConcurrentFirstUseCreatesOneInstanceWithTheConfiguredOrDefaultArguments) {
    const std::vector<std::string> configured{"--no-lua", "--network-caching=300", "--quiet"};
    struct Case {
        std::optional<std::vector<std::string>> vlcArgs;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases{{configured, configured}, {std::nullopt, VlcMediaPlayer::DefaultVlcArgs}};
    EXPECT_EQ(VlcMediaPlayer::DefaultVlcArgs,
              (std::vector<std::string>{"--verbose=2", "--codec=mediacodec_ndk,all", "--no-lua",
                                        "--adaptive-logic=predictive", "--network-caching=500"}));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.vlcArgs ? "configured" : "defaults");
        ConfiguredArgs args(c.vlcArgs);
        constexpr int kThreads = 8;
        std::latch start(kThreads);
        std::vector<std::shared_ptr<Vlc::LibVLC>> got(kThreads);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                got[static_cast<std::size_t>(i)] = Factory::Get();
            });
        for (auto& t : threads)
            t.join();
        ASSERT_NE(got[0], nullptr);
        for (const auto& instance : got)
            EXPECT_EQ(instance, got[0]);
        EXPECT_EQ(got[0]->arguments(), c.expected);
        EXPECT_EQ(Factory::Get(), got[0]);
    }
}

// The default arguments, with sound kept off the machine's sound card (the
// clips have none, but a player opens an output all the same). The Android
// decoder they name first is not here, so the library must fall back to its
// others for any picture to arrive.
std::vector<std::string> TestArgs() {
    auto args = VlcMediaPlayer::DefaultVlcArgs;
    args.push_back("--aout=adummy");
    return args;
}

// Real libVLC playing clips the test writes. Its threads deliver, so waits
// poll frames with a generous wall-clock bound.
class VlcMediaPlayerTest : public ::testing::Test {
protected:
    VlcMediaPlayer* AddPlayer(const std::string& name) {
        auto* object = Engine::GameObject::Create(name);
        objects.push_back(object);
        return object->AddComponent<VlcMediaPlayer>();
    }
    void TearDown() override {
        for (auto* object : objects)
            Engine::GameObject::DestroyImmediate(object);
        driver.Step();
    }
    bool Until(const std::function<bool()>& pred) { return driver.PumpUntil(pred, 20.0); }
    std::string Clip(const std::string& name, int frames, std::uint8_t y, std::uint8_t u, std::uint8_t v) {
        return Testing::TemporaryMediaFolder::Location(folder.WriteY4m(name, 64, 32, frames, 25, y, u, v));
    }
    // Lines the library wrote through a player's log handler, not ours.
    std::vector<std::string> LibraryLines() const {
        std::vector<std::string> out;
        for (const auto& line : logs.Lines(Engine::LogLevel::Info))
            if (line.rfind("VlcPlayer.Play", 0) != 0 && line.rfind("VLC texture size", 0) != 0)
                out.push_back(line);
        return out;
    }

    ConfiguredArgs args{TestArgs()};
    Testing::LogCapture logs;
    Testing::FrameDriver driver{1.0 / 60.0};
    Testing::TemporaryMediaFolder folder;
    std::vector<Engine::GameObject*> objects;
};

using Textures = std::vector<std::shared_ptr<Engine::Texture2D>>;

TEST_F(VlcMediaPlayerTest, TwoPlayersShareOneInstanceAndEachPlaysIntoOneTexture) {
    auto* a = AddPlayer("a");
    auto* b = AddPlayer("b");
    ASSERT_NE(a->LibVLC(), nullptr);
    EXPECT_EQ(a->LibVLC(), b->LibVLC());
    EXPECT_EQ(a->LibVLC()->arguments(), TestArgs());

    Textures seenA, seenB;
    auto ca = a->TextureChanged.Subscribe([&](VlcMediaPlayer* sender, auto t) {
        EXPECT_EQ(sender, a);
        seenA.push_back(t);
    });
    auto cb = b->TextureChanged.Subscribe([&](VlcMediaPlayer*, auto t) { seenB.push_back(t); });

    const auto blue = Clip("blue.y4m", 250, 41, 240, 110); // limited-range BT.601 blue
    const auto red = Clip("red.y4m", 250, 81, 90, 240);
    a->Play(blue);
    b->Play(red);
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "VlcPlayer.Play " + blue));
    // The reset before playing raises no texture at once.
    EXPECT_EQ(seenA, Textures{nullptr});
    EXPECT_EQ(a->texture(), nullptr);

    ASSERT_TRUE(Until([&] { return seenA.size() == 2 && seenB.size() == 2; }));
    const auto texture = seenA[1];
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(a->texture(), texture);
    EXPECT_EQ(texture->width(), 64);
    EXPECT_EQ(texture->height(), 32);
    EXPECT_EQ(texture->format(), Engine::TextureFormat::I420); // the decoder's planes, as they are
    EXPECT_EQ(texture->filterMode, Engine::FilterMode::Point);
    EXPECT_EQ(a->videoWidth(), 64);
    EXPECT_EQ(a->videoHeight(), 32);
    int sizeLines = 0;
    for (const auto& line : logs.Lines(Engine::LogLevel::Info))
        sizeLines += line == "VLC texture size 64x32";
    EXPECT_EQ(sizeLines, 2); // one for each player
    const auto pa = texture->GetPixel(10, 10);
    EXPECT_NEAR(pa.b, 255, 12);
    EXPECT_NEAR(pa.r, 0, 12);
    const auto pb = seenB[1]->GetPixel(10, 10);
    EXPECT_NEAR(pb.r, 255, 12);
    EXPECT_NEAR(pb.b, 0, 12);

    // Later pictures are re-pointed into the same texture object.
    const auto updates = texture->updateCount();
    ASSERT_TRUE(Until([&] { return texture->updateCount() > updates + 2; }));
    EXPECT_EQ(seenA.size(), 2u);
    EXPECT_GT(a->Length().count(), 9000);
    EXPECT_GE(a->PlaybackTime().count(), 0);
}

TEST_F(VlcMediaPlayerTest, StopResetsTheTextureRaisesItWithNoneAndStopsTheLibrary) {
    auto* player = AddPlayer("player");
    Textures seen;
    auto c = player->TextureChanged.Subscribe([&](VlcMediaPlayer*, auto t) { seen.push_back(t); });
    std::atomic<int> stopped{0};
    auto cs = player->Stopped.Subscribe([&](Vlc::TextureMediaPlayer* sender, const Vlc::EmptyArgs&) {
        EXPECT_NE(sender, nullptr);
        ++stopped;
    });
    player->Play(Clip("grey.y4m", 250, 128, 128, 128));
    ASSERT_TRUE(Until([&] { return player->texture() != nullptr; }));
    ASSERT_EQ(seen.size(), 2u);

    player->Stop();
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen.back(), nullptr);
    EXPECT_EQ(player->texture(), nullptr);
    EXPECT_EQ(player->videoWidth(), 0);
    EXPECT_EQ(player->videoHeight(), 0);
    EXPECT_FALSE(player->HasMediaPlayer());
    EXPECT_EQ(stopped.load(), 1);
    EXPECT_EQ(player->Length().count(), 0);
    // The routine ended with the player: later frames raise nothing.
    driver.Step(3);
    EXPECT_EQ(seen.size(), 3u);

    // Without a player, Stop, Pause and Play () do nothing and raise nothing.
    player->Stop();
    player->Pause();
    player->Play();
    EXPECT_EQ(seen.size(), 3u);

    // Playing again makes a new player that plays into a new texture.
    player->Play(Clip("grey2.y4m", 50, 128, 128, 128));
    ASSERT_TRUE(Until([&] { return player->texture() != nullptr; }));
    EXPECT_NE(player->texture(), seen[1]);
}

TEST_F(VlcMediaPlayerTest, TheLibraryEventsAreRaisedAgainOnTheLibraryThreads) {
    auto* player = AddPlayer("player");
    const auto mainThread = std::this_thread::get_id();
    std::atomic<std::int64_t> lastTime{-1};
    std::atomic<bool> ended{false}, failed{false}, offMain{true};
    auto c1 = player->TimeChanged.Subscribe([&](Vlc::TextureMediaPlayer*, const Vlc::TimeChangedArgs& e) {
        lastTime = e.Time;
        offMain = offMain && std::this_thread::get_id() != mainThread;
    });
    auto c2 = player->EndReached.Subscribe([&](Vlc::TextureMediaPlayer*, const Vlc::EmptyArgs&) {
        ended = true;
        offMain = offMain && std::this_thread::get_id() != mainThread;
    });
    auto c3 = player->EncounteredError.Subscribe(
        [&](Vlc::TextureMediaPlayer*, const Vlc::EmptyArgs&) { failed = true; });
    player->Play(Clip("short.y4m", 20, 128, 128, 128));
    ASSERT_TRUE(Until([&] { return ended.load(); }));
    EXPECT_GT(lastTime.load(), 0);
    EXPECT_TRUE(offMain.load());
    EXPECT_FALSE(failed.load());

    // A file that is not there: the library's error event.
    player->Play(Testing::TemporaryMediaFolder::Location(folder.path() / "missing.y4m"));
    ASSERT_TRUE(Until([&] { return failed.load(); }));
}

TEST_F(VlcMediaPlayerTest, ABlankUrlOnlyLogs) {
    auto* player = AddPlayer("player");
    int raised = 0;
    auto c = player->TextureChanged.Subscribe([&](VlcMediaPlayer*, auto) { ++raised; });
    for (const std::string url : {"", "   ", "\t\n"}) {
        logs.Clear();
        player->Play(url);
        EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "VlcPlayer.Play ERROR - empty url"))
            << '"' << url << '"';
        EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "VlcPlayer.Play " + url));
    }
    EXPECT_FALSE(player->HasMediaPlayer());
    EXPECT_EQ(raised, 0);
}

TEST_F(VlcMediaPlayerTest, ASignedLinkIsLoggedWithoutItsQuery) {
    auto* player = AddPlayer("player");
    player->Play("https://127.0.0.1:9/clip.m3u8?Signature=secret&Key-Pair-Id=k");
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "VlcPlayer.Play https://127.0.0.1:9/clip.m3u8"));
    EXPECT_FALSE(logs.Contains("secret"));
    player->Stop();
}

TEST_F(VlcMediaPlayerTest, DisablingOnePlayerRemovesTheLogHandlerForAll) {
    auto* a = AddPlayer("a");
    auto* b = AddPlayer("b");
    const auto shared = a->LibVLC();
    EXPECT_TRUE(shared->HasLogHandler());
    b->Play(Clip("grey.y4m", 25, 128, 128, 128));
    // The library's lines arrive as information lines of their format text.
    ASSERT_TRUE(Until([&] { return b->texture() != nullptr && !LibraryLines().empty(); }));
    b->Stop();

    a->SetEnabled(false);
    EXPECT_FALSE(a->HasMediaPlayer());
    EXPECT_FALSE(shared->HasLogHandler());
    // The instance stays in the factory; b keeps using it.
    EXPECT_EQ(Factory::Get(), shared);
    EXPECT_EQ(b->LibVLC(), shared);

    logs.Clear();
    b->Play(Clip("grey2.y4m", 25, 128, 128, 128));
    ASSERT_TRUE(Until([&] { return b->texture() != nullptr; }));
    b->Stop();
    EXPECT_EQ(LibraryLines(), std::vector<std::string>{});

    // Enabling again installs the handler again.
    a->SetEnabled(true);
    EXPECT_TRUE(shared->HasLogHandler());
}

// Volume needs a sound output that keeps it, which the dummy one does not:
// this test plays with exactly the default arguments, so the machine's output
// (a null ALSA device here) serves. The frame loop and the player live on a
// thread of the test's own, joined at the end: gcc 12's leak checker misreads
// the dynamic thread-local blocks that the sound libraries leave on a thread
// that lives until the exit (it crashes at exit), and a joined thread leaves none.
TEST(VlcMediaPlayerVolumeTest, VolumeAndPositionScaleTheLibraryValues) {
    ConfiguredArgs args(std::nullopt);
    Testing::TemporaryMediaFolder folder;
    const auto clip =
        Testing::TemporaryMediaFolder::Location(folder.WriteY4m("grey.y4m", 64, 32, 250, 25, 128, 128, 128));
    std::thread engine([&] {
        Testing::FrameDriver driver{1.0 / 60.0};
        auto* object = Engine::GameObject::Create("player");
        auto* player = object->AddComponent<VlcMediaPlayer>();
        EXPECT_EQ(player->LibVLC()->arguments(), VlcMediaPlayer::DefaultVlcArgs);
        // Without a player: zero readings, and writes go nowhere.
        player->SetVolume(0.7f);
        player->SetPlaybackPosition(0.5f);
        EXPECT_EQ(player->Volume(), 0.0f);
        EXPECT_EQ(player->PlaybackPosition(), 0.0f);
        EXPECT_EQ(player->PlaybackTime().count(), 0);
        EXPECT_EQ(player->Length().count(), 0);

        player->Play(clip);
        // A picture arrives although the first decoder named is not here.
        EXPECT_TRUE(driver.PumpUntil([&] { return player->texture() != nullptr; }, 20.0));
        for (float volume : {0.5f, 0.0f, 1.0f, 0.29f}) {
            player->SetVolume(volume);
            EXPECT_FLOAT_EQ(player->Volume(), volume);
        }
        player->SetPlaybackPosition(0.5f);
        EXPECT_TRUE(driver.PumpUntil([&] { return player->PlaybackPosition() >= 0.5f; }, 20.0));
        EXPECT_GE(player->PlaybackTime().count(), 4900);
        EXPECT_GT(player->Length().count(), 9000);
        Engine::GameObject::DestroyImmediate(object);
        driver.Step();
    });
    engine.join();
}

} // namespace
