// The video player service in the application as the program registers it:
// the conference audio manager of a Pico headset finds it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ApplicationParts.h"
#include "GuestFixture.h"
#include "live/voice/PicoWebRTCAudioManager.h"
#include "media/interfaces/IVideoPlayerService.h"
#include "media/videoplayer/DefaultVideoPlayerProvider.h"
#include "media/videoplayer/SyncedPlaybackProvider.h"
#include "platform/device/Headset.h"
#include "platform/device/Services.h"
#include "platform/framework/ServiceRegistry.h"
#include "testing/LogCapture.h"

namespace {

// The headset lives in static services, outside the application, so a swap made by a test would
// reach later tests in the same process. The fixture keeps the headset it found and puts it back
// once the application has ended.
class GuestVideoPlayback : public E2e::GuestFixture {
protected:
    GuestVideoPlayback() : GuestFixture("e2e0device0000000000000000000004") {}

    void SetUp() override {
        E2e::RegisterLiveParts();
        MakeFolder("corvane-e2e-video-");
        StartDatabase({"48291"});
        WriteSettings();
    }
    void AfterApplicationEnded() override { Device::Services::SetHeadset(previousHeadset); }

    // This initialiser runs while the fixture is built, before SetUp and the test body, so it
    // holds the headset from before the swap.
    std::shared_ptr<Device::IHeadset> previousHeadset = Device::Services::Headset();
};

} // namespace

TEST_F(GuestVideoPlayback, OnAPicoHeadsetTheAudioManagerFindsTheVideoPlayerService) {
    // The swap has to come before StartApplication, so that the parts see a PicoNeo3 from their
    // first moment.
    Device::Services::SetHeadset(std::make_shared<Device::FakeHeadset>(Device::HeadsetType::PicoNeo3));
    // Capturing starts before the application does; the two checks for absent lines at the end
    // therefore cover its start as well.
    Testing::LogCapture logs;
    StartApplication();
    ASSERT_TRUE(RunUntil([&] { return logs.Contains("UIMySessions | card 0:"); }, 30)) << logs.Joined();

    auto* registry = app->Registry();
    auto* service = registry->TryGetService<Corvane::VideoPlayer::IVideoPlayerService>();
    ASSERT_NE(service, nullptr);
    EXPECT_NE(registry->TryGetDataProvider<Corvane::WebRTC::PicoWebRTCAudioManager>(), nullptr);
    auto* player = registry->TryGetDataProvider<Corvane::VideoPlayer::DefaultVideoPlayerProvider>();
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->MediaPlayer(), nullptr) << "the player's object is made from the template";
    auto* synced = registry->TryGetDataProvider<Corvane::VideoPlayer::SyncedPlaybackProvider>();
    // Pointers are compared: the service must hand out the very provider that the registry holds,
    // not a second one.
    EXPECT_EQ(service->SyncedPlayback(), synced);
    EXPECT_FALSE(logs.Contains("Unable to find the IVideoPlayerService service.")) << logs.Joined();
    EXPECT_FALSE(logs.Contains("SyncedPlaybackProvider requires the IPresentingService to be active."));
}
