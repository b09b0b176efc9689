/*
 * Stands up an in-process signalling server, the conference component with its participant list,
 * and fake microphone, volume and seat services. Tests build the scene, connect the room, then the
 * conference, and add scripted peers that listen in the same room. Frames and peers advance when a
 * test pumps them, so a pending connect finishes inside a pump loop and not by itself. The fakes
 * and the test's handlers write to one shared journal, which lets a test compare the order of
 * effects across components.
 */
#pragma once
// The session scene's conference parts (room client, conference, participant
// list) against the real room and signalling servers in-process on
// 127.0.0.1, with loopback media and the manual clock. Scripted peers listen
// in the same conference room as other participants would.
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "LiveFixture.h"
#include "app/core/InstanceLocator.h"
#include "live/interfaces/IChatVolumeController.h"
#include "live/interfaces/IMicrophoneControls.h"
#include "live/interfaces/IPlayerPositionController.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "live/webrtc/WebRTCGuestVisitorList.h"
#include "platform/call/CallFactory.h"
#include "platform/call/LoopbackMediaEngine.h"
#include "platform/call/Utf16.h"
#include "platform/call/WebsocketNetwork.h"
#include "tools/signalserver/Server.h"

namespace LiveTesting {

// Another participant of the conference: a call over loopback media that
// reads the application's messages off its link (texts behind one blank) and
// can send some as soon as it sees a new connection, before the peer
// connection is up.
class ScriptedPeer {
public:
    // Sits between the signalling socket and the peer's call. Events pass through unchanged except
    // application texts, which are taken out here so that the call doesn't see them.
    class Network final : public Call::WebsocketNetwork {
    public:
        Network(std::string url, ScriptedPeer& owner) : WebsocketNetwork(std::move(url)), owner(owner) {}
        bool Dequeue(Call::NetworkEvent& event) override {
            while (WebsocketNetwork::Dequeue(event)) {
                if (event.type == Call::NetEventType::NewConnection) {
                    owner.connections.push_back(event.connectionId);
                    // The early texts go out before the event is returned, so they are on their
                    // way before the call has even heard of the connection.
                    for (const auto& text : owner.early)
                        owner.Send(event.connectionId, text);
                }
                if (event.type == Call::NetEventType::ReliableMessageReceived) {
                    auto text = Call::Utf16LE::Decode(event.data);
                    if (text && text->starts_with(' ')) {
                        owner.received.push_back(text->substr(1));
                        // Fetches the next event instead of returning false, since false would
                        // tell the call that the queue is empty while more may be waiting.
                        continue;
                    }
                }
                return true;
            }
            return false;
        }
        ScriptedPeer& owner;
    };

    // Starts listening at once, but connections are handled when Update runs. The network keeps a
    // reference to this peer, so a peer must not be moved or copied; the fixture holds each one
    // behind a unique_ptr.
    ScriptedPeer(const std::string& url, const std::string& room, std::vector<std::string> earlyTexts = {})
        : early(std::move(earlyTexts)) {
        network = std::make_shared<Network>(url, *this);
        engine = Call::LoopbackMediaEngine::Create();
        // The factory hands out this very engine, so frames a test sends through the engine member
        // come from this peer's call.
        auto e = engine;
        Call::CallFactory factory([e] { return e; });
        factory.Initialize({}, {});
        call = factory.CreateCall({url, true, {}, true, 2}, network);
        // Subscribed before Listen, so that no acceptance can come ahead of the handler.
        subscription = call->CallEvent.Subscribe([this](const Call::CallEventArgs& args) {
            if (args.Type == Call::CallEventType::CallAccepted)
                accepted.push_back(args.ConnectionId);
        });
        call->Configure(Call::MediaConfig{});
        call->Listen(room);
    }
    // The destructor body runs before any member is destroyed. The call is thus shut down while
    // the vectors its events are written to still exist.
    ~ScriptedPeer() { call->Dispose(); }

    // Writes straight to the network, past the call. The marking blank is added here, so callers
    // pass the bare text: "x" goes out as " x".
    void Send(Call::ConnectionId id, const std::string& text) {
        auto bytes = Call::Utf16LE::Encode(" " + text);
        network->SendData(id, bytes.data(), 0, bytes.size(), true);
    }
    // Has to be called in a loop for the peer to answer anything; stepping the driver alone does
    // not move it.
    void Update() { call->Update(); }

    std::vector<std::string> early;
    std::shared_ptr<Network> network;
    std::shared_ptr<Call::LoopbackMediaEngine> engine;
    std::unique_ptr<Call::ICall> call;
    Engine::Connection subscription;
    std::vector<Call::ConnectionId> connections;
    // Gets one entry per accepted call, so a peer that the conference calls again after a
    // reconnect has two.
    std::vector<Call::ConnectionId> accepted;
    // Texts in order of arrival, without the blank. Nothing clears it, so tests can rely on fixed
    // positions such as received[2].
    std::vector<std::string> received;
};

// The device's own mute is a plain flag that tests may set in advance; muting another member is
// journaled, for example as "member 2 muted=true".
struct FakeMicrophone final : Corvane::WebRTC::IMicrophoneControls {
    explicit FakeMicrophone(Journal& journal) : journal(journal) {}
    bool muted = false;
    bool IsMuted() const override { return muted; }
    void SetMuted(bool value) override { muted = value; }
    void SetMute(bool value, const Room::Player& member) override {
        journal.push_back(fmt::format("member {0} muted={1}", member.ActorNumber(), value));
    }
    Journal& journal;
};

struct FakeChatVolume final : Corvane::WebRTC::IChatVolumeController {
    // One half is exact in both float and double, so tests can compare volumes for equality, and
    // it differs from the 0.0 expected without focus.
    float ChatVolume() const override { return 0.5f; }
};

struct RecordingSeats final : Corvane::Seats::IPlayerPositionController {
    explicit RecordingSeats(Journal& journal) : journal(journal) {}
    void HandlePositionMapUpdate(const Corvane::Seats::PlayerPositionMapData& data) override {
        std::string seats;
        // The comma goes in front of an entry once something is there: "3" and "-1" give "seats
        // 3,-1", and an empty list gives "seats ".
        for (const auto& d : data.Data)
            seats += (seats.empty() ? "" : ",") + d;
        journal.push_back("seats " + seats);
    }
    void HandlePositionMapError(const std::string& text) override { journal.push_back("seat error " + text); }
    Journal& journal;
};

class ConferenceFixture : public LiveFixture {
protected:
    void SetUp() override {
        // The base comes first because the session whose configuration is edited below is its own.
        LiveFixture::SetUp();
        signal = std::make_unique<SignalServer::Server>();
        signal->Start();
        factory = std::shared_ptr<Call::CallFactory>(Call::CallFactory::Loopback());
        // Factory and settings are static on the conference class, so they outlast a single test
        // and are set again for each one.
        Corvane::WebRTC::CorvaneWebRTCConference::SetCallFactory(factory);
        Corvane::WebRTC::CorvaneWebRTCConference::SetSettings({});
        Corvane::WebRTC::CorvaneWebRTCConference::ResetForTests();
        // A reference, so the tour's own configuration is changed. A test that wants other values
        // must set them before BuildConference, which already reads them.
        auto& config = *sessions->session->Tour->ServerConfiguration;
        config.SignalingURL = signal->Url();
        config.ICE_Servers = R"({"servers":[{"URL":"stun:127.0.0.1:3478","userName":"u","password":"p"}]})";
        using Corvane::Sessions::InstanceLocator;
        // The finders return addresses of fixture members; TearDown resets them before those
        // members go.
        InstanceLocator<Corvane::WebRTC::IMicrophoneControls>::SetFinder([this] { return &microphone; });
        InstanceLocator<Corvane::WebRTC::IChatVolumeController>::SetFinder([this] { return &chatVolume; });
        InstanceLocator<Corvane::Seats::IPlayerPositionController>::SetFinder([this] { return &seats; });
    }

    // Peers and conference go first, while the signalling server still runs and the finders still
    // answer. The server is stopped last.
    void TearDown() override {
        scripted.clear();
        // Null when a test never built the conference or has already destroyed it itself.
        if (conferenceObject)
            Engine::GameObject::DestroyImmediate(conferenceObject);
        conferenceObject = nullptr;
        using Corvane::Sessions::InstanceLocator;
        InstanceLocator<Corvane::WebRTC::IMicrophoneControls>::Reset();
        InstanceLocator<Corvane::WebRTC::IChatVolumeController>::Reset();
        InstanceLocator<Corvane::Seats::IPlayerPositionController>::Reset();
        Corvane::WebRTC::CorvaneWebRTCConference::SetCallFactory(nullptr);
        LiveFixture::TearDown();
        signal->Stop();
    }

    // The room client, then the conference and its participant list, as the session scene has them.
    void BuildConference() {
        BuildScene();
        conferenceObject = Engine::GameObject::Create("CorvaneWebRTCConference");
        conference = conferenceObject->AddComponent<Corvane::WebRTC::CorvaneWebRTCConference>();
        list = conferenceObject->AddComponent<Corvane::WebRTC::WebRTCGuestVisitorList>();
        // Linked before the first frame, so the list has its conference when the components start
        // to run.
        list->conference = conference;
        driver.Step();
    }

    // Steps frames until pred holds; between frames it gives the sockets' threads a
    // moment (waiting on the room client's traffic) and pumps the scripted peers.
    // The traffic is real, so on a loaded machine maxFrames quick frames can pass
    // before it arrives: the bound is also at least some seconds of wall time.
    bool Pump(const std::function<bool()>& pred, int maxFrames = 600) {
        // Both bounds must be used up before giving up: 600 frames done in two seconds still leave
        // thirteen to wait. A condition that never holds therefore costs at least fifteen seconds.
        const auto floor = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        for (int i = 0;; ++i) {
            // Asked before stepping, so a condition that already holds costs no frame.
            if (pred())
                return true;
            if (i >= maxFrames && std::chrono::steady_clock::now() >= floor)
                break;
            if (manager && manager->Client().State() != Room::ClientState::Disconnected)
                manager->Client().WaitForIncoming(std::chrono::milliseconds(3));
            else
                std::this_thread::yield();
            for (auto& peer : scripted)
                peer->Update();
            driver.Step();
        }
        return pred();
    }

    bool ConnectRoom() {
        auto task = manager->ConnectAsync();
        // Result is read only once the task is complete; running out of time gives false without
        // touching it.
        return Pump([&] { return task.IsCompleted(); }) && task.Result();
    }

    // May be called again after a finished connect, which replaces the call; a second call during
    // a pending one faults.
    bool ConnectConference() {
        auto task = conference->ConnectAsync();
        return Pump([&] { return task.IsCompleted(); }) && task.Result();
    }

    bool ConnectBoth() {
        BuildConference();
        // The room comes first because the conference does not count as connected without it.
        return ConnectRoom() && ConnectConference();
    }

    ScriptedPeer& AddPeer(std::vector<std::string> early = {}) {
        // The room name must equal the conference's. The returned reference stays valid when
        // further peers are added, since the vector moves pointers and not peers.
        scripted.push_back(std::make_unique<ScriptedPeer>(signal->Url(), "session-42", std::move(early)));
        return *scripted.back();
    }

    // The guest's listener on the signalling server.
    SignalServer::ListenerInfo GuestListener() {
        // Meant to be asked before peers are added, when the conference is the sole listener in
        // the room; with nobody there the result is a default entry.
        auto listeners = signal->Listeners("session-42");
        return listeners.empty() ? SignalServer::ListenerInfo{} : listeners.front();
    }

    std::unique_ptr<SignalServer::Server> signal;
    std::shared_ptr<Call::CallFactory> factory;
    // The journal belongs to a base class, so it is built before the fakes that refer to it and
    // destroyed after them.
    FakeMicrophone microphone{journal};
    FakeChatVolume chatVolume;
    RecordingSeats seats{journal};
    // A test that destroys the object must set this to null, or TearDown would destroy it a second
    // time.
    Engine::GameObject* conferenceObject = nullptr;
    Corvane::WebRTC::CorvaneWebRTCConference* conference = nullptr;
    Corvane::WebRTC::WebRTCGuestVisitorList* list = nullptr;
    std::vector<std::unique_ptr<ScriptedPeer>> scripted;
};

} // namespace LiveTesting
