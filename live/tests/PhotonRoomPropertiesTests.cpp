/*
 * Plays a guide and a guest device against one room and checks how the guest's room-property
 * reader turns property writes, events and joins into calls on app services, and what its own
 * writers put back in the room. The recording doubles append a text line for the calls of interest
 * to the journal that the fixture owns, so a test compares both the calls and their order. A
 * typical test puts the guide in the room, joins, empties the journal, lets the guide write, and
 * then compares. Values that the reader polls need a time step between the write and the check.
 */
#include <gtest/gtest.h>

#include <optional>

#include "LiveFixture.h"
#include "app/core/InstanceLocator.h"
#include "live/interfaces/IMicrophoneControls.h"
#include "live/photon/ConstantsPhotonEventCode.h"
#include "live/photon/PhotonData.h"
#include "live/photon/PhotonRoomProperties.h"
#include "media/interfaces/IVideoPlayerService.h"

using Corvane::Core::SuperFreeze::SuperFreezeApprovalResult;
using Corvane::Core::SuperFreeze::SuperFreezeStatus;
using Corvane::Photon::PhotonRoomProperties;
using Corvane::Sessions::SessionState;
using LiveTesting::Journal;
using LiveTesting::LiveFixture;
using Room::RoomValue;
using Room::RoomValueMap;

namespace {

// Plays two roles in one object: the registered player service and the synced playback it hands
// out. Only the two sync calls reach the journal; play, seek and volume calls leave no trace, so
// an empty journal says nothing about them.
class RecordingVideoPlayer final : public Framework::BaseService,
                                   public Corvane::VideoPlayer::IVideoPlayerService,
                                   public Corvane::VideoPlayer::ISyncedPlayback {
public:
    // Keeps a reference, so the journal has to outlive this service. Sharing one journal among the
    // doubles is what makes the order of calls across services comparable.
    explicit RecordingVideoPlayer(Journal& journal) : BaseService("VideoPlayerService"), journal(journal) {}
    // Takes milliseconds, while the room stores seconds: a playbackTimestamp of 12.5 shows up here
    // as "sync time 12500".
    void SyncedPlaybackTime_Updated(float ms) override {
        journal.push_back(fmt::format("sync time {0}", ms));
    }
    void SyncPlayback(const std::string& command) override { journal.push_back("sync " + command); }

    bool IsPlaying() const override { return false; }
    bool IsPaused() const override { return false; }
    bool IsVideoLoaded() const override { return false; }
    bool Loop() const override { return false; }
    void SetLoop(bool) override {}
    float Volume() const override { return 1; }
    void SetVolume(float) override {}
    float CurrentTime() const override { return 0; }
    float Duration() const override { return 0; }
    // Returns the object itself, so sync commands land in this journal. The method is const but
    // must give out a mutable pointer, hence the cast.
    Corvane::VideoPlayer::ISyncedPlayback* SyncedPlayback() const override {
        return const_cast<RecordingVideoPlayer*>(this);
    }
    void SetSyncedPlayback(Corvane::VideoPlayer::ISyncedPlayback*) override {}
    void SetVideoPlayerProvider(Corvane::VideoPlayer::IVideoPlayerProvider*) override {}
    Corvane::VideoPlayer::IVideoPlayerProvider* ActiveVideoPlayerProvider() const override { return nullptr; }
    void Open(const std::string&, bool) override {}
    void Play(bool) override {}
    void Pause(bool) override {}
    void Stop(bool) override {}
    void Seek(float, bool) override {}
    void FastForward(bool) override {}
    void Rewind(bool) override {}
    void RaiseVideoReady(Engine::Vector2) override {}
    void Register(Corvane::VideoPlayer::IVideoPlayerServiceHandler*) override {}
    void Unregister(Corvane::VideoPlayer::IVideoPlayerServiceHandler*) override {}
    void Register(Corvane::VideoPlayer::IVideoPlayerHandler*) override {}
    void Unregister(Corvane::VideoPlayer::IVideoPlayerHandler*) override {}
    Journal& journal;
};

// Journals the two notifications that the room reader raises; every other member is a fixed answer
// or does nothing.
class RecordingScreenshots final : public Framework::BaseService,
                                   public Corvane::Screenshots::IScreenshotService {
public:
    explicit RecordingScreenshots(Journal& journal) : BaseService("ScreenshotService"), journal(journal) {}
    // The status is logged as its underlying integer, so reordering the enum would change the
    // expected text; Taking appears as "freeze state 1".
    void RaiseSuperFreezeStateChanged(SuperFreezeStatus state) override {
        journal.push_back(fmt::format("freeze state {0}", static_cast<int>(state)));
    }
    // Logged as an integer too: in the approval test a "True" payload gives "approval 0" and a
    // "False" one gives "approval 1".
    void RaiseSuperFreezeApprovalResultChanged(SuperFreezeApprovalResult result) override {
        journal.push_back(fmt::format("approval {0}", static_cast<int>(result)));
    }
    bool IsUploading() const override { return false; }
    std::shared_ptr<Corvane::Files::LocalFile> LastCapture() const override { return nullptr; }
    void SetLastCapture(std::shared_ptr<Corvane::Files::LocalFile>) override {}
    bool IsPreviewing() const override { return false; }
    Corvane::Screenshots::ScreenshotCamera* ScreenshotCamera() const override { return nullptr; }
    std::shared_ptr<Corvane::Files::LocalFile> PreviewedScreenshot() const override { return nullptr; }
    int CubemapResolution() const override { return 0; }
    std::string AspectRatio() const override { return "Square"; }
    bool ScreenshotModeEnabled() const override { return false; }
    bool CanRequestSuperFreeze() const override { return false; }
    std::string GenerateScreenshotFileName(const std::string&) const override { return {}; }
    void PreviewScreenshot(std::shared_ptr<Corvane::Files::LocalFile>, bool) override {}
    void ToggleAspectRatio() override {}
    void EnterScreenshotMode(const std::string&) override {}
    void ExitScreenshotMode() override {}
    void StopPreview() override {}
    void RequestSuperFreeze() override {}
    void CancelSuperFreeze() override {}
    // The co_return makes this a coroutine that finishes with false without uploading anything.
    Engine::Task<bool> UploadScreenshotAsync(std::vector<std::uint8_t>) override { co_return false; }
    Engine::Task<bool> UploadAndPresentScreenshotAsync(std::vector<std::uint8_t>) override {
        co_return false;
    }
    Engine::Task<void> PresentScreenshotAsync() override { co_return; }
    bool IsFileUploading(const Corvane::Files::LocalFile&) const override { return false; }
    void Register(Corvane::Screenshots::IScreenshotServiceHandler*) override {}
    void Unregister(Corvane::Screenshots::IScreenshotServiceHandler*) override {}
    Journal& journal;
};

// Not a registered service: the code under test reaches it through the InstanceLocator finder that
// the fixture installs.
struct RecordingMicrophone final : Corvane::WebRTC::IMicrophoneControls {
    explicit RecordingMicrophone(Journal& journal) : journal(journal) {}
    bool IsMuted() const override { return false; }
    // fmt prints a bool as a word, giving "microphone muted=true". SetMute below is not
    // journalled, so a call to it would not show up in any expectation.
    void SetMuted(bool muted) override { journal.push_back(fmt::format("microphone muted={0}", muted)); }
    void SetMute(bool, const Room::Player&) override {}
    Journal& journal;
};

// Adds the recording doubles to the base fixture, plus helpers to join the room and to collect the
// journal.
class RoomPropertiesTest : public LiveFixture {
protected:
    void SetUp() override {
        // The base setup comes first because the registrations below use its registry.
        LiveFixture::SetUp();
        registry->RegisterService<RecordingVideoPlayer>(journal);
        registry->RegisterService<RecordingScreenshots>(journal);
        // The finder is held by the locator type rather than by this fixture, and it captures
        // this; TearDown therefore has to remove it.
        Corvane::Sessions::InstanceLocator<Corvane::WebRTC::IMicrophoneControls>::SetFinder(
            [this] { return &microphone; });
    }
    void TearDown() override {
        // Reset before the fixture goes away, or the next lookup would call a lambda holding a
        // dangling pointer.
        Corvane::Sessions::InstanceLocator<Corvane::WebRTC::IMicrophoneControls>::Reset();
        LiveFixture::TearDown();
    }

    // Builds the scene only if the test has not done so already. That lets a test build it early
    // and let time pass before connecting. A failed assertion in here leaves only this helper, not
    // the calling test.
    void Join() {
        if (!manager)
            BuildScene();
        // The pending connection is kept in a member so that it lives on while PumpUntil drives it
        // to completion.
        connecting = Ignore(manager->ConnectAsync());
        ASSERT_TRUE(PumpUntil([&] { return manager->IsConnected(); }));
    }

    // What was asked of the services since the last call.
    Journal Take() { return std::exchange(journal, {}); }

    // Binding to the journal here is valid because the base class, which owns it, is constructed
    // before this member.
    RecordingMicrophone microphone{journal};
};

// The rows share one room and one reader, so state carries over and their order matters. For
// example, the comfort level "high" is expected to leave the 3 set by the row before, and
// repeating stream 5 gives no second call because it is already shared.
TEST_F(RoomPropertiesTest, EachChangedKeyHasItsEffectInTheHandlersOrder) {
    auto& guide = GuideInRoom();
    Join();
    // Drops whatever joining recorded, so the first row starts from an empty journal.
    Take();
    struct Case {
        const char* name;
        RoomValueMap changes;
        // The expected journal lines in exact order; an empty list means that the change must
        // cause no journalled call.
        Journal calls;
        // Optional look at the reader's state after the write; rows that only care about calls
        // pass nullptr.
        std::function<void()> check;
    };
    std::vector<Case> cases = {
        {"stream paused",
         {{"videoPaused", RoomValue(true)}},
         {},
         [&] { EXPECT_TRUE(properties->IsHostStreamPaused()); }},
        {"comfort level",
         {{"motionComfortLevel", RoomValue("3")}},
         {},
         [&] { EXPECT_EQ(properties->MotionComfortLevel(), 3); }},
        {"comfort level that is no number",
         {{"motionComfortLevel", RoomValue("high")}},
         {},
         [&] { EXPECT_EQ(properties->MotionComfortLevel(), 3); }},
        {"share type",
         {{"shareType", RoomValue("screen")}},
         {},
         [&] { EXPECT_EQ(properties->ShareType(), "screen"); }},
        {"shared stream",
         {{"sharePeerId", RoomValue("5")}},
         {"stream 5"},
         [&] { EXPECT_EQ(properties->WebRTCSharingUserId(), std::optional<std::string>("5")); }},
        {"the same stream again",
         {{"sharePeerId", RoomValue("5")}, {"shareType", RoomValue("cam")}},
         {},
         nullptr},
        {"stream stopped by 0",
         {{"sharePeerId", RoomValue("0")}},
         {"stop local=true"},
         [&] { EXPECT_FALSE(properties->WebRTCSharingUserId()); }},
        {"-1 is none as well", {{"sharePeerId", RoomValue("-1")}}, {}, nullptr},
        {"asset paused in one change",
         {{"playSessionAssetID", RoomValue("asset-1")},
          {"assetPaused", RoomValue(true)},
          {"playbackTimestamp", RoomValue(12.5f)}},
         {"sync Pause", "present asset-1 autoPlay=false t=12.5", "sync time 12500"},
         [&] {
             // One write carries all three keys, yet the effects come in a set order: the pause
             // command, then the presentation, then the time. The asset is presented with
             // autoPlay=false because the same write pauses it.
             EXPECT_EQ(properties->PresentedAssetId(), std::optional<std::string>("asset-1"));
             // 12.5 seconds in the room times 1000 gives 12500 milliseconds.
             EXPECT_EQ(properties->MasterSyncPlaybackTimeMilliseconds(), 12500.0f);
         }},
        {"both commands, assetPaused first",
         {{"assetPaused", RoomValue(false)},
          {"sessionAssetVideoMasterSyncCommand", RoomValue("FastForward")}},
         {"sync Play", "sync FastForward"},
         [&] { EXPECT_EQ(properties->SyncPlaybackCMD(), std::optional<std::string>("FastForward")); }},
        {"presenter",
         {{"playbackMasterId", RoomValue("7")}},
         {},
         [&] {
             EXPECT_EQ(properties->PresentingUserId(), std::optional<std::string>("7"));
             // A presenter can be known without being this device; id 7 belongs to someone else.
             EXPECT_FALSE(properties->IsLocalUserPresenting());
         }},
        {"no presenter",
         {{"playbackMasterId", RoomValue("-1")}},
         {},
         [&] { EXPECT_FALSE(properties->PresentingUserId()); }},
        {"mute all",
         {{"muteAll", RoomValue(true)}},
         {"microphone muted=true"},
         [&] { EXPECT_TRUE(properties->IsMuteAllSetByHost()); }},
        {"mute all lifted does not unmute",
         {{"muteAll", RoomValue(false)}},
         {},
         [&] { EXPECT_FALSE(properties->IsMuteAllSetByHost()); }},
        {"stream health",
         {{"hostLowCameraBattery", RoomValue(true)},
          {"hostCameraDisconnected", RoomValue("True")},
          {"hostLowRtmpBitrate", RoomValue(true)}},
         {},
         [&] {
             // Two of these flags arrive as booleans and the disconnect flag as the text "True";
             // both forms have to count as set.
             EXPECT_TRUE(properties->IsHostStreamCameraBatteryLow());
             EXPECT_TRUE(properties->IsHostStreamCameraDisconnected());
             EXPECT_TRUE(properties->IsHostStreamRtmpBitrateLow());
         }},
        {"asset cleared",
         {{"playSessionAssetID", RoomValue("")}},
         {"stop local=true"},
         [&] { EXPECT_FALSE(properties->PresentedAssetId()); }},
        {"another session's room is ignored",
         {{"sessionId", RoomValue("session-other")}, {"playSessionAssetID", RoomValue("asset-2")}},
         {},
         [&] { EXPECT_FALSE(properties->IsInRightPhotonPropertyRoomName()); }},
        {"still ignored",
         {{"videoPaused", RoomValue(false)}},
         {},
         [&] { EXPECT_TRUE(properties->IsHostStreamPaused()); }},
        {"a corrected id is followed again",
         {{"sessionId", RoomValue("session-42")}, {"videoPaused", RoomValue(false)}},
         {},
         [&] {
             // The session id is judged before the rest of the same write, so the videoPaused sent
             // along with the corrected id already takes effect.
             EXPECT_TRUE(properties->IsInRightPhotonPropertyRoomName());
             // The previous row wrote false too, but it was ignored and the flag stayed true from
             // the first row. That is why this row sends it again.
             EXPECT_FALSE(properties->IsHostStreamPaused());
         }},
    };
    for (auto& c : cases) {
        // Adds the row's name to any failure message inside the loop, which would otherwise not
        // tell the rows apart.
        SCOPED_TRACE(c.name);
        GuideWrites(guide, c.changes);
        // Taking also empties the journal, so each row is compared with its own calls alone.
        EXPECT_EQ(Take(), c.calls);
        // Calling an empty std::function throws, so rows without a check must be skipped here.
        if (c.check)
            c.check();
    }
}

// Names match with their exact case, and numbers are accepted as text or as integers: "1" gives
// LOBBY and 3 gives TOUR_ENDED. Anything else yields UNDEFINED instead of keeping the last state,
// as "tour_started" shows right after TOUR_ENDED.
TEST_F(RoomPropertiesTest, ThePollReadsTheTourStateByNameOrNumber) {
    auto& guide = GuideInRoom();
    Join();
    struct Case {
        RoomValue value;
        SessionState expected;
    } cases[] = {{RoomValue("TOUR_STARTED"), SessionState::TOUR_STARTED},
                 {RoomValue("1"), SessionState::LOBBY},
                 {RoomValue(3), SessionState::TOUR_ENDED},
                 {RoomValue("tour_started"), SessionState::UNDEFINED},
                 {RoomValue("7"), SessionState::UNDEFINED},
                 {RoomValue("banana"), SessionState::UNDEFINED}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.ToText());
        GuideWrites(guide, {{"tourState", c.value}});
        // The tour state is picked up by the poll, so time has to pass before the new value can be
        // seen.
        StepSeconds(0.6);
        EXPECT_EQ(properties->RoomTourState(), c.expected);
    }
}

// An asset that was in the room before the guest joined produces no change for it, so the poll has
// to find it. With no assetPaused key the asset starts playing, and the timestamp 4.0 is passed on
// as t=4.
TEST_F(RoomPropertiesTest, AGuestArrivingWithinTenSecondsGetsThePresentedAsset) {
    GuideInRoom({{"playSessionAssetID", RoomValue("asset-9")}, {"playbackTimestamp", RoomValue(4.0f)}});
    // Built before the wait because the ten seconds count from the scene, not from the join; Join
    // then finds the manager and does not build again.
    BuildScene();
    StepSeconds(5);
    Join();
    StepSeconds(0.6);
    EXPECT_EQ(Take(), (Journal{"present asset-9 autoPlay=true t=4"}));
    // Still inside the ten seconds (5 + 0.6 + 2 = 7.6), so the empty journal shows that repeats
    // are suppressed, not that the window has closed.
    StepSeconds(2);
    EXPECT_TRUE(Take().empty()) << "the same asset is not presented twice";
}

TEST_F(RoomPropertiesTest, AGuestArrivingAfterTenSecondsReliesOnChanges) {
    auto& guide = GuideInRoom({{"playSessionAssetID", RoomValue("asset-9")}});
    BuildScene();
    // Just past the ten seconds, so the asset already in the room is no longer presented on
    // arrival.
    StepSeconds(10.5);
    Join();
    StepSeconds(1);
    EXPECT_TRUE(Take().empty());
    // A change still works after the window. The room has no playbackTimestamp, so the
    // presentation starts at t=0.
    GuideWrites(guide, {{"playSessionAssetID", RoomValue("asset-10")}});
    EXPECT_EQ(Take(), (Journal{"present asset-10 autoPlay=true t=0"}));
}

TEST_F(RoomPropertiesTest, TheGuidesApprovalEventReachesTheScreenshotService) {
    auto& guide = GuideInRoom();
    Join();
    Take();
    struct Case {
        RoomValue payload;
        Journal calls;
    };
    // Gives each row's marker write a fresh value. Two rows expect no call at all, and without the
    // marker they could pass merely because the event had not arrived yet.
    int fence = 0;
    // Text and boolean answers are both understood. A payload that is neither, such as "yes" or an
    // empty value, must not be reported as a refusal.
    Case cases[] = {{RoomValue("True"), {"approval 0"}},
                    {RoomValue("False"), {"approval 1"}},
                    {RoomValue(false), {"approval 1"}},
                    {RoomValue("yes"), {}},
                    {RoomValue(), {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.payload.ToText());
        ASSERT_TRUE(guide.Client().RaiseEvent(17, c.payload, {Room::EventReceivers::All, true}));
        // The room fans out in one order: once the guest has this write, it has had the event.
        GuideWrites(guide, {{"fence", RoomValue(++fence)}});
        EXPECT_EQ(Take(), c.calls);
    }
}

TEST_F(RoomPropertiesTest, SuperFreezeFollowsTheRoomAndOnlyTheRequesterClears) {
    auto& guide = GuideInRoom();
    Join();
    Take();
    // Fetched after joining and checked with ASSERT, since the rest of the test dereferences it.
    auto* freeze = properties->SuperFreezeProperties();
    ASSERT_TRUE(freeze);

    // The guide is the requester here, so this device follows the state but has no right to clear
    // it.
    GuideWrites(guide, {{"superFreezeRequesterPhotonId", RoomValue(guide.ActorNumber())},
                        {"superFreezeState", RoomValue("Taking")}});
    StepSeconds(0.6);
    EXPECT_EQ(Take(), (Journal{"freeze state 1"}));
    freeze->ClearSuperFreezeProperties();
    // Leaves time for a wrongly sent clear to reach the server; checking at once would miss it.
    StepSeconds(0.6);
    auto room = server->GetRoom("session-42");
    // Find returns a pointer that is null for a missing key, so dereferencing it relies on the
    // guide's write above.
    EXPECT_EQ(*Room::Find(room->properties, "superFreezeState"), RoomValue("Taking")) << "not the requester";

    // An unknown status is dropped whole: no notification is raised and the state stays at Taking.
    GuideWrites(guide, {{"superFreezeState", RoomValue("Dancing")}});
    StepSeconds(0.6);
    EXPECT_TRUE(Take().empty()) << "no status name: ignored";
    EXPECT_EQ(freeze->State(), SuperFreezeStatus::Taking);

    // This device asked: the finished frame is shown to everyone and the request cleared.
    const auto local = manager->LocalActorNumber();
    // Now this device is the requester, with its id written as text where the guide's was written
    // as a number.
    GuideWrites(guide, {{"superFreezeRequesterPhotonId", RoomValue(std::to_string(local))},
                        {"superFreezeState", RoomValue("Uploading")}});
    StepSeconds(0.6);
    // Sent as a separate write after a step, so the reader has already seen itself as the
    // requester in the Uploading state when the finished frame turns up.
    GuideWrites(guide, {{"superFreezeAssetId", RoomValue("frame-1")}});
    StepSeconds(0.6);
    // Ready marks the end of the clearing. The checks below run as soon as it appears, so the
    // frame must have been presented to the room by then.
    ASSERT_TRUE(PumpUntil([&] {
        auto now = server->GetRoom("session-42");
        const auto* state = Room::Find(now->properties, "superFreezeState");
        return state && *state == RoomValue("Ready");
    }));
    room = server->GetRoom("session-42");
    EXPECT_EQ(*Room::Find(room->properties, "playSessionAssetID"), RoomValue("frame-1"));
    EXPECT_EQ(*Room::Find(room->properties, "playbackMasterId"), RoomValue(std::to_string(local)));
    // The requester is reset to the number 0, whereas playbackMasterId above holds the actor
    // number as text.
    EXPECT_EQ(*Room::Find(room->properties, "superFreezeRequesterPhotonId"), RoomValue(0));
    // The asset id is removed from the room, not just blanked, so the lookup finds nothing.
    EXPECT_FALSE(Room::Find(room->properties, "superFreezeAssetId"));
}

TEST_F(RoomPropertiesTest, WritersSetTheRoomWithTheWebForwardFlags) {
    GuideInRoom();
    Join();
    // One call writes two keys: the command as given, and assetPaused derived from it. Lower-case
    // "pause" is forwarded unchanged but does not count as a pause.
    properties->SetVideoPlaybackCommand("pause");
    ASSERT_TRUE(PumpUntil([&] {
        auto room = server->GetRoom("session-42");
        return room && Room::Find(room->properties, "assetPaused");
    }));
    auto room = server->GetRoom("session-42");
    EXPECT_EQ(*Room::Find(room->properties, "assetPaused"), RoomValue(false)) << "the comparison has case";
    EXPECT_EQ(*Room::Find(room->properties, "sessionAssetVideoMasterSyncCommand"), RoomValue("pause"));
    // The room keeps only the flags of the latest write, so this has to be read before the writers
    // below run.
    EXPECT_EQ(room->lastWebFlags, 9);

    // Milliseconds go in and seconds are stored: 2500 becomes 2.5.
    properties->SetSyncedPlaybackTime(2500);
    properties->setShareCamFeedID("-1");
    properties->ClearVideoMasterUserId();
    // Waits for the key written by the last of the three calls, which nothing earlier in this test
    // has set; by then the other two values are expected to be there.
    ASSERT_TRUE(PumpUntil([&] {
        auto now = server->GetRoom("session-42");
        return now && Room::Find(now->properties, "playbackMasterId");
    }));
    room = server->GetRoom("session-42");
    EXPECT_EQ(*Room::Find(room->properties, "playbackTimestamp"), RoomValue(2.5f));
    EXPECT_EQ(*Room::Find(room->properties, "sharePeerId"), RoomValue("-1"));
    EXPECT_EQ(*Room::Find(room->properties, "playbackMasterId"), RoomValue(""));
    // Clearing the presenter was the last write and carries no forward flags, unlike the playback
    // command.
    EXPECT_EQ(room->lastWebFlags, 0);
}

TEST_F(RoomPropertiesTest, ARoomNamingAnotherSessionGetsNoAnnouncement) {
    // The foreign session id is in the room before the guest joins, so the mismatch is there from
    // its first look at the properties.
    auto& guide = GuideInRoom({{"sessionId", RoomValue("session-other")}});
    Join();
    // The platform is announced all the same; it arrives after where the avatar would.
    ASSERT_TRUE(guide.PumpUntil([&] { return !guide.rpcs.empty(); }));
    for (const auto& rpc : guide.rpcs)
        EXPECT_EQ(rpc.method, "onAvatarPlatform");
    // Custom events are held back as well, not only the avatar calls.
    EXPECT_TRUE(guide.events.empty());
}

// Runs the base fixture with its presenting service switched off.
class WithoutPresenting : public LiveFixture {
protected:
    void SetUp() override {
        // Must be set before the base setup, which acts on it.
        withPresenting = false;
        LiveFixture::SetUp();
    }
};

// A missing required service turns the reader inert and logs an error, but the device can still
// connect to the room.
TEST_F(WithoutPresenting, TheReaderStaysInertAndSaysWhy) {
    auto& guide = Guide();
    ASSERT_TRUE(guide.Join("session-42", Room::RoomOptions{30, true, 5000, 5000, {}}));
    BuildScene();
    EXPECT_TRUE(properties->IsInert());
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error,
                         "PhotonRoomProperties requires the IPresentingService to be active."));
    auto connect = Ignore(manager->ConnectAsync());
    ASSERT_TRUE(PumpUntil([&] { return manager->IsConnected(); }));
    // Offers both an asset, which would normally be presented, and a tour state, so that an active
    // reader would have something to react to.
    ASSERT_TRUE(guide.Client().SetRoomProperties(
        {{"playSessionAssetID", RoomValue("a")}, {"tourState", RoomValue(2)}}));
    StepSeconds(1);
    EXPECT_FALSE(properties->PresentedAssetId());
}

TEST(PhotonDataPacking, PositionsAndRotationsRoundTripAndShortArraysReadZero) {
    std::vector<float> floats;
    // Writing at an index grows the vector as needed: three floats for the position at 0, then
    // four for the rotation at 3, seven in all.
    Corvane::Photon::PhotonData::load(floats, 0, Engine::Vector3{1, 2, 3});
    Corvane::Photon::PhotonData::load(floats, 3, Engine::Quaternion{0.1f, 0.2f, 0.3f, 0.9f});
    ASSERT_EQ(floats.size(), 7u);
    auto v = Corvane::Photon::PhotonData::unloadVector3(floats, 0);
    auto q = Corvane::Photon::PhotonData::unloadQuaternion(floats, 3);
    EXPECT_EQ(v.y, 2.0f);
    EXPECT_EQ(q.w, 0.9f);
    Room::RoomValueArray boxed;
    Corvane::Photon::PhotonData::loadObj(boxed, 0, Engine::Vector3{4, 5, 6});
    EXPECT_EQ(Corvane::Photon::PhotonData::unloadVector3FromObject(boxed, 0).z, 6.0f);
    // A rotation needs four values from index 1 on, but the array holds only three in total, so w
    // reads as zero.
    EXPECT_EQ(Corvane::Photon::PhotonData::unloadQuaternionFromObject(boxed, 1).w, 0.0f) << "past the end";
}

} // namespace
