/*
 * Checks the audio side of a session: the device volume, the media configuration, the volume at
 * which a participant is heard, the microphone and the mute state of others. The first groups run
 * on fake devices, with DeviceScope installing a fake and putting the global services and locators
 * back afterwards. The microphone and remote mute tests use the real room, where scripted peers
 * write properties, raise events and make calls. RecordingConference and RecordingDialog keep what
 * the tested parts asked for in the order of the calls, so a superfluous call fails a test just as
 * a missing one does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "LiveFixture.h"
#include "app/core/InstanceLocator.h"
#include "live/interfaces/IConferenceAudio.h"
#include "live/interfaces/IMicrophoneControls.h"
#include "live/interfaces/INuvokAvatar.h"
#include "live/interfaces/ISessionDialog.h"
#include "live/photon/INuvokAvatarLocator.h"
#include "live/voice/AndroidNativeVolumeService.h"
#include "live/voice/BaseWebRTCAudioManager.h"
#include "live/voice/ChatVolumeController.h"
#include "live/voice/HUDMicrophoneControls.h"
#include "live/voice/MediaConfigProvider.h"
#include "live/voice/MuteIcon.h"
#include "live/voice/MuteUserController.h"
#include "live/voice/OVRMountedUnMountedWebRTCVolume.h"
#include "live/voice/PicoWebRTCAudioManager.h"
#include "live/voice/WebRTCService.h"
#include "live/webrtc/WebRTCGuestVisitorList.h"
#include "platform/device/Services.h"

using Corvane::Sessions::InstanceLocator;
using Corvane::WebRTC::AndroidNativeVolumeService;
using Corvane::WebRTC::ChatVolumeController;
using Corvane::WebRTC::HUDMicrophoneControls;
using Corvane::WebRTC::IConferenceAudio;
using Corvane::WebRTC::OVRMountedUnMountedWebRTCVolume;
using LiveTesting::Journal;
using Room::RoomValue;
using Room::RoomValueMap;

namespace {

// What the session's audio parts ask of the conference, in order.
struct RecordingConference final : IConferenceAudio {
    // Both calls are recorded without being acted on, repeated values included.
    void SetCallVolume(float volume) override { volumes.push_back(volume); }
    void toggleMute(bool muted) override { mutes.push_back(muted); }
    std::vector<float> volumes;
    std::vector<bool> mutes;
};

struct RecordingDialog final : Corvane::Sessions::ISessionDialog {
    void ShowConfirm(std::string_view title, std::string_view message, std::string_view confirm) override {
        // One line per dialog, so a test can compare title, message and button in a single string.
        shown.push_back(fmt::format("{0} | {1} | {2}", title, message, confirm));
    }
    std::vector<std::string> shown;
};

// Device services and locators back to their defaults after each test.
class DeviceScope {
public:
    // The fake is installed before the volume service is reset, because that service looks its
    // device up once and keeps the result. A null volume stands for a device without an audio
    // manager.
    explicit DeviceScope(std::shared_ptr<Device::IMediaVolume> volume) {
        Device::Services::SetMediaVolume(std::move(volume));
        AndroidNativeVolumeService::ResetForTests();
    }
    // Runs on every way out of a test, early returns from a failed assertion included, so global
    // state does not leak into the next one.
    ~DeviceScope() {
        Device::Services::ResetForTests();
        AndroidNativeVolumeService::ResetForTests();
        InstanceLocator<IConferenceAudio>::Reset();
        InstanceLocator<Corvane::Sessions::ISessionDialog>::Reset();
        InstanceLocator<Corvane::WebRTC::IMicrophoneControls>::Reset();
        ChatVolumeController::ResetForTests();
        HUDMicrophoneControls::ResetForTests();
    }
};

// ---- device volume ----

TEST(AndroidNativeVolumeServiceTest, SetsTheTruncatedStepOfTheFractionWithTheVolumeUi) {
    // The first number is the highest step and the second the current one.
    auto volume = std::make_shared<Device::FakeMediaVolume>(15, 15);
    DeviceScope scope(volume);
    struct Case {
        float fraction;
        int step;
    };
    // The step is the fraction times 15 with the rest cut off: 0.5 gives 7.5 and so 7, 0.99 gives
    // 14.85 and so 14, and 0.067 gives 1.005 and so 1. Fractions outside 0 to 1 are clamped, and a
    // value that is not a number counts as 0.
    const std::vector<Case> cases = {{1.0f, 15},  {0.5f, 7},  {0.0f, 0},
                                     {1.7f, 15},  {-0.3f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0},
                                     {0.99f, 14}, {0.067f, 1}};
    for (const auto& c : cases) {
        AndroidNativeVolumeService::SetSystemVolume(c.fraction);
        // The 1 beside the step is the flag that asks for the volume UI; it is expected for steps
        // that change nothing as well.
        EXPECT_EQ(volume->VolumeCalls().back(), std::make_pair(c.step, 1)) << c.fraction;
        EXPECT_EQ(volume->GetVolume(), c.step) << c.fraction;
    }
    // Set on the device itself, past the service, to show that reading goes to the device and does
    // not repeat the last fraction written.
    volume->SetVolume(7);
    EXPECT_FLOAT_EQ(AndroidNativeVolumeService::GetSystemVolume(), 7.0f / 15.0f);
    EXPECT_EQ(AndroidNativeVolumeService::GetDeviceMaxVolume(), 15);
}

// With a highest step of 0 a plain division would be 0 by 0, which in floating point gives not a
// number and would spread into each volume multiplied by it.
TEST(AndroidNativeVolumeServiceTest, ADeviceWithoutStepsReadsAsSilentNotAsADivisionByZero) {
    auto volume = std::make_shared<Device::FakeMediaVolume>(0, 0);
    DeviceScope scope(volume);
    const float read = AndroidNativeVolumeService::GetSystemVolume();
    EXPECT_FALSE(std::isnan(read));
    EXPECT_EQ(read, 0.0f);
}

TEST(AndroidNativeVolumeServiceTest, WithoutAnAudioManagerTheVolumeReadsOneAndCannotBeSet) {
    Testing::LogCapture logs;
    DeviceScope scope(nullptr);
    // Reading gives 1, which leaves a chat volume unchanged when it is multiplied by it.
    EXPECT_EQ(AndroidNativeVolumeService::GetSystemVolume(), 1.0f);
    // Must neither crash nor log again. Together with the calls around it, this makes three uses
    // of the service for a single error line.
    AndroidNativeVolumeService::SetSystemVolume(0.2f);
    EXPECT_EQ(AndroidNativeVolumeService::GetDeviceMaxVolume(), 0);
    // Looked up once, and the failure said once.
    EXPECT_EQ(logs.Lines(Engine::LogLevel::Error),
              std::vector<std::string>{"[AndroidNativeVolumeService] Could not read Audio Manager"});
}

// ---- media configuration and audio managers ----

TEST(MediaConfigProviderTest, SpectatorsSendNeitherSoundNorPictureAndEverySwitchIsExplicit) {
    // A global flag, so it is switched back at the end of the test.
    Engine::Application::SetPlaying(true);
    struct Case {
        const char* name;
        bool spectator;
        Corvane::WebRTC::MediaConfigProviderProfile profile;
        bool audio, video;
    };
    // Turns video and data channels on and echo cancellation off, so the checks below cover
    // switches in both positions.
    Corvane::WebRTC::MediaConfigProviderProfile everything;
    everything.Video = true;
    everything.UseDataChannels = true;
    everything.EchoCancellation = false;
    // The spectator rows repeat the two guest rows. The last one shows that being a spectator wins
    // over a profile that asks for video.
    const std::vector<Case> cases = {
        {"guest with the defaults", false, {}, true, false},
        {"guest with video", false, everything, true, true},
        {"spectator with the defaults", true, {}, false, false},
        {"spectator with video in the profile", true, everything, false, false},
    };
    // A new registry per case, since the profile is handed over when the provider is registered.
    for (const auto& c : cases) {
        Framework::ServiceRegistry registry;
        auto* sessions = registry.RegisterService<LiveTesting::FakeSessionService>();
        auto* service = registry.RegisterService<Corvane::WebRTC::WebRTCService>();
        auto* provider =
            registry.RegisterDataProvider<Corvane::WebRTC::MediaConfigProvider>(service, c.profile);
        registry.Start();
        // Set after the services have started, so the provider has to ask for the spectator state
        // when the configuration is requested and cannot rely on what it saw at the start.
        sessions->spectator = c.spectator;
        // Looked up by its interface, the way other code would reach it, and expected to be the
        // object registered above.
        auto* found = registry.GetDataProvider<Corvane::WebRTC::IMediaConfigProvider>();
        ASSERT_EQ(found, provider) << c.name;
        const auto config = found->GetMediaConfig();
        EXPECT_EQ(config.Audio, c.audio) << c.name;
        EXPECT_EQ(config.Video, c.video) << c.name;
        EXPECT_TRUE(config.VideoDeviceName.empty()) << c.name;
        EXPECT_EQ(config.Format, Call::FramePixelFormat::I420p) << c.name;
        EXPECT_EQ(config.ParallelProcessing, c.profile.ParallelProcessing) << c.name;
        EXPECT_EQ(config.UseDataChannels, c.profile.UseDataChannels) << c.name;
        // The optional must hold a value. An empty one does not equal false, so a switch left
        // unset would fail here even when the profile turns it off.
        EXPECT_EQ(config.EchoCancellation, std::optional<bool>(c.profile.EchoCancellation)) << c.name;
        EXPECT_EQ(config.NoiseSuppression, std::optional<bool>(c.profile.NoiseSuppression)) << c.name;
        registry.Teardown();
    }
    Engine::Application::SetPlaying(false);
}

// Covers two managers: the Quest one leaves the conference volume unset, while the Pico one writes
// it after a video pauses or stops but not when it starts.
TEST(WebRTCAudioManagerTest, InCallModeAndThePicoVolumeStepAfterVideos) {
    Testing::LogCapture logs;
    auto volume = std::make_shared<Device::FakeMediaVolume>();
    DeviceScope scope(volume);

    Corvane::WebRTC::OculusWebRTCAudioManager quest;
    quest.SetInCallAudioMode();
    EXPECT_EQ(volume->GetAudioMode(), Device::AudioMode::InCall);
    quest.RestorePlatformAudioDefaults();
    EXPECT_FALSE(quest.ConferenceVolume());

    Corvane::WebRTC::PicoWebRTCAudioManager pico;
    pico.Playing(nullptr);
    EXPECT_FALSE(pico.ConferenceVolume());
    // A value other than 10 goes in first, so the 10 that follows must come from the pause. The
    // same is done again for the stop.
    pico.SetConferenceVolume(3);
    pico.Paused(nullptr);
    EXPECT_EQ(pico.ConferenceVolume(), std::optional<int>(10));
    pico.SetConferenceVolume(3);
    pico.Stopped(nullptr);
    EXPECT_EQ(pico.ConferenceVolume(), std::optional<int>(10));

    // The earlier part left the device in call mode. Without this line the failed attempt below
    // could not be told from a successful one.
    volume->SetAudioMode(Device::AudioMode::Normal);
    volume->SetFailAudioMode(true);
    pico.SetInCallAudioMode();
    EXPECT_EQ(volume->GetAudioMode(), Device::AudioMode::Normal);
    const auto errors = logs.Lines(Engine::LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), "Unexpected error on attempt to set in call audio mode.");
    // The failure is logged once as an exception and does not leave the call, or the test would
    // have ended there.
    EXPECT_EQ(logs.Lines(Engine::LogLevel::Exception).size(), 1u);
}

// ---- the volume a participant is heard at ----

class ParticipantVolumeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Engine::Debug::SetDefaultSinkEnabled(false);
        // The finder points at the fixture's own recorder; the DeviceScope member clears it when
        // the fixture is destroyed.
        InstanceLocator<IConferenceAudio>::SetFinder([this] { return &conference; });
        auto* object = Engine::GameObject::Create("Audio");
        controller = object->AddComponent<ChatVolumeController>();
        headset = object->AddComponent<OVRMountedUnMountedWebRTCVolume>();
        // One frame lets both components start. What they write to the conference while starting
        // is then thrown away, so the tests count from zero.
        driver.Step();
        conference.volumes.clear();
    }
    void TearDown() override {
        // Both components sit on the same object, so destroying it once is enough.
        if (controller)
            Engine::GameObject::DestroyImmediate(controller->gameObject());
    }
    // Returns -1 when nothing was recorded, which no expected volume equals, so a missing call
    // fails the comparison.
    float Last() const { return conference.volumes.empty() ? -1.0f : conference.volumes.back(); }

    std::shared_ptr<Device::FakeMediaVolume> volume = std::make_shared<Device::FakeMediaVolume>(15, 7);
    // Built from the volume above it, so the order of these members matters. On destruction it
    // runs after TearDown has removed the components.
    DeviceScope scope{volume};
    Testing::FrameDriver driver{0.1};
    RecordingConference conference;
    ChatVolumeController* controller = nullptr;
    OVRMountedUnMountedWebRTCVolume* headset = nullptr;
};

// The volume sent is the device fraction times the chat volume: 7/15 times 0.5 is about 0.233, and
// with the device at 15 it is 0.5.
TEST_F(ParticipantVolumeTest, ThePeriodicUpdateScalesTheChatVolumeByTheDeviceVolumeOnceASecond) {
    EXPECT_EQ(controller->ChatVolume(), 0.5f);
    // With the frame from SetUp this is about 0.75 seconds, too early for an update. The 0.3 that
    // follow pass the one-second mark, so exactly one volume is recorded.
    driver.StepSeconds(0.65);
    EXPECT_TRUE(conference.volumes.empty());
    driver.StepSeconds(0.3);
    ASSERT_EQ(conference.volumes.size(), 1u);
    EXPECT_NEAR(Last(), 7.0f / 15.0f * 0.5f, 1e-5);
    volume->SetVolume(15);
    driver.StepSeconds(1.0);
    EXPECT_EQ(conference.volumes.size(), 2u);
    EXPECT_NEAR(Last(), 0.5f, 1e-5);
}

// Voices need both the focus and the headset on. The steps build on each other; the third gives
// the focus back while the headset is still off, and the volume must stay at 0 until the headset
// is put on.
TEST_F(ParticipantVolumeTest, NoWriterBringsBackVoicesWhileUnfocusedOrUnmounted) {
    struct Step {
        const char* name;
        std::function<void()> act;
        float heard; // right after the act, and still after two periodic updates
    };
    const float full = 7.0f / 15.0f * 0.5f;
    const std::vector<Step> steps = {
        {"focus lost", [&] { driver.runtime().SetApplicationFocused(false); }, 0.0f},
        {"headset off while unfocused", [&] { headset->HandleHMDUnmounted(); }, 0.0f},
        {"focus back with the headset off", [&] { driver.runtime().SetApplicationFocused(true); }, 0.0f},
        {"new connection while off", [&] { headset->OnNewConnection(); }, 0.0f},
        {"headset on", [&] { headset->HandleHMDMounted(); }, full},
        {"headset off", [&] { headset->HandleHMDUnmounted(); }, 0.0f},
        {"headset on again", [&] { headset->HandleHMDMounted(); }, full},
    };
    for (const auto& step : steps) {
        // Cleared first so that the value checked next was written by this act and not by the step
        // before.
        conference.volumes.clear();
        step.act();
        ASSERT_FALSE(conference.volumes.empty()) << step.name;
        EXPECT_NEAR(Last(), step.heard, 1e-5) << step.name;
        // Long enough for two periodic updates, the writer most likely to undo a mute. The loop
        // checks each recorded value, so a short burst of sound is caught even if the last value
        // is right.
        driver.StepSeconds(2.05);
        for (float v : conference.volumes)
            EXPECT_NEAR(v, step.heard, 1e-5) << step.name;
    }
}

// ---- the microphone, against the real room and a scripted guide ----

class MicrophoneTest : public LiveTesting::LiveFixture {
protected:
    void SetUp() override {
        LiveFixture::SetUp();
        InstanceLocator<IConferenceAudio>::SetFinder([this] { return &conference; });
        InstanceLocator<Corvane::Sessions::ISessionDialog>::SetFinder([this] { return &dialog; });
        // Asks for the instance at lookup time, so it can be installed before the component
        // exists, which is added just below.
        InstanceLocator<Corvane::WebRTC::IMicrophoneControls>::SetFinder(
            []() -> Corvane::WebRTC::IMicrophoneControls* { return HUDMicrophoneControls::Instance(); });
        BuildScene();
        controls = managerObject->AddComponent<HUDMicrophoneControls>();
    }
    void TearDown() override {
        // The finders that capture this fixture go first, before the base starts taking things
        // down.
        InstanceLocator<IConferenceAudio>::Reset();
        InstanceLocator<Corvane::Sessions::ISessionDialog>::Reset();
        InstanceLocator<Corvane::WebRTC::IMicrophoneControls>::Reset();
        LiveFixture::TearDown();
        // Comes after the base has removed the scene, so no live component is left when its static
        // state is cleared.
        HUDMicrophoneControls::ResetForTests();
    }

    // The mute states the guide received in sync events 0 from the guest, in order.
    static std::vector<std::string> MuteEvents(const Testing::RoomPeer& guide) {
        std::vector<std::string> out;
        for (const auto& e : guide.events) {
            // The state lies two maps deep, under data and then isMuted. Each lookup passes null
            // on when something is missing, so an event of another shape is skipped instead of
            // failing.
            const auto* payload = e.payload.Get<RoomValueMap>();
            const auto* data = payload ? Room::Find(*payload, "data") : nullptr;
            const auto* map = data ? data->Get<RoomValueMap>() : nullptr;
            const auto* muted = map ? Room::Find(*map, "isMuted") : nullptr;
            // The avatarURL entry marks a full sync event of the kind the guest sends; an event
            // carrying nothing but isMuted is left out.
            if (e.code == 0 && muted && map->count("avatarURL"))
                out.push_back(muted->ToText());
        }
        return out;
    }
    // Waits up to five seconds for the expected number and then returns whatever has arrived, so a
    // failed comparison shows the real list.
    std::vector<std::string> MuteEventsAtGuide(Testing::RoomPeer& guide, std::size_t expected) {
        guide.PumpUntil([&] { return MuteEvents(guide).size() >= expected; },
                        std::chrono::milliseconds(5000));
        return MuteEvents(guide);
    }

    RecordingConference conference;
    RecordingDialog dialog;
    HUDMicrophoneControls* controls = nullptr;
};

// The lock and the mute are separate: muteAll sets both, but taking it back lifts just the lock.
// The guest has to unmute on their own.
TEST_F(MicrophoneTest, MuteAllMutesAndLocksUntilTheGuideLiftsIt) {
    auto& guide = JoinWithGuide();
    // Drops what arrived during the join, so the events counted at the end belong to this test.
    guide.events.clear();

    GuideWrites(guide, {{"muteAll", RoomValue(true)}});
    EXPECT_TRUE(controls->IsMuted());
    EXPECT_EQ(conference.mutes, std::vector<bool>{true});

    // Refused while the lock holds. The guest sees the dialog, and the conference gets no second
    // call.
    controls->SetIsMuted(false);
    EXPECT_TRUE(controls->IsMuted());
    EXPECT_EQ(dialog.shown, std::vector<std::string>{
                                "Dialog.Title.MutedByHost | Dialog.Message.MutedByHost | Button.Okay"});
    EXPECT_EQ(conference.mutes, std::vector<bool>{true});

    GuideWrites(guide, {{"muteAll", RoomValue(false)}});
    EXPECT_TRUE(controls->IsMuted());
    controls->SetIsMuted(false);
    EXPECT_FALSE(controls->IsMuted());
    EXPECT_EQ(conference.mutes, (std::vector<bool>{true, false}));
    EXPECT_EQ(dialog.shown.size(), 1u);
    // One event comes from the guide's mute and one from the guest's own unmute; the refused
    // attempt sent none.
    EXPECT_EQ(MuteEventsAtGuide(guide, 2), (std::vector<std::string>{"True", "False"}));
}

// The events arrive in order, so a second event for the repeated mute would take the second place
// and the list would read True, True instead of True, False.
TEST_F(MicrophoneTest, ASecondMuteChangesNothingAndSendsNoEvent) {
    auto& guide = JoinWithGuide();
    guide.events.clear();
    controls->SetIsMuted(true);
    controls->SetIsMuted(true);
    controls->SetIsMuted(false);
    EXPECT_EQ(conference.mutes, (std::vector<bool>{true, false}));
    EXPECT_EQ(MuteEventsAtGuide(guide, 2), (std::vector<std::string>{"True", "False"}));
    EXPECT_TRUE(dialog.shown.empty());
}

} // namespace

// ---- remote mute states and the voice list, against the real room ----

namespace mute {

using Corvane::WebRTC::MuteIcon;
using Corvane::WebRTC::MuteUserController;
using Corvane::WebRTC::WebRTCGuestVisitorList;

// Plain storage behind the avatar interface. The setters keep the value and trigger nothing, and
// the icon is a pointer to an object that the test owns.
struct FakeAvatar final : Corvane::Avatars::INuvokAvatar {
    Corvane::Core::Guests::GuestType Type() const override { return type; }
    void SetType(Corvane::Core::Guests::GuestType value) override { type = value; }
    std::shared_ptr<Corvane::WebRTC::WebRTCClient> WebRTC_Client() const override { return client; }
    void SetWebRTC_Client(std::shared_ptr<Corvane::WebRTC::WebRTCClient> value) override { client = value; }
    std::string AvatarUrl() const override { return url; }
    void SetAvatarUrl(std::string value) override { url = std::move(value); }
    void ReloadAvatar() override {}
    void UpdateAvatarUserName() override {}
    Corvane::WebRTC::IMuteIcon* MuteIcon() const override { return icon; }
    Corvane::WebRTC::IWebRTCClientView* WebRTCClientView() const override { return nullptr; }

    Corvane::Core::Guests::GuestType type = Corvane::Core::Guests::GuestType::Unknown;
    std::shared_ptr<Corvane::WebRTC::WebRTCClient> client;
    std::string url;
    Corvane::WebRTC::IMuteIcon* icon = nullptr;
};

// Avatars the test hands out by actor number; the rest of the locator does nothing.
struct FakeAvatars final : Corvane::Photon::INuvokAvatarLocator {
    void DestroyAll() override {}
    void GetOrCreate(std::int32_t) override {}
    void DestroyAvatarIfExists(std::int32_t) override {}
    std::optional<Corvane::Photon::LocalAvatarInfo> LocalAvatar(std::int32_t) override {
        return std::nullopt;
    }
    void OnAvatarUpdated(std::int32_t, std::int32_t, const std::string&, const std::string&) override {}
    void SetClientPlatform(std::int32_t, std::int32_t) override {}
    Corvane::Avatars::INuvokAvatar* TryGet(std::int32_t actor) override {
        // Searches without inserting, so asking for an unknown actor gives null and does not
        // create an avatar as a side effect. The test for a member without an avatar relies on
        // this.
        auto it = avatars.find(actor);
        return it == avatars.end() ? nullptr : &it->second;
    }
    std::map<std::int32_t, FakeAvatar> avatars;
};

class RemoteMuteTest : public MicrophoneTest {
protected:
    void SetUp() override {
        MicrophoneTest::SetUp();
        // The fake replaces the locator before the list and the voices are added, so both see it
        // from the start.
        manager->avatarLocator = &fakeAvatars;
        list = managerObject->AddComponent<WebRTCGuestVisitorList>();
        voices = managerObject->AddComponent<MuteUserController>();
    }
    void TearDown() override {
        // The labels were created outside the manager's object and need removing by hand, while
        // the rest of the scene still stands.
        for (auto* object : objects)
            Engine::GameObject::DestroyImmediate(object);
        MicrophoneTest::TearDown();
        MuteUserController::ResetForTests();
    }

    Testing::RoomPeer& Headset(const std::string& userId) {
        auto& peer = Guide(userId);
        // An expectation rather than an assertion, because a fatal assertion cannot be used in a
        // function that returns a value.
        EXPECT_TRUE(peer.Join("session-42"));
        return peer;
    }

    // A label with the member's mute icon, the way an avatar's rig carries it.
    MuteIcon* Label(std::int32_t actor) {
        auto* label = Engine::GameObject::Create("Label");
        objects.push_back(label);
        // Kept inactive until the actor number and the icon object are set, so the component does
        // not wake without knowing whose state it shows.
        label->SetActive(false);
        auto* icon = label->AddComponent<MuteIcon>();
        icon->actorNumber = actor;
        icon->icon = Engine::GameObject::Create("Icon", label);
        label->SetActive(true);
        return icon;
    }

    // Keeps the order of the voice list, so a test can check who was added first as well as who is
    // there.
    std::vector<std::string> Voices() const {
        std::vector<std::string> ids;
        for (const auto& v : voices->VoiceList())
            ids.push_back(v.photonPlayerId);
        return ids;
    }

    FakeAvatars fakeAvatars;
    WebRTCGuestVisitorList* list = nullptr;
    MuteUserController* voices = nullptr;
    std::vector<Engine::GameObject*> objects;
};

// Follows one mute state along its whole path: the event raised by a headset, the client entry in
// the list, and the icon on the label, which catches up within half a second.
TEST_F(RemoteMuteTest, AHeadsetsSyncEventShowsItsAvatarsMuteIconWithinHalfASecond) {
    auto& guide = JoinWithGuide();
    auto& other = Headset("other-headset");
    const std::int32_t actor = other.ActorNumber();
    // The guest, the guide and the other headset make three.
    ASSERT_TRUE(PumpUntil([&] { return manager->Client().CurrentRoom()->Players().size() == 3; }));
    auto* icon = Label(actor);
    fakeAvatars.avatars[actor].icon = icon;
    list->CreateClient(Call::ConnectionId(3));
    // Ties connection 3 to the actor number, which from then on is the key under which the list
    // finds the client.
    list->OnPhotonIDUpdate(std::to_string(actor), Call::ConnectionId(3), true);
    (void)guide;

    struct Case {
        const char* name;
        RoomValue isMuted;
        bool shown;
    };
    // The state may come as a bool or as text in either case. The malformed row follows a false
    // one, so keeping the state means staying unmuted.
    const std::vector<Case> cases = {
        {"text True", RoomValue("True"), true},
        {"bool false", RoomValue(false), false},
        {"bool true", RoomValue(true), true},
        {"text false", RoomValue("false"), false},
        {"malformed keeps the state", RoomValue("maybe"), false},
    };
    for (const auto& c : cases) {
        // The event goes to the sender as well, so one more event than before shows that the
        // server has passed it on.
        const std::size_t before = other.events.size();
        ASSERT_TRUE(other.Client().RaiseEvent(
            0, RoomValue(RoomValueMap{{"data", RoomValue(RoomValueMap{{"isMuted", c.isMuted}})}}),
            {Room::EventReceivers::All, true}));
        // The event has arrived here once it has come back to its sender.
        ASSERT_TRUE(other.PumpUntil([&] { return other.events.size() > before; }));
        auto peer = list->TryGet(std::to_string(actor));
        // For the malformed value this holds at once, so that row depends on the waits around it
        // to notice a wrong change.
        ASSERT_TRUE(PumpUntil([&] { return peer->isMuted == c.shown; })) << c.name;
        // Slightly more than the half second the icon is allowed.
        StepSeconds(0.55);
        EXPECT_EQ(icon->IsWebRTCMuted(), c.shown) << c.name;
        EXPECT_EQ(icon->icon->activeSelf(), c.shown) << c.name;
    }
}

// A web participant counts as muted from the first frame. For a member without an avatar the label
// waits and changes nothing until the avatar turns up.
TEST_F(RemoteMuteTest, AWebParticipantsIconStartsMutedAndOneWithoutAvatarWaits) {
    JoinWithGuide();
    // Indexing the map creates the avatar for actor 7. Actor 8 gets none yet.
    fakeAvatars.avatars[7].type = Corvane::Core::Guests::GuestType::Web;
    auto* web = Label(7);
    auto* unknown = Label(8);
    driver.Step();
    EXPECT_TRUE(web->IsWebRTCMuted());
    EXPECT_FALSE(unknown->IsWebRTCMuted());
    StepSeconds(0.6);
    EXPECT_TRUE(web->icon->activeSelf());
    // Its avatar is not known yet: the icon is left as it stands.
    unknown->SetIsWebRTCMuted(true);
    // Longer than one check of the icon, so the check has run and has left the shown icon alone.
    StepSeconds(0.6);
    EXPECT_TRUE(unknown->icon->activeSelf());
    EXPECT_FALSE(unknown->HasAvatar());
    unknown->SetIsWebRTCMuted(false);
    // This statement has an effect: indexing inserts a default avatar for actor 8. The next check
    // finds it and applies the unmuted state set a line earlier.
    fakeAvatars.avatars[8];
    StepSeconds(0.6);
    EXPECT_TRUE(unknown->HasAvatar());
    EXPECT_FALSE(unknown->icon->activeSelf());
}

// Goes through the life of the voice list: a member joins, is told who was there, announces itself
// again, is muted and leaves. The entries are keyed by actor number written as text.
TEST_F(RemoteMuteTest, EveryMemberIsInTheVoiceListOnceAndNewcomersLearnWhoIsThere) {
    auto& guide = JoinWithGuide();
    const std::string guest = std::to_string(manager->LocalActorNumber());
    auto& other = Headset("other-headset");
    const std::int32_t otherActor = other.ActorNumber();
    // The guide was in the room before the guest and has not announced itself, so at first just
    // the newcomer is listed.
    ASSERT_TRUE(PumpUntil([&] { return Voices().size() == 1; }));
    EXPECT_EQ(Voices(), std::vector<std::string>{std::to_string(otherActor)});

    // The newcomer is told who was there.
    ASSERT_TRUE(other.PumpUntil([&] {
        for (const auto& rpc : other.rpcs)
            if (rpc.method == "broadcastExistingPlayer")
                return true;
        return false;
    }));
    // The pointer leads into the peer's own list of calls, so it is used before the peer is pumped
    // again.
    const Room::RpcCall* told = nullptr;
    for (const auto& rpc : other.rpcs)
        if (rpc.method == "broadcastExistingPlayer")
            told = &rpc;
    ASSERT_FALSE(told->args.empty());
    EXPECT_EQ(told->args.front().ToText(), guest);

    // Members already present announce themselves; one announced twice is listed once.
    ASSERT_TRUE(other.Client().Rpc("broadcastExistingPlayer",
                                   Room::RpcTarget::Actor(manager->LocalActorNumber()),
                                   {RoomValue(otherActor)}));
    ASSERT_TRUE(guide.Client().Rpc("broadcastExistingPlayer",
                                   Room::RpcTarget::Actor(manager->LocalActorNumber()),
                                   {RoomValue(guide.ActorNumber())}));
    ASSERT_TRUE(PumpUntil([&] { return Voices().size() == 2; }));
    // Gives a late duplicate time to appear before the list is compared.
    StepSeconds(0.3);
    EXPECT_EQ(Voices(),
              (std::vector<std::string>{std::to_string(otherActor), std::to_string(guide.ActorNumber())}));

    // Muting needs an output; an entry without one stays unmuted.
    const std::string guideId = std::to_string(guide.ActorNumber());
    // The entry exists but has no audio object yet, so the toggle must leave it unmuted rather
    // than record a mute that nothing carries out.
    voices->toggleMuteUser(guideId);
    EXPECT_FALSE(voices->isMuted(guideId));
    auto* out = Engine::GameObject::Create("GuideVoice");
    objects.push_back(out);
    // Find returns the stored entry and not a copy, so the output set here is the one the next
    // toggle uses.
    voices->Find(guideId)->audioOut = out;
    voices->toggleMuteUser(guideId);
    EXPECT_TRUE(voices->isMuted(guideId));
    // No target has been chosen, and that reads as not muted even though the guide is.
    EXPECT_FALSE(voices->isCurrTargetMuted());
    // The label carries the guide's actor number, which is how a target object leads back to its
    // voice entry.
    auto* target = Label(guide.ActorNumber());
    voices->currUserAvatarTarget = target->gameObject();
    EXPECT_TRUE(voices->isCurrTargetMuted());
    // Reaches the same entry by way of the target, so the guide's mute from above is taken back.
    voices->toggleMuteTarget();
    EXPECT_FALSE(voices->isMuted(guideId));

    other.Disconnect();
    ASSERT_TRUE(PumpUntil([&] { return Voices().size() == 1; }, 600));
    // Leaving removes the other headset's entry and keeps the guide's, although the guide was
    // added later.
    EXPECT_EQ(Voices(), std::vector<std::string>{guideId});
}

} // namespace mute
