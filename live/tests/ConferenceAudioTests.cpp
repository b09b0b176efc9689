// The session's audio on the real conference over loopback media (the real
// media engine's output is measured end to end, in tools/e2e).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "LiveFixture.h"
#include "live/voice/AndroidNativeVolumeService.h"
#include "live/voice/ChatVolumeController.h"
#include "live/voice/HUDMicrophoneControls.h"
#include "live/voice/OVRMountedUnMountedWebRTCVolume.h"
#include "live/voice/Voice.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "live/webrtc/WebRTCGuestVisitorList.h"
#include "platform/call/CallFactory.h"
#include "platform/call/LoopbackMediaEngine.h"
#include "platform/call/WebsocketNetwork.h"
#include "platform/device/Services.h"
#include "tools/signalserver/Server.h"

using Corvane::WebRTC::ChatVolumeController;
using Corvane::WebRTC::CorvaneWebRTCConference;
using Corvane::WebRTC::HUDMicrophoneControls;
using Corvane::WebRTC::OVRMountedUnMountedWebRTCVolume;
using Corvane::WebRTC::WebRTCGuestVisitorList;

namespace {

// Another participant listening in the conference room over loopback media.
struct LoopbackParticipant {
    // Takes the call through the order it needs: factory initialized, call created, configured,
    // then listening in the room.
    LoopbackParticipant(const std::string& url, const std::string& room) {
        engine = Call::LoopbackMediaEngine::Create();
        // A lambda can't capture a member by name, so it gets a copy of the pointer, and the
        // factory returns the very engine this struct holds.
        auto e = engine;
        Call::CallFactory factory([e] { return e; });
        factory.Initialize({}, {});
        call = factory.CreateCall({url, true, {}, true, 2}, std::make_shared<Call::WebsocketNetwork>(url));
        call->Configure(Call::MediaConfig{});
        call->Listen(room);
    }
    ~LoopbackParticipant() { call->Dispose(); }
    // Declared before the call, so it is destroyed after it.
    std::shared_ptr<Call::LoopbackMediaEngine> engine;
    std::unique_ptr<Call::ICall> call;
};

// The session scene's conference, participant list and audio components over
// the real room and signalling servers on 127.0.0.1.
class ConferenceAudioFixture : public LiveTesting::LiveFixture {
protected:
    void SetUp() override {
        LiveFixture::SetUp();
        Device::Services::SetMediaVolume(volume);
        Corvane::WebRTC::AndroidNativeVolumeService::ResetForTests();
        // The server has to run before its address is written into the session below.
        signal = std::make_unique<SignalServer::Server>();
        signal->Start();
        // Set before the conference component is made, so its calls use this media and not a real
        // device's.
        CorvaneWebRTCConference::SetCallFactory(Factory());
        CorvaneWebRTCConference::ResetForTests();
        sessions->session->Tour->ServerConfiguration->SignalingURL = signal->Url();
        Corvane::WebRTC::InstallVoiceFinders();
    }
    void TearDown() override {
        // The order matters: participants hang up while the signalling server still runs, then the
        // components go while the factory and the voice finders they use are in place, and the
        // server stops near the end.
        participants.clear();
        for (auto* object : objects)
            Engine::GameObject::DestroyImmediate(object);
        CorvaneWebRTCConference::SetCallFactory(nullptr);
        Corvane::WebRTC::ResetVoiceFindersForTests();
        ChatVolumeController::ResetForTests();
        HUDMicrophoneControls::ResetForTests();
        LiveFixture::TearDown();
        signal->Stop();
        Device::Services::ResetForTests();
        Corvane::WebRTC::AndroidNativeVolumeService::ResetForTests();
    }

    // A derived fixture can put other media here; GuestEngine() then returns null unless it is a
    // CallFactory with a loopback engine.
    virtual std::shared_ptr<Call::ICallFactory> Factory() {
        return std::shared_ptr<Call::CallFactory>(Call::CallFactory::Loopback());
    }

    void BuildSession() {
        BuildScene();
        auto* conferenceObject = Engine::GameObject::Create("CorvaneWebRTCConference");
        objects.push_back(conferenceObject);
        conference = conferenceObject->AddComponent<CorvaneWebRTCConference>();
        list = conferenceObject->AddComponent<WebRTCGuestVisitorList>();
        // Joined before the first frame below, in which the components start.
        list->conference = conference;
        auto* voice = Engine::GameObject::Create("Voice");
        objects.push_back(voice);
        chat = voice->AddComponent<ChatVolumeController>();
        microphone = voice->AddComponent<HUDMicrophoneControls>();
        headset = voice->AddComponent<OVRMountedUnMountedWebRTCVolume>();
        driver.Step();
    }

    // Frames on the manual clock; between them the sockets' threads get a moment.
    bool Pump(const std::function<bool()>& pred, int maxFrames = 1200) {
        for (int i = 0; i < maxFrames; ++i) {
            if (pred())
                return true;
            // A disconnected client has nothing to wait for. For a connected one the 2 ms of real
            // time let packets arrive between frames of the manual clock.
            if (manager && manager->Client().State() != Room::ClientState::Disconnected)
                manager->Client().WaitForIncoming(std::chrono::milliseconds(2));
            // Participants are no scene components, so no frame updates them; without this their
            // calls would never be answered.
            for (auto& p : participants)
                p->call->Update();
            driver.Step();
        }
        return pred();
    }

    void Seconds(double seconds) {
        // The end is on the manual clock. The small tolerance absorbs rounding in the summed frame
        // times, and the high frame cap leaves the ending to the clock.
        const double end = driver.runtime().Time() + seconds;
        Pump([&] { return driver.runtime().Time() >= end - 1e-9; }, 100000);
    }

    // Joins the room first and the conference second, and returns false at the first step that
    // fails or doesn't finish. Result() is read only after completion, because the && and || stop
    // before it.
    bool Connect() {
        BuildSession();
        auto room = manager->ConnectAsync();
        if (!Pump([&] { return room.IsCompleted(); }) || !room.Result())
            return false;
        auto call = conference->ConnectAsync();
        return Pump([&] { return call.IsCompleted(); }) && call.Result();
    }

    // The engine of the factory's latest call, or null if there is none or it isn't a loopback
    // engine.
    std::shared_ptr<Call::LoopbackMediaEngine> GuestEngine() const {
        auto* loopback = dynamic_cast<Call::CallFactory*>(CorvaneWebRTCConference::CallFactory().get());
        return loopback ? std::dynamic_pointer_cast<Call::LoopbackMediaEngine>(loopback->LastEngine())
                        : nullptr;
    }

    // The reference stays valid when more participants are added, because the vector moves the
    // pointers and not the objects.
    LoopbackParticipant& AddParticipant() {
        participants.push_back(std::make_unique<LoopbackParticipant>(signal->Url(), "session-42"));
        return *participants.back();
    }

    // Volume 7 on a scale of 15, from which the volume test derives what it expects.
    std::shared_ptr<Device::FakeMediaVolume> volume = std::make_shared<Device::FakeMediaVolume>(15, 7);
    std::unique_ptr<SignalServer::Server> signal;
    std::vector<std::unique_ptr<LoopbackParticipant>> participants;
    std::vector<Engine::GameObject*> objects;
    CorvaneWebRTCConference* conference = nullptr;
    WebRTCGuestVisitorList* list = nullptr;
    ChatVolumeController* chat = nullptr;
    HUDMicrophoneControls* microphone = nullptr;
    OVRMountedUnMountedWebRTCVolume* headset = nullptr;
};

class ConferenceAudioTest : public ConferenceAudioFixture {
protected:
    // Every open peer of the guest plays at the volume.
    ::testing::AssertionResult EveryPeerAt(double expected) {
        auto engine = GuestEngine();
        if (!engine)
            return ::testing::AssertionFailure() << "no guest engine";
        auto volumes = engine->Volumes();
        // Without this check no open peers at all would pass for every peer being at the volume.
        if (volumes.size() != participants.size())
            return ::testing::AssertionFailure() << volumes.size() << " peers open";
        for (double v : volumes)
            if (std::abs(v - expected) > 1e-4)
                return ::testing::AssertionFailure() << "a peer plays at " << v << ", not " << expected;
        return ::testing::AssertionSuccess();
    }
};

TEST_F(ConferenceAudioTest, ParticipantsAreHeardAtOneVolumeThatFocusAndHeadsetSilence) {
    ASSERT_TRUE(Connect());
    AddParticipant();
    AddParticipant();
    // The list is checked first: once it holds two clients, the guest's engine exists and can be
    // used without a null check.
    ASSERT_TRUE(Pump([&] { return list->Clients().size() == 2 && GuestEngine()->OpenPeerCount() == 2; }));
    // 7 / 15 is about 0.467, and half of that is about 0.233.
    const double heard = 7.0 / 15.0 * 0.5;
    // Long enough for the conference's delayed volume and the periodic update to have run.
    Seconds(2.1);
    EXPECT_TRUE(EveryPeerAt(heard));

    driver.runtime().SetApplicationFocused(false);
    // No frame runs in between, so the loss of focus has to reach the peers at once.
    EXPECT_TRUE(EveryPeerAt(0));
    Seconds(2.1);
    EXPECT_TRUE(EveryPeerAt(0)) << "the periodic update brought them back";
    driver.runtime().SetApplicationFocused(true);
    // The old volume returns, though the update ran while the focus was away.
    EXPECT_TRUE(EveryPeerAt(heard));

    headset->HandleHMDUnmounted();
    EXPECT_TRUE(EveryPeerAt(0));
    // A participant whose call comes up while the headset is off stays silent, also
    // after the conference's delayed chat volume.
    AddParticipant();
    ASSERT_TRUE(Pump([&] { return list->Clients().size() == 3 && GuestEngine()->OpenPeerCount() == 3; }));
    Seconds(2.1);
    EXPECT_TRUE(EveryPeerAt(0));
    headset->HandleHMDMounted();
    // The third participant, silent since it joined, must now be at the same volume as the two
    // before it.
    EXPECT_TRUE(EveryPeerAt(heard));
}

TEST_F(ConferenceAudioTest, TheMicrophoneMuteIsTheCallsSendMuteAndNewCallsKeepIt) {
    ASSERT_TRUE(Connect());
    // Set while no participant is there, so the call that comes up next has to take the mute over.
    microphone->SetIsMuted(true);
    AddParticipant();
    // The engine can still be null here, so it is tested before it is used.
    ASSERT_TRUE(Pump([&] { return GuestEngine() && GuestEngine()->OpenPeerCount() == 1; }));
    EXPECT_TRUE(GuestEngine()->IsSendMuted());
    microphone->SetIsMuted(false);
    EXPECT_FALSE(GuestEngine()->IsSendMuted());
}

} // namespace
