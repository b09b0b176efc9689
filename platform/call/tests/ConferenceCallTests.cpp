/*
 * Runs conference calls against a hand-fed network and engines that stay in the process, so every
 * step happens when the test says so. Tests queue network events, call Update to let the calls see
 * them, and compare the events a Recorder collected. The Pair fixture joins two calls by carrying
 * what one sends to the other, under the id the receiver knows its peer by. Later tests use
 * engines that fail or count, to check the restart limit, how long the factory's engine lives and
 * when shared media is prepared.
 */
#include <atomic>
#include <chrono>
#include <deque>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/call/CallFactory.h"
#include "platform/call/CallSignal.h"
#include "platform/call/ConferenceCall.h"
#include "platform/call/LoopbackMediaEngine.h"
#include "platform/call/NewestFrame.h"
#include "platform/call/Utf16.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

namespace {

using namespace Call;

// A network the test feeds by hand; what the call sends is kept for the test to pass on.
class FakeNetwork final : public INetwork {
public:
    struct Sent {
        ConnectionId id;
        std::vector<std::uint8_t> bytes;
        bool reliable;
    };

    void StartServer(const std::string& address) override { listenedOn = address; }
    void StopServer() override {}
    // The calls here meet by listening on the same room, so no outgoing connection is ever made.
    ConnectionId Connect(const std::string&) override { return ConnectionId::Invalid(); }
    void Disconnect(ConnectionId id) override { disconnected.push_back(id); }
    bool SendData(ConnectionId id, const std::uint8_t* data, std::size_t offset, std::size_t length,
                  bool reliable) override {
        // Copied out of the caller's buffer, since Relay reads the bytes after SendData has
        // returned. With offset 2 and length 3, bytes 2, 3 and 4 are kept.
        sent.push_back({id, std::vector<std::uint8_t>(data + offset, data + offset + length), reliable});
        return true;
    }
    bool Dequeue(NetworkEvent& event) override {
        if (ready.empty())
            return false;
        event = std::move(ready.front());
        ready.pop_front();
        return true;
    }
    bool Peek(NetworkEvent& event) override {
        if (ready.empty())
            return false;
        // A copy, where Dequeue moves: the event stays in front, so the next Dequeue returns the
        // same one.
        event = ready.front();
        return true;
    }
    void Flush() override {}
    // Like the real network, arrivals become visible only when pumped.
    void Update() override {
        ++updates;
        // Appended behind what is still unread, so events keep the order in which they arrived.
        for (auto& e : arrived)
            ready.push_back(std::move(e));
        arrived.clear();
    }
    void Dispose() override { disposed = true; }

    void Arrive(NetEventType type, ConnectionId id, std::vector<std::uint8_t> data = {}) {
        arrived.push_back({type, id, std::move(data)});
    }

    std::string listenedOn;
    std::vector<NetworkEvent> arrived;
    std::deque<NetworkEvent> ready;
    std::vector<Sent> sent;
    std::vector<ConnectionId> disconnected;
    int updates = 0;
    bool disposed = false;
};

// Keeps a copy of each event a call raises. The handler holds this object's address, so a Recorder
// must stay where it was built.
struct Recorder {
    explicit Recorder(ICall& call)
        : connection(call.CallEvent.Subscribe([this](const CallEventArgs& e) { events.push_back(e); })) {}
    std::vector<CallEventType> Types() const {
        std::vector<CallEventType> out;
        for (auto& e : events)
            out.push_back(e.Type);
        return out;
    }
    std::vector<CallEventArgs> events;
    // Declared after events, so the list exists before the first event can come and is destroyed
    // after the subscription.
    Engine::Connection connection;
};

// Two calls in one room, the signalling server played by hand: each call's connection to
// the other is id 5 on the first and id 9 on the second.
struct Pair : ::testing::Test {
    // A runtime first: the calls wake its main-thread runner when a frame arrives.
    Testing::FrameDriver driver;
    // Shared with the calls, so a test can still look at a network after its call was disposed or
    // destroyed.
    std::shared_ptr<FakeNetwork> netA = std::make_shared<FakeNetwork>();
    std::shared_ptr<FakeNetwork> netB = std::make_shared<FakeNetwork>();
    std::shared_ptr<LoopbackMediaEngine> engineA = LoopbackMediaEngine::Create();
    std::shared_ptr<LoopbackMediaEngine> engineB = LoopbackMediaEngine::Create();
    // The last value is how often a failed peer is negotiated again; the restart test below varies
    // it.
    NetworkConfig config{"ws://127.0.0.1:1/", true, {}, true, 2};
    std::unique_ptr<ConferenceCall> a = std::make_unique<ConferenceCall>(config, netA, engineA);
    std::unique_ptr<ConferenceCall> b = std::make_unique<ConferenceCall>(config, netB, engineB);
    // Declared after the calls, so the fixture destroys the recorders first.
    Recorder recA{*a};
    Recorder recB{*b};

    Pair() { Configure(true, true); }
    void Configure(bool dataChannelsA, bool dataChannelsB) {
        MediaConfig media;
        media.UseDataChannels = dataChannelsA;
        a->Configure(media);
        media.UseDataChannels = dataChannelsB;
        b->Configure(media);
        // One Update raises the event of the finished configuration. It is cleared below, so each
        // test starts with empty recorders. A test may configure again before it connects.
        a->Update();
        b->Update();
        recA.events.clear();
        recB.events.clear();
    }

    // Ids are local to each side: what A sends reaches B from 9, and what B sends reaches A from
    // 5. The arrivals stay hidden until the receiver's next Update.
    void Relay() {
        for (auto& s : netA->sent)
            netB->Arrive(s.reliable ? NetEventType::ReliableMessageReceived
                                    : NetEventType::UnreliableMessageReceived,
                         ConnectionId(9), s.bytes);
        for (auto& s : netB->sent)
            netA->Arrive(s.reliable ? NetEventType::ReliableMessageReceived
                                    : NetEventType::UnreliableMessageReceived,
                         ConnectionId(5), s.bytes);
        // Emptied after delivery, or the next round would send the same messages again.
        netA->sent.clear();
        netB->sent.clear();
    }
    // Both calls update before anything is carried over, so a signal sent in one round is read in
    // the next. An offer and its answer need several rounds, hence the default of 4.
    void Pump(int rounds = 4) {
        for (int i = 0; i < rounds; ++i) {
            a->Update();
            b->Update();
            Relay();
        }
    }
    void Connect() {
        a->Listen("room");
        b->Listen("room");
        netA->Arrive(NetEventType::ServerInitialized, ConnectionId(0));
        netB->Arrive(NetEventType::ServerInitialized, ConnectionId(0));
        // The payload 1 makes a call the one that offers, as the restart test's count of offers
        // shows. The two sides get different values.
        netA->Arrive(NetEventType::NewConnection, ConnectionId(5), {1});
        netB->Arrive(NetEventType::NewConnection, ConnectionId(9), {0});
        Pump();
    }
};

TEST_F(Pair, NothingIsRaisedBeforeUpdateThenListeningAndAcceptedInOrder) {
    a->Listen("room");
    EXPECT_EQ(netA->listenedOn, "room");
    netA->Arrive(NetEventType::ServerInitialized, ConnectionId(0));
    // The event has arrived at the network, but the call has not pumped it yet.
    EXPECT_TRUE(recA.events.empty());
    netB->Arrive(NetEventType::ServerInitialized, ConnectionId(0));
    netA->Arrive(NetEventType::NewConnection, ConnectionId(5), {1});
    netB->Arrive(NetEventType::NewConnection, ConnectionId(9), {0});
    EXPECT_TRUE(recA.events.empty());
    Pump();
    EXPECT_EQ(recA.Types(), (std::vector{CallEventType::WaitForIncomingCall, CallEventType::CallAccepted}));
    EXPECT_EQ(recB.Types(), (std::vector{CallEventType::WaitForIncomingCall, CallEventType::CallAccepted}));
    // Each side reports the peer under its own id for it, 5 on A and 9 on B.
    EXPECT_EQ(recA.events[1].ConnectionId, ConnectionId(5));
    EXPECT_EQ(recB.events[1].ConnectionId, ConnectionId(9));
    EXPECT_EQ(a->ServerConnection(), ConnectionId(0));
}

TEST_F(Pair, DataTextsFramesAndTheEndReachTheOtherSideOnItsUpdate) {
    Connect();
    recA.events.clear();
    recB.events.clear();
    EXPECT_TRUE(a->Send("{\"type\":\"GET_PHOTON_ID\"}", true, ConnectionId(5)));
    // No peer has the id 6, so the text goes nowhere and Send says so.
    EXPECT_FALSE(a->Send("wrong id", true, ConnectionId(6)));
    // An invalid id names no single peer; the text still reaches the one that is connected.
    EXPECT_TRUE(b->Send("back", false, ConnectionId::Invalid()));
    EXPECT_EQ(engineA->SendGeneratedFrame(64, 32, 90), 1u);
    // The texts and the frame are already sent, but the receiver raises events only inside its own
    // Update.
    EXPECT_TRUE(recB.events.empty());
    // One round is enough: B updates before Relay runs, so these events cannot have come over the
    // signalling network.
    Pump(1);
    // The frame A's engine sent arrives as B's frame update.
    ASSERT_EQ(recB.Types(), (std::vector{CallEventType::Message, CallEventType::FrameUpdate}));
    EXPECT_EQ(recB.events[0].Text, "{\"type\":\"GET_PHOTON_ID\"}");
    EXPECT_EQ(recB.events[0].ConnectionId, ConnectionId(9));
    ASSERT_TRUE(recB.events[1].Frame);
    EXPECT_EQ(recB.events[1].ConnectionId, ConnectionId(9));
    EXPECT_EQ(recB.events[1].Frame->Width, 64);
    EXPECT_EQ(recB.events[1].Frame->Rotation, 90);
    EXPECT_EQ(recB.events[1].Frame->Height, 32);
    EXPECT_EQ(recB.events[1].Frame->At(0, 3, 2), 5); // the generated gradient, x + y
    ASSERT_EQ(recA.Types(), (std::vector{CallEventType::Message}));
    EXPECT_EQ(recA.events[0].Text, "back");
    // Sent with reliable false above, and the receiver is told so.
    EXPECT_FALSE(recA.events[0].Reliable);

    // Text on the signalling link that is not a call signal belongs to the application only.
    netB->Arrive(NetEventType::ReliableMessageReceived, ConnectionId(9),
                 Utf16LE::Encode(" {\"type\":\"JOIN\"}"));
    // Id 0 is the signalling server's own connection; its text raises no message event either.
    netB->Arrive(NetEventType::ReliableMessageReceived, ConnectionId(0), Utf16LE::Encode("{\"type\":\"X\"}"));
    recB.events.clear();
    b->Update();
    EXPECT_TRUE(recB.events.empty());

    a->Dispose();
    EXPECT_TRUE(netA->disposed);
    EXPECT_TRUE(netA->disconnected.empty()); // the call never relies on disconnecting to end
    // B learns of the end in its Update, before Relay carries anything, so the word came through
    // the engines.
    Pump(1);
    EXPECT_EQ(recB.Types(), (std::vector{CallEventType::CallEnded}));
    // The server's word on the same end raises nothing more.
    netB->Arrive(NetEventType::Disconnected, ConnectionId(9));
    Pump(1);
    EXPECT_EQ(recB.Types(), (std::vector{CallEventType::CallEnded}));
}

TEST_F(Pair, FramesThatArriveBetweenTwoUpdatesReachTheCallAsTheNewestOnly) {
    Connect();
    recB.events.clear();
    // Three frames with no Update of B between them: 16 and 32 are replaced in turn, and 48 is
    // what B finds.
    for (int width : {16, 32, 48})
        EXPECT_EQ(engineA->SendGeneratedFrame(width, 16), 1u);
    b->Update();
    ASSERT_EQ(recB.Types(), (std::vector{CallEventType::FrameUpdate}));
    EXPECT_EQ(recB.events[0].Frame->Width, 48);
    // The Update took the frame out, so a later frame raises an event of its own.
    EXPECT_EQ(engineA->SendGeneratedFrame(64, 16), 1u);
    b->Update();
    ASSERT_EQ(recB.Types(), (std::vector{CallEventType::FrameUpdate, CallEventType::FrameUpdate}));
    EXPECT_EQ(recB.events[1].Frame->Width, 64);
}

TEST_F(Pair, ABurstOfFramesFromAnotherThreadWakesTheMainThreadOnceAndHandsOverTheNewest) {
    Connect();
    recB.events.clear();
    auto runner = driver.runtime().Runner();
    auto now = [] { return std::chrono::steady_clock::now(); };
    // The deadline is now, so the call returns at once and only tells whether a wake is pending.
    // None may be left from connecting, or the check after the burst would prove nothing.
    EXPECT_FALSE(runner->WaitForWork(now()));
    std::thread decoder([&] {
        for (int width : {16, 32, 48})
            engineA->SendGeneratedFrame(width, 16);
    });
    // Joined before the checks, so all three frames are in and the result does not depend on
    // timing.
    decoder.join();
    // Woken without queued work: the real-clock loop starts its next frame at once.
    EXPECT_TRUE(runner->WaitForWork(now()));
    EXPECT_EQ(runner->PendingCount(), 0u);
    b->Update();
    ASSERT_EQ(recB.Types(), (std::vector{CallEventType::FrameUpdate}));
    EXPECT_EQ(recB.events[0].Frame->Width, 48);
    // The earlier wait used up the wake. A second one, from the frames of width 32 or 48, would
    // show here.
    EXPECT_FALSE(runner->WaitForWork(now()));
}

TEST(NewestFrame, KeepsOnlyTheNewestAndCallsBackOncePerFillOfAnEmptySlot) {
    std::atomic<int> arrivals{0};
    NewestFrame slot([&] { ++arrivals; });
    std::thread decoder([&] {
        // Only the first Put finds the slot empty and returns true; the other three replace a
        // waiting frame. At height 2 a frame takes width * 3 bytes: for width 8 that is 16 of luma
        // and twice 4 of chroma, 24.
        for (int width : {2, 4, 6, 8})
            EXPECT_EQ(slot.Put(VideoFrame::FromI420(width, 2, std::vector<std::uint8_t>(width * 3))),
                      width == 2);
    });
    decoder.join();
    EXPECT_EQ(arrivals, 1);
    EXPECT_EQ(slot.Take()->Width, 8);
    // Take empties the slot, so a second Take has nothing to give.
    EXPECT_EQ(slot.Take(), nullptr);
    EXPECT_FALSE(slot.Put(nullptr)); // nothing to hand over wakes nobody
    EXPECT_TRUE(slot.Put(VideoFrame::FromI420(2, 2, std::vector<std::uint8_t>(6))));
    // Still 1 after the null frame; the 2x2 frame filled the emptied slot and made it 2.
    EXPECT_EQ(arrivals, 2);
}

TEST(VideoFrameTest, PackedI420TakesItsBytesOnlyWhenTheyFitTheSize) {
    struct Case {
        int width, height;
        std::size_t bytes;
        bool made;
    };
    // Chroma sizes round up. 4x2 needs 8 + 2 + 2 = 12 bytes; 5x3 needs 15 + 2 * (3 * 2) = 27. One
    // byte too few, a width of 0 or a negative height gives null.
    for (auto c : {Case{4, 2, 12, true}, Case{5, 3, 15 + 2 * 6, true}, Case{4, 2, 11, false},
                   Case{0, 2, 0, false}, Case{4, -1, 12, false}}) {
        auto frame = VideoFrame::FromI420(c.width, c.height, std::vector<std::uint8_t>(c.bytes, 1));
        EXPECT_EQ(frame != nullptr, c.made) << c.width << "x" << c.height << " " << c.bytes;
        if (frame) {
            EXPECT_TRUE(frame->IsValid());
            // Half the width, rounded up: 2 for width 4 and 3 for width 5.
            EXPECT_EQ(frame->Planes[1].Stride, static_cast<std::size_t>((c.width + 1) / 2));
        }
    }
}

TEST_F(Pair, WithoutADataChannelOnBothEndsSendReportsThatItDidNotSend) {
    // Replaces the configuration the fixture's constructor made, before any peer exists.
    Configure(true, false);
    Connect();
    // The peers connect all the same: data channels are not needed to be accepted.
    EXPECT_EQ(a->AcceptedConnections(), (std::vector{ConnectionId(5)}));
    EXPECT_FALSE(a->Send("text", true, ConnectionId(5)));
    EXPECT_FALSE(b->Send("text", true, ConnectionId(9)));
    Pump(1);
    // These are the two events of connecting. A text that got through would add a Message.
    EXPECT_EQ(recB.Types(), (std::vector{CallEventType::WaitForIncomingCall, CallEventType::CallAccepted}));
}

TEST_F(Pair, VolumesAreKeptForPeersNotYetUpAndClampedMuteReachesTheEngine) {
    b->SetVolume(0.25, ConnectionId(9));
    // Nobody with the id 77 ever joins, so this volume must not turn up in the engine's list.
    b->SetVolume(3.0, ConnectionId(77));
    Connect();
    // The volume set before the peer existed is applied once it is up; 0.25 is exact in binary, so
    // comparing for equality holds.
    EXPECT_EQ(engineB->Volumes(), (std::vector{0.25}));
    b->SetVolume(-1, ConnectionId(9));
    EXPECT_EQ(engineB->Volumes(), (std::vector{0.0}));
    a->SetMute(true);
    EXPECT_TRUE(a->IsMute());
    EXPECT_TRUE(engineA->IsSendMuted());
    EXPECT_FALSE(engineB->IsSendMuted());
}

TEST_F(Pair, SignalsInAnotherWritersMemberOrderConnectAndUnreadableOnesAreLoggedAndDropped) {
    Testing::LogCapture log;
    // What A sends reaches B as another JSON writer would have written it: "signal" last,
    // blanks around the members.
    auto rewrite = [](const std::vector<std::uint8_t>& bytes) {
        auto text = Utf16LE::Decode(bytes);
        // The ordered variant keeps members in the order they were added, which is what lets
        // "signal" stay last.
        auto json = nlohmann::ordered_json::parse(*text);
        nlohmann::ordered_json reordered;
        for (auto it = json.begin(); it != json.end(); ++it)
            if (it.key() != "signal")
                reordered[it.key()] = it.value();
        reordered["signal"] = json["signal"];
        // An indent of 1 also puts each member on its own line.
        return Utf16LE::Encode(reordered.dump(1));
    };
    a->Listen("room");
    b->Listen("room");
    netA->Arrive(NetEventType::ServerInitialized, ConnectionId(0));
    netB->Arrive(NetEventType::ServerInitialized, ConnectionId(0));
    netA->Arrive(NetEventType::NewConnection, ConnectionId(5), {1});
    netB->Arrive(NetEventType::NewConnection, ConnectionId(9), {0});
    // The rounds of Pump written out, because the rewriting must come between A's sending and the
    // relay. B's messages to A stay as they are.
    for (int i = 0; i < 4; ++i) {
        a->Update();
        b->Update();
        for (auto& sent : netA->sent)
            sent.bytes = rewrite(sent.bytes);
        Relay();
    }
    EXPECT_EQ(a->AcceptedConnections(), std::vector{ConnectionId(5)});
    EXPECT_EQ(b->AcceptedConnections(), std::vector{ConnectionId(9)});
    EXPECT_EQ(log.Lines(Engine::LogLevel::Warning), std::vector<std::string>{});

    // The application's own message passes unnoticed; a broken signal is told, without its text.
    netB->Arrive(NetEventType::ReliableMessageReceived, ConnectionId(9),
                 Utf16LE::Encode(" {\"type\":\"JOIN\"}"));
    netB->Arrive(NetEventType::ReliableMessageReceived, ConnectionId(9),
                 Utf16LE::Encode("{\"sdp\":\"secret\",\"signal\":\"offerr\"}"));
    netB->Arrive(NetEventType::ReliableMessageReceived, ConnectionId(9), Utf16LE::Encode("{\"signal\":"));
    b->Update();
    // Three messages but two warnings: the one with the leading blank is the application's and is
    // not logged. The first warning names the reason and leaves out the signal's "sdp" text.
    EXPECT_EQ(log.Lines(Engine::LogLevel::Warning),
              (std::vector<std::string>{"[Call] A signal from 9 was dropped: unknown signal.",
                                        "[Call] A signal from 9 was dropped: not JSON."}));
    // The dropped signals do not cost the peer its connection.
    EXPECT_EQ(b->AcceptedConnections(), std::vector{ConnectionId(9)});
}

TEST_F(Pair, APeerThatLeavesBeforeItIsUpEndsWithoutAnEvent) {
    a->Listen("room");
    netA->Arrive(NetEventType::ServerInitialized, ConnectionId(0));
    netA->Arrive(NetEventType::NewConnection, ConnectionId(5), {1});
    a->Update();
    // The peer leaves after A has met it but before any answer came, so it was never accepted.
    netA->Arrive(NetEventType::Disconnected, ConnectionId(5));
    a->Update();
    // No CallEnded, since the application was never told of a CallAccepted for this peer.
    EXPECT_EQ(recA.Types(), (std::vector{CallEventType::WaitForIncomingCall}));
    EXPECT_TRUE(a->AcceptedConnections().empty());
}

TEST_F(Pair, AHandlerMayDisposeOrDestroyTheCallInsideUpdate) {
    // The returned connection is kept in a local, so the subscription lasts through the Update
    // below.
    auto disposing = a->CallEvent.Subscribe([this](const CallEventArgs& e) {
        if (e.Type == CallEventType::WaitForIncomingCall)
            a->Dispose();
    });
    a->Listen("room");
    netA->Arrive(NetEventType::ServerInitialized, ConnectionId(0));
    netA->Arrive(NetEventType::NewConnection, ConnectionId(5), {1});
    a->Update();
    EXPECT_EQ(recA.Types(), (std::vector{CallEventType::WaitForIncomingCall}));
    EXPECT_TRUE(netA->disposed);
    // The new connection waited behind the event that disposed the call. Nothing was sent, so
    // Update stopped there and made no offer.
    EXPECT_TRUE(netA->sent.empty());

    // Destroys the call while its own Update is raising an event, so Update must not touch the
    // call after a handler returns. The lambda holds the fixture, not the call.
    auto destroying = b->CallEvent.Subscribe([this](const CallEventArgs&) { b.reset(); });
    b->Listen("room");
    netB->Arrive(NetEventType::ServerInitialized, ConnectionId(0));
    netB->Arrive(NetEventType::NewConnection, ConnectionId(9), {1});
    b->Update();
    EXPECT_FALSE(b);
    EXPECT_TRUE(netB->disposed);
}

// An engine whose peer connections never come up: each offer fails.
class FailingEngine final : public IMediaEngine {
public:
    struct Peer final : IPeerConnection {
        Peer(FailingEngine& engine, std::shared_ptr<IPeerObserver> observer)
            : engine(engine), observer(observer) {}
        void CreateOffer() override {
            ++engine.offers;
            // Reported from inside CreateOffer, so the observer is called back while its call is
            // still making the offer.
            observer->OnStateChanged(PeerState::Failed);
        }
        void SetRemoteDescription(const SessionDescription&) override {}
        void AddRemoteCandidate(const IceCandidate&) override {}
        bool SendText(std::string_view, bool) override { return false; }
        void SetVolume(double) override {}
        void Close() override { ++engine.closes; }
        // The counts live in the engine, so the test can read them after the peer is gone. The
        // engine must outlive its peers.
        FailingEngine& engine;
        std::shared_ptr<IPeerObserver> observer;
    };
    std::unique_ptr<IPeerConnection> CreatePeerConnection(const PeerConnectionConfig&,
                                                          std::shared_ptr<IPeerObserver> observer) override {
        return std::make_unique<Peer>(*this, observer);
    }
    void SetSendMute(bool) override {}
    bool IsSendMuted() const override { return false; }
    std::string DefaultVideoDevice() const override { return {}; }
    int offers = 0;
    int closes = 0;
};

TEST(ConferenceCall, AFailingPeerIsRenegotiatedUpToTheRestartLimitThenDropped) {
    // Limit 0 allows the first offer only; limit 2 allows the first and two more, three in all.
    for (int limit : {0, 2}) {
        auto network = std::make_shared<FakeNetwork>();
        auto engine = std::make_shared<FailingEngine>();
        ConferenceCall call({"ws://x/", true, {}, true, limit}, network, engine);
        Recorder rec(call);
        call.Listen("room");
        network->Arrive(NetEventType::ServerInitialized, ConnectionId(0));
        network->Arrive(NetEventType::NewConnection, ConnectionId(3), {1});
        // Five rounds are more than the three offers need, so an offer past the limit would be
        // counted too.
        for (int i = 0; i < 5; ++i)
            call.Update();
        EXPECT_EQ(engine->offers, limit + 1) << limit;
        // One Close for all the tries: the peer is closed when it is given up, not at each
        // restart.
        EXPECT_EQ(engine->closes, 1) << limit;
        // It never came up, so the application hears neither an acceptance nor an end.
        EXPECT_EQ(rec.Types(), (std::vector{CallEventType::WaitForIncomingCall})) << limit;
    }
}

TEST(CallFactory, InitializesAtOnceAndMakesCallsOnlyWithANetwork) {
    auto factory = CallFactory::Loopback();
    EXPECT_FALSE(factory->IsInitialized());
    // A network alone is not enough: before Initialize the factory returns no call.
    EXPECT_FALSE(factory->CreateCall({}, std::make_shared<FakeNetwork>()));
    bool ok = false;
    factory->Initialize([&] { ok = true; }, [](const std::string&) { FAIL(); });
    // Checked right after Initialize, so the success callback must have run inside it.
    EXPECT_TRUE(ok);
    EXPECT_TRUE(factory->IsInitialized());
    EXPECT_EQ(factory->DefaultVideoDevice(), "Loopback Camera");
    EXPECT_FALSE(factory->CreateCall({}, nullptr));
    auto call = factory->CreateCall({}, std::make_shared<FakeNetwork>());
    ASSERT_TRUE(call);
    MediaConfig media;
    media.Video = false;
    call->Configure(media);
    media.Audio = false; // the call keeps its own copy
    // Subscribed after Configure and still in time, because the event waits for Update.
    Recorder rec(*call);
    call->Update();
    EXPECT_EQ(rec.Types(), (std::vector{CallEventType::ConfigurationComplete}));
    // Changing the local media after Configure did not reach the call.
    EXPECT_TRUE(static_cast<ConferenceCall&>(*call).Media().Audio);

    // A maker that returns no engine must lead to the error callback with a reason, and the
    // factory stays uninitialized.
    CallFactory broken([] { return std::shared_ptr<IMediaEngine>(); });
    std::string error;
    broken.Initialize([] { FAIL(); }, [&](const std::string& e) { error = e; });
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(broken.IsInitialized());
}

// An engine that counts what the call asks of it ahead of its peers.
struct PreparingEngine final : IMediaEngine {
    std::unique_ptr<IPeerConnection> CreatePeerConnection(const PeerConnectionConfig& config,
                                                          std::shared_ptr<IPeerObserver> observer) override {
        ++peersMade;
        // Handed on to a loopback engine, so the call gets a working peer while this one only
        // counts.
        return inner->CreatePeerConnection(config, std::move(observer));
    }
    void SetSendMute(bool) override {}
    bool IsSendMuted() const override { return false; }
    std::string DefaultVideoDevice() const override { return "Counting Camera"; }
    // One entry per request, so the list's size is the number of calls and each entry shows which
    // audio setting came.
    void Prepare(const MediaConfig& media) override { prepared.push_back(media.Audio); }
    std::shared_ptr<IMediaEngine> inner = LoopbackMediaEngine::Create();
    std::vector<bool> prepared;
    int peersMade = 0;
};

TEST(CallFactory, TheFirstCallTakesTheEngineInitializeMadeAndNoEngineOutlivesItsCall) {
    int made = 0;
    // Weak, so the test itself does not keep the engine alive and can see when its last owner lets
    // go.
    std::weak_ptr<PreparingEngine> first;
    CallFactory factory([&] {
        ++made;
        auto engine = std::make_shared<PreparingEngine>();
        if (made == 1)
            first = engine;
        return engine;
    });
    // Empty callbacks are allowed here.
    factory.Initialize({}, {});
    EXPECT_EQ(made, 1);
    auto call = factory.CreateCall({}, std::make_shared<FakeNetwork>());
    EXPECT_EQ(made, 1) << "a join makes one engine, not two";
    EXPECT_EQ(factory.LastEngine(), first.lock());
    call.reset();
    // Only the call kept the engine alive; the factory, which still exists, must not hold it.
    EXPECT_TRUE(first.expired()) << "the finished call's engine, its microphone with it, is let go";
    EXPECT_EQ(factory.LastEngine(), nullptr);
    EXPECT_EQ(factory.DefaultVideoDevice(), "Counting Camera");
    auto second = factory.CreateCall({}, std::make_shared<FakeNetwork>());
    // Two engines over the whole test: asking for the device's name and making the second call
    // cost one more between them.
    EXPECT_EQ(made, 2);
}

TEST(ConferenceCall, TheEngineBuildsWhatPeersShareInTheFrameAfterTheConfigurationOnly) {
    auto network = std::make_shared<FakeNetwork>();
    auto engine = std::make_shared<PreparingEngine>();
    ConferenceCall call({"ws://x/", true, {}, true, 2}, network, engine);
    MediaConfig media;
    media.Video = false;
    call.Configure(media);
    call.Update(); // raises ConfigurationComplete: the join's frame stays light
    EXPECT_TRUE(engine->prepared.empty());
    // The preparation comes one Update after the event, and the third Update below must not repeat
    // it.
    call.Update();
    EXPECT_EQ(engine->prepared, std::vector<bool>{true});
    call.Update();
    EXPECT_EQ(engine->prepared.size(), 1u);

    // Configured again with a peer already there: that peer built it all.
    call.Listen("room");
    network->Arrive(NetEventType::ServerInitialized, ConnectionId(0));
    network->Arrive(NetEventType::NewConnection, ConnectionId(3), {1});
    call.Update();
    // Makes sure the peer exists before the second Configure, or the rest would test the earlier
    // case again.
    ASSERT_EQ(engine->peersMade, 1);
    call.Configure(media);
    call.Update();
    // Two updates, because the first preparation came in the second Update after its Configure; a
    // late one would be counted below.
    call.Update();
    EXPECT_EQ(engine->prepared.size(), 1u);
}

} // namespace
