/*
 * Runs a playback manager and its player on one game object against a local HTTP server, checking
 * when an address may play, when it is reloaded and when an outdated answer is dropped. Playing an
 * http address first sends a connection check through the HTTP client; the answer arrives during a
 * later driver frame, and the player then opens the address with a request of its own. Engine time
 * moves by driver steps, while the server and the library's threads run on the real clock, so the
 * tests step frames for the first and wait on the server for the second.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "media/VlcPlayer.h"
#include "media/components/VlcPlaybackManager.h"
#include "media/core/Dispatcher.h"
#include "media/core/NuvokConfig.h"
#include "media/gallery/NuvokGallery.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/net/HttpClient.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/MediaHttpServer.h"

using namespace Nuvok::VirtualTour;
using Engine::GameObject;
using State = VlcPlaybackManager::State;

namespace {

// The VLC arguments and the gallery are process-wide, so SetUp keeps the old arguments for
// TearDown to put back and gives each test an empty gallery. The client is declared after the
// server and is therefore destroyed before it.
class VlcPlaybackManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedArgs = NuvokConfig::get().vlcArgs;
        // A dummy audio output and software decoding let the library run on machines without a
        // sound device or hardware decoder.
        NuvokConfig::get().vlcArgs = std::vector<std::string>{"--aout=adummy", "--avcodec-hw=none",
                                                              "--no-video-title-show", "--quiet"};
        NuvokGallery::set(std::make_shared<NuvokGallery>());
        Dispatcher::Initialize();
        driver.Step();
        object = GameObject::Create("playback");
        // The object stays inactive until the manager has its player and client, so activation
        // finds both references set.
        object->SetActive(false);
        player = object->AddComponent<VlcPlayer>();
        manager = object->AddComponent<VlcPlaybackManager>();
        manager->vlcPlayer = player;
        manager->httpClient = &client;
        object->SetActive(true);
        driver.Step();
    }
    void TearDown() override {
        // A test that destroys the object itself must null this pointer, or it would be destroyed
        // twice. The object goes before the client shuts down because the manager holds a pointer
        // to that client.
        if (object)
            GameObject::DestroyImmediate(object);
        driver.Step();
        client.Shutdown();
        NuvokConfig::get().vlcArgs = savedArgs;
        NuvokGallery::set(nullptr);
    }
    bool Check(const std::string& url) {
        auto task = VlcPlaybackManager::CheckConnection(url, client);
        EXPECT_TRUE(driver.PumpUntil([&] { return task.IsCompleted(); }, 20.0));
        // After a timeout the task is unfinished; the short circuit then returns false without
        // asking for its result.
        return task.IsCompleted() && task.Result();
    }
    // Frames until the check's answer is back through the dispatcher.
    bool UntilChecked() {
        // This returns at once when no check is running, so it only means something after a play.
        return driver.PumpUntil([&] { return !manager->isCheckingConnection(); }, 20.0);
    }
    // Counts exact matches, including the two spaces, over the whole test; callers compare with an
    // earlier count or expect a running total.
    std::size_t Reloads() const {
        std::size_t n = 0;
        for (const auto& line : logs.Lines(Engine::LogLevel::Info))
            n += line == "[TAG_VIDEO_PLAYER]  reload";
        return n;
    }

    std::optional<std::vector<std::string>> savedArgs;
    Testing::LogCapture logs;
    Testing::FrameDriver driver{0.1};
    Testing::MediaHttpServer server;
    Net::HttpClient client;
    GameObject* object = nullptr;
    VlcPlayer* player = nullptr;
    VlcPlaybackManager* manager = nullptr;
};

TEST_F(VlcPlaybackManagerTest, TheConnectionCheckProbesOnlyHttpAndWantsASuccessStatus) {
    server.Answer("/ok", 200);
    server.Answer("/last", 298);
    server.Answer("/edge", 299);
    server.Answer("/missing", 404);
    server.Stall("/live.ts");
    // Status 298 passes and 299 does not, so the accepted range ends at 298. Other schemes count
    // as available without a request, while an empty address or a missing host fails.
    struct Case {
        std::string url;
        bool available;
    } cases[] = {
        {"", false},
        {"rtmp://host/live", true},
        {"https://cdn.example/never-asked.m3u8", true},
        {"file:///tmp/clip.mp4", true},
        {server.Url("/ok"), true},
        {server.Url("/last"), true},
        {server.Url("/edge"), false},
        {server.Url("/missing"), false},
        {"HTTP" + server.Url("/ok").substr(4), true},
        // A stream whose body never ends is judged by its status line.
        {server.Url("/live.ts"), true},
        {"http://127.0.0.1:1/closed", false},
        {"http://", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Check(c.url), c.available) << c.url;
    // Only the http addresses were asked.
    EXPECT_EQ(server.TotalRequests(), 6u);
}

// A stream that moved is judged where it ends up: redirects to http or https
// are followed, as far as the client's limit, and the last answer decides.
TEST_F(VlcPlaybackManagerTest, TheConnectionCheckFollowsRedirectsAndJudgesTheFinalAnswer) {
    server.Answer("/ok", 200);
    server.Answer("/edge", 299);
    server.Answer("/missing", 404);
    server.Stall("/live.ts");
    // The targets cover both forms of redirect, a bare path and a full address, and /found needs
    // two hops to reach /ok.
    server.Redirect("/moved", 301, "/ok");
    server.Redirect("/found", 302, server.Url("/moved"));
    server.Redirect("/stream", 302, "/live.ts");
    server.Redirect("/to-missing", 302, "/missing");
    server.Redirect("/to-edge", 301, "/edge");
    server.Redirect("/no-location", 302, "");
    server.Redirect("/loop", 302, "/loop");
    server.Redirect("/to-ftp", 302, "ftp://127.0.0.1:1/clip.ts");
    struct Case {
        const char* path;
        bool available;
    } cases[] = {
        {"/moved", true},    {"/found", true},        {"/stream", true}, {"/to-missing", false},
        {"/to-edge", false}, {"/no-location", false}, {"/loop", false},  {"/to-ftp", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Check(server.Url(c.path)), c.available) << c.path;
    // One request came through /moved and one through /found, which passes /moved on its way.
    EXPECT_EQ(server.Requests("/ok"), 2u);
    // A loop ends at the client's limit.
    EXPECT_GT(server.Requests("/loop"), 1u);
    // Eleven leaves room for the first request and ten followed redirects.
    EXPECT_LE(server.Requests("/loop"), 11u);

    // The manager plays what the check let through.
    manager->play(0, server.Url("/found"), false);
    ASSERT_TRUE(UntilChecked());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_FALSE(logs.Has(Engine::LogLevel::Warning, "Video URL not available"));
}

TEST_F(VlcPlaybackManagerTest, AStreamThatSendsNothingIsReloadedEveryThreeSeconds) {
    server.Stall("/stall.ts");
    const std::string url = server.Url("/stall.ts") + "?Signature=secret";
    manager->play(0, url, false);
    EXPECT_EQ(manager->state(), State::PLAYING);
    // The logged address ends before the query, so a signature in it never reaches the log.
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "[TAG_VIDEO_PLAYER] vlc play: " + server.Url("/stall.ts")));
    EXPECT_FALSE(logs.Contains("secret"));
    ASSERT_TRUE(UntilChecked());
    EXPECT_TRUE(player->isPlaying());
    // The probe, then the library's own request.
    ASSERT_TRUE(server.WaitForRequests("/stall.ts", 2, std::chrono::seconds(20)));

    // Reload times are measured from the manager's own starting point, read after the check has
    // been answered.
    const double start = manager->startBufferingTime();
    std::vector<double> reloadTimes;
    for (int frame = 0; frame < 100; ++frame) { // ten seconds of engine time
        const auto before = Reloads();
        driver.Step();
        if (Reloads() == before)
            continue;
        reloadTimes.push_back(Engine::Time::time() - start);
        // Each reload asks the server again (the library's threads run on the real clock).
        EXPECT_TRUE(server.WaitForRequests("/stall.ts", 2 + reloadTimes.size(), std::chrono::seconds(20)))
            << server.Requests("/stall.ts");
    }
    ASSERT_EQ(reloadTimes.size(), 3u);
    for (std::size_t i = 0; i < reloadTimes.size(); ++i) {
        // A reload comes on the first frame past the three seconds, up to one 0.1 second step
        // late, and the delays add up because the next wait starts from the reload. The second
        // must fall between 6 and 6.22 seconds, the third between 9 and 9.33.
        EXPECT_GT(reloadTimes[i], 3.0 * static_cast<double>(i + 1)) << i;
        EXPECT_LT(reloadTimes[i], 3.0 * static_cast<double>(i + 1) + 0.11 * static_cast<double>(i + 1)) << i;
    }
    EXPECT_TRUE(player->isPlaying());

    // Buffering progress ends the watchdog; a new play starts it again from nothing.
    player->onBufferingPerc.Invoke(40.0f);
    EXPECT_EQ(manager->BufferingPerc(), 40.0f);
    // Four seconds would be enough for another reload if the watchdog were still running.
    driver.StepSeconds(4.0);
    EXPECT_EQ(Reloads(), 3u);
    manager->stop();
    EXPECT_FALSE(player->isPlaying());
    // Earlier requests stay in the server's count, so the new play is measured from here: probe,
    // opening, then one reload.
    const auto asked = server.Requests("/stall.ts");
    manager->play(0, url, false);
    EXPECT_EQ(manager->BufferingPerc(), 0.0f);
    ASSERT_TRUE(UntilChecked());
    ASSERT_TRUE(server.WaitForRequests("/stall.ts", asked + 2, std::chrono::seconds(20)));
    driver.StepSeconds(3.2);
    EXPECT_EQ(Reloads(), 4u);
    EXPECT_TRUE(server.WaitForRequests("/stall.ts", asked + 3, std::chrono::seconds(20)));
}

TEST_F(VlcPlaybackManagerTest, ACheckAnsweredAfterAStopOrANewerPlayIsDropped) {
    server.Answer("/first.ts", 200);
    server.Answer("/missing.ts", 404);
    auto& options = NuvokGallery::get()->videos;
    auto video = std::make_shared<Video>();
    video->downloadUrl = server.Url("/first.ts");
    video->vlcOptions = std::vector<std::string>{":network-caching=100"};
    options.push_back(video);

    // A stop before the answer: nothing plays.
    manager->play(0, server.Url("/first.ts"), false);
    manager->stop();
    EXPECT_EQ(manager->state(), State::STOPPED);
    // Dropped answers are counted as well, which lets the test wait for an answer that has no
    // other effect.
    ASSERT_TRUE(driver.PumpUntil([&] { return manager->CheckAnswers() == 1; }, 20.0));
    EXPECT_FALSE(player->isPlaying());
    EXPECT_FALSE(player->HasInstance());

    // A pause too.
    manager->play(0, server.Url("/first.ts"), false);
    manager->pause();
    ASSERT_TRUE(driver.PumpUntil([&] { return manager->CheckAnswers() == 2; }, 20.0));
    EXPECT_FALSE(player->isPlaying());

    // Of two plays only the newer one's answer counts: the missing address warns.
    manager->play(0, server.Url("/first.ts"), false);
    manager->play(0, server.Url("/missing.ts"), false);
    // Two earlier answers plus these two make four. Had the older play's answer counted, /first.ts
    // would be playing.
    ASSERT_TRUE(driver.PumpUntil([&] { return manager->CheckAnswers() == 4; }, 20.0));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Warning, "Video URL not available"));
    EXPECT_EQ(logs.Lines(Engine::LogLevel::Warning).size(), 1u);
    EXPECT_FALSE(player->isPlaying());

    // An answered check plays the address with the gallery's options for it.
    manager->play(0, server.Url("/first.ts"), false);
    ASSERT_TRUE(UntilChecked());
    EXPECT_TRUE(player->isPlaying());
    EXPECT_EQ(player->movieUrl, server.Url("/first.ts"));
    EXPECT_EQ(player->mediaOptions(),
              (std::vector<std::string>{":network-caching=100", ":codec=mediacodec_ndk,mediacodec_jni,all"}))
        << "the entry's own options, not the defaults";

    // A manager destroyed while its check runs is not called back.
    manager->stop();
    manager->play(0, server.Url("/first.ts"), false);
    GameObject::DestroyImmediate(object);
    object = nullptr;
    ASSERT_TRUE(server.WaitForRequests("/first.ts", 5, std::chrono::seconds(20)));
    // The predicate never holds, so frames run until the limit and a late answer has time to
    // arrive.
    driver.PumpUntil([] { return false; }, 0.5);
}

TEST_F(VlcPlaybackManagerTest, PlayerEventsAreLoggedAndPassedOn) {
    EXPECT_EQ(VlcPlaybackManager::Instance(), manager);
    int moved = 0;
    auto c = VlcPlaybackManager::playPositionChanged().Subscribe([&] { ++moved; });
    player->onPlaybackTimeChanged.Invoke(std::chrono::milliseconds(10));
    player->onVlcError.Invoke();
    player->onMediaPlayerError.Invoke();
    player->onEndReached.Invoke();
    player->onStopped.Invoke(true);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(logs.Lines(Engine::LogLevel::Error),
              (std::vector<std::string>{"[TAG_VIDEO_PLAYER] Video playback error",
                                        "[TAG_VIDEO_PLAYER] Video playback error"}));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "End reached"));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "Stopped"));
    // Once disabled, the manager no longer reacts to its player: the buffering value stays at 0
    // and the end is not logged a second time.
    manager->SetEnabled(false);
    player->onEndReached.Invoke();
    player->onBufferingPerc.Invoke(5.0f);
    EXPECT_EQ(manager->BufferingPerc(), 0.0f);
    std::size_t ends = 0;
    for (const auto& line : logs.Lines(Engine::LogLevel::Info))
        ends += line == "End reached";
    EXPECT_EQ(ends, 1u);
}

} // namespace
