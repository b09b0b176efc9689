// Calls with the real media engine, over ICE and DTLS on 127.0.0.1, signalling through the
// local server. Real sockets and codecs run, so these poll the real clock, generously
// bounded; the logic of the calls is tested on the loopback engine.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>

#include "platform/call/CallFactory.h"
#include "platform/call/GstMediaEngine.h"
#include "platform/call/WebsocketNetwork.h"
#include "testing/LogCapture.h"
#include "tools/signalserver/Server.h"
#include "tools/signalserver/tests/RecordedCall.h"

namespace {

using namespace Call;
using SignalServer::Server;

struct Member : SignalServerTests::RecordedCall {
    std::shared_ptr<GstMediaEngine> engine;
};

GstMediaSettings LoopbackSettings() {
    GstMediaSettings settings;
    // Whatever devices this machine has, the tests speak silence and only measure.
    settings.AudioSource = GstMediaSettings::SilentMicrophone;
    settings.AudioSink = GstMediaSettings::LevelOnlyOutput;
    settings.IceAddresses = {"127.0.0.1"};
    settings.Width = 320;
    settings.Height = 160;
    return settings;
}

struct GstCall : ::testing::Test {
    void SetUp() override { server.Start(); }
    void TearDown() override {
        members.clear();
        server.Stop();
    }

    Member& Join(const std::string& room, MediaConfig media, GstMediaSettings settings = LoopbackSettings(),
                 std::vector<IceServer> iceServers = {}) {
        auto& m = *members.emplace_back(std::make_unique<Member>());
        auto engine = GstMediaEngine::Create(settings);
        m.engine = engine;
        CallFactory factory([engine] { return engine; });
        factory.Initialize({}, {});
        m.call = factory.CreateCall({server.Url(), true, std::move(iceServers), true, 2},
                                    std::make_shared<WebsocketNetwork>(server.Url()));
        m.call->Configure(media);
        m.Record();
        m.call->Listen(room);
        return m;
    }

    // Pumps every call as the frame loop would until done holds.
    template <typename F> bool PumpUntil(F&& done, std::chrono::seconds bound = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + bound;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            for (auto& m : members) {
                if (m->call)
                    m->call->Update();
                if (!keepFrames) // each holds its decoder's buffer
                    std::erase_if(m->events, [](auto& e) { return e.Type == CallEventType::FrameUpdate; });
            }
            std::this_thread::yield();
        }
        return true;
    }

    // Measures what reaches the listener's output over at least a tenth of a second of audio
    // until heard(peak) holds.
    bool OutputUntil(Member& listener, bool (*holds)(double)) {
        GstMediaEngine::OutputLevel window;
        return PumpUntil([&] {
            auto level = listener.engine->TakeOutputLevel();
            window.Peak = std::max(window.Peak, level.Peak);
            window.Buffers += level.Buffers;
            if (window.Buffers < 10)
                return false;
            const bool done = holds(window.Peak);
            window = {};
            return done;
        });
    }

    // Audio only: a listener, then two speakers of a tone, in one room.
    struct Speakers {
        Member& listener;
        Member& a;
        Member& c;
    };
    Speakers JoinListenerAndTwoSpeakers() {
        auto speaker = LoopbackSettings();
        speaker.AudioSource = "audiotestsrc is-live=true wave=sine volume=0.5";
        MediaConfig audioOnly;
        audioOnly.Video = false;
        auto& listener = Join("tour", audioOnly);
        auto& a = Join("tour", audioOnly, speaker);
        return {listener, a, Join("tour", audioOnly, speaker)};
    }

    Server server;
    std::vector<std::unique_ptr<Member>> members;
    // Whether the members' frames are kept for the test to read.
    bool keepFrames = true;
};

MediaConfig WithData() {
    MediaConfig media;
    media.UseDataChannels = true;
    return media;
}

TEST_F(GstCall, TwoCallsConnectOverIceTalkOnTheDataChannelAndEndTogether) {
    auto& a = Join("tour", WithData());
    auto& b = Join("tour", WithData());
    ASSERT_TRUE(PumpUntil([&] { return a.Accepted().size() == 1 && b.Accepted().size() == 1; }));
    const ConnectionId aToB = a.Accepted()[0], bToA = b.Accepted()[0];

    // The channel opens a little after the peer connection is up.
    ASSERT_TRUE(PumpUntil([&] { return a.call->Send("{\"type\":\"GET_PHOTON_ID\"}", true, aToB); }));
    ASSERT_TRUE(PumpUntil([&] { return b.call->Send("from b", true, bToA); }));
    ASSERT_TRUE(PumpUntil([&] { return a.Messages().size() == 1 && b.Messages().size() == 1; }));
    EXPECT_EQ(b.Messages()[0], "{\"type\":\"GET_PHOTON_ID\"}");
    EXPECT_EQ(a.Messages()[0], "from b");

    b.call->Dispose();
    ASSERT_TRUE(PumpUntil([&] { return a.Count(CallEventType::CallEnded) == 1; }));
    EXPECT_EQ(a.events.back().ConnectionId, aToB);
}

TEST_F(GstCall, WithoutDataChannelsSendReportsThatItDidNotSend) {
    auto& a = Join("tour", MediaConfig{});
    auto& b = Join("tour", MediaConfig{});
    ASSERT_TRUE(PumpUntil([&] { return a.Accepted().size() == 1 && b.Accepted().size() == 1; }));
    EXPECT_FALSE(a.call->Send("text", true, a.Accepted()[0]));
}

TEST_F(GstCall, UnreachableStunAndTurnServersDoNotHoldUpAConnectionOnLoopback) {
    // Nothing answers on the discard port: their requests only time out.
    const std::vector<IceServer> servers{{"stun:127.0.0.1:9", "", ""},
                                         {"turn:127.0.0.1:9", "guest", "p@ss:word/"}};
    auto& a = Join("tour", MediaConfig{}, LoopbackSettings(), servers);
    auto& b = Join("tour", MediaConfig{}, LoopbackSettings(), servers);
    // Well under the servers' time-outs, yet generous for host candidates.
    EXPECT_TRUE(PumpUntil([&] { return a.Accepted().size() == 1 && b.Accepted().size() == 1; },
                          std::chrono::seconds(6)));
}

TEST_F(GstCall, AKnownPictureArrivesAsAnI420FrameOfItsSize) {
    auto sender = LoopbackSettings();
    // Solid red (ARGB): in I420, Y about 81, U about 90, V about 240.
    sender.VideoSource = "videotestsrc is-live=true pattern=solid-color foreground-color=0xffff0000";
    MediaConfig spectator;
    spectator.Audio = false;
    spectator.Video = false;
    auto& a = Join("tour", MediaConfig{}, sender);
    auto& b = Join("tour", spectator);
    ASSERT_TRUE(PumpUntil([&] { return b.LastFrame() != nullptr; }));
    auto frame = b.LastFrame();
    ASSERT_EQ(frame->Width, 320);
    ASSERT_EQ(frame->Height, 160);
    EXPECT_EQ(frame->Format, FramePixelFormat::I420p);
    ASSERT_TRUE(frame->IsValid());
    EXPECT_NEAR(frame->At(0, 160, 80), 81, 12);
    EXPECT_NEAR(frame->At(1, 80, 40), 90, 12);
    EXPECT_NEAR(frame->At(2, 80, 40), 240, 12);
    // The spectator sent no picture.
    EXPECT_EQ(a.LastFrame(), nullptr);
}

TEST_F(GstCall, TheSendersOrientationTravelsWithItsPictureEitherWayRoundTheOffer) {
    // The turned camera's end offers in one call and answers in the other.
    for (bool turnedOffers : {true, false}) {
        SCOPED_TRACE(turnedOffers ? "the turned camera offers" : "the turned camera answers");
        const std::string room = turnedOffers ? "first" : "second";
        auto turned = LoopbackSettings();
        turned.VideoRotation = 270;
        MediaConfig spectator;
        spectator.Audio = false;
        spectator.Video = false;
        // The signalling server has the later listener of a room make the offer.
        auto joinSecond = [&](Member& first, auto join) -> Member& {
            EXPECT_TRUE(PumpUntil([&] { return first.Count(CallEventType::WaitForIncomingCall) == 1; }));
            return join();
        };
        Member* sender = nullptr;
        Member* receiver = nullptr;
        if (turnedOffers) {
            receiver = &Join(room, spectator);
            sender = &joinSecond(*receiver, [&]() -> Member& { return Join(room, MediaConfig{}, turned); });
        } else {
            sender = &Join(room, MediaConfig{}, turned);
            receiver = &joinSecond(*sender, [&]() -> Member& { return Join(room, spectator); });
        }
        ASSERT_TRUE(PumpUntil([&] {
            auto frame = receiver->LastFrame();
            return frame && frame->Rotation == 270;
        }));
        EXPECT_EQ(receiver->LastFrame()->Width, 320); // the size is as sent: the receiver turns it
        EXPECT_EQ(sender->LastFrame(), nullptr);
        members.clear();
    }
}

TEST_F(GstCall, APeerIsHeardAtFullVolumeButNotAtZeroNorWhenItMutes) {
    auto speaker = LoopbackSettings();
    speaker.AudioSource = "audiotestsrc is-live=true wave=sine volume=0.5";
    MediaConfig audioOnly;
    audioOnly.Video = false;
    auto& a = Join("tour", audioOnly, speaker);
    auto& b = Join("tour", audioOnly);
    ASSERT_TRUE(PumpUntil([&] { return a.Accepted().size() == 1 && b.Accepted().size() == 1; }));
    const ConnectionId bToA = b.Accepted()[0];
    auto heard = [](double peak) { return peak > 0.1; };
    auto silent = [](double peak) { return peak < 0.01; };

    EXPECT_TRUE(OutputUntil(b, heard));
    b.call->SetVolume(0, bToA);
    EXPECT_TRUE(OutputUntil(b, silent));
    b.call->SetVolume(1, bToA);
    EXPECT_TRUE(OutputUntil(b, heard));
    a.call->SetMute(true);
    EXPECT_TRUE(OutputUntil(b, silent));
    // B's own microphone is silent: A hears nothing of it.
    EXPECT_TRUE(OutputUntil(a, silent));
}

TEST_F(GstCall, ASpeakerMutedBeforeItsPeersCameIsOfferedSoundAndHeardOnceItUnmutes) {
    auto speaker = LoopbackSettings();
    speaker.AudioSource = "audiotestsrc is-live=true wave=sine volume=0.5";
    MediaConfig audioOnly;
    audioOnly.Video = false;
    auto& a = Join("tour", audioOnly, speaker);
    a.call->SetMute(true);
    auto& b = Join("tour", audioOnly);
    ASSERT_TRUE(PumpUntil([&] { return a.Accepted().size() == 1 && b.Accepted().size() == 1; }));
    EXPECT_TRUE(OutputUntil(b, [](double peak) { return peak < 0.01; }));
    a.call->SetMute(false);
    EXPECT_TRUE(OutputUntil(b, [](double peak) { return peak > 0.1; }));
}

TEST_F(GstCall, ASpeakerWithEchoCancellationIsHeardWithoutAnEngineError) {
    Testing::LogCapture logs;
    auto speaker = LoopbackSettings();
    speaker.AudioSource = "audiotestsrc is-live=true wave=sine volume=0.5";
    MediaConfig cancelling;
    cancelling.Video = false;
    cancelling.EchoCancellation = true;
    MediaConfig audioOnly;
    audioOnly.Video = false;
    auto& a = Join("tour", cancelling, speaker);
    auto& b = Join("tour", audioOnly);
    ASSERT_TRUE(PumpUntil([&] { return a.Accepted().size() == 1 && b.Accepted().size() == 1; }));
    EXPECT_TRUE(OutputUntil(b, [](double peak) { return peak > 0.1; }));
    EXPECT_FALSE(logs.Contains("reported an error")) << logs.Joined();
    EXPECT_FALSE(logs.Contains("Echo cancellation needs")) << logs.Joined();
}

TEST_F(GstCall, TwoSpeakersReachTheOneOutputThroughOneMixEachAtItsOwnVolume) {
    auto [listener, a, c] = JoinListenerAndTwoSpeakers();
    ASSERT_TRUE(PumpUntil([&] { return listener.Accepted().size() == 2 && a.Accepted().size() == 2; }));
    const auto peers = listener.Accepted();
    auto heard = [](double peak) { return peak > 0.1; };
    auto silent = [](double peak) { return peak < 0.01; };

    listener.call->SetVolume(0, peers[0]);
    EXPECT_TRUE(OutputUntil(listener, heard)); // the other one still comes through the mix
    listener.call->SetVolume(0, peers[1]);
    EXPECT_TRUE(OutputUntil(listener, silent));
    listener.call->SetVolume(1, peers[0]);
    EXPECT_TRUE(OutputUntil(listener, heard));
    (void)c;
}

TEST_F(GstCall, ASpeakerWhoLeavesDoesNotStopTheMixForTheOthers) {
    auto [listener, a, c] = JoinListenerAndTwoSpeakers();
    ASSERT_TRUE(PumpUntil([&] { return listener.Accepted().size() == 2 && a.Accepted().size() == 2; }));
    auto heard = [](double peak) { return peak > 0.1; };
    EXPECT_TRUE(OutputUntil(listener, heard));

    // The input of the one who left gets no more audio: the mix goes on without it, and the
    // listener's call still ends (its peers' inputs leave the mix) when the test does.
    c.call->Dispose();
    ASSERT_TRUE(PumpUntil([&] { return listener.Count(CallEventType::CallEnded) == 1; }));
    EXPECT_TRUE(OutputUntil(listener, heard));
}

TEST_F(GstCall, ThreeGuestsWithEchoCancellationAndTheGuideHearAndSeeEachOtherThroughOneSendPathEach) {
    Testing::LogCapture logs;
    // Each member speaks a tone of its own; the guests cancel their echo, as in a session.
    auto speaking = [](int frequency) {
        auto settings = LoopbackSettings();
        settings.AudioSource =
            "audiotestsrc is-live=true wave=sine volume=0.5 freq=" + std::to_string(frequency);
        return settings;
    };
    MediaConfig guest;
    guest.EchoCancellation = true;
    std::vector<Member*> everyone{&Join("tour", MediaConfig{}, speaking(440))};
    for (int i = 0; i < 3; ++i)
        everyone.push_back(&Join("tour", guest, speaking(550 + 110 * i)));
    const std::vector<Member*> guests(everyone.begin() + 1, everyone.end());
    ASSERT_TRUE(PumpUntil(
        [&] {
            return std::all_of(everyone.begin(), everyone.end(),
                               [](Member* m) { return m->Accepted().size() == 3; });
        },
        std::chrono::seconds(40)));

    // Every peer's picture arrives, from a camera encoded once for all of them: the ones who
    // joined after it started are given a picture they can start from.
    auto seesEveryOther = [](Member* m) {
        std::set<ConnectionId> from;
        for (auto& e : m->events)
            if (e.Type == CallEventType::FrameUpdate && !e.IsLocalFrame)
                from.insert(e.ConnectionId);
        return from.size() == 3;
    };
    EXPECT_TRUE(PumpUntil([&] { return std::all_of(everyone.begin(), everyone.end(), seesEveryOther); }));

    // One speaks at a time, so what a guest hears is that one's voice.
    auto heard = [](double peak) { return peak > 0.1; };
    auto silent = [](double peak) { return peak < 0.01; };
    keepFrames = false;
    for (std::size_t s = 0; s < everyone.size(); ++s) {
        for (Member* m : everyone)
            m->call->SetMute(true);
        for (Member* listener : guests)
            ASSERT_TRUE(OutputUntil(*listener, silent));
        everyone[s]->call->SetMute(false);
        for (std::size_t g = 0; g < guests.size(); ++g) {
            if (guests[g] == everyone[s])
                continue;
            EXPECT_TRUE(OutputUntil(*guests[g], heard)) << "guest " << g << " does not hear member " << s;
        }
    }
    EXPECT_FALSE(logs.Contains("reported an error")) << logs.Joined();
    EXPECT_FALSE(logs.Contains("could not start")) << logs.Joined();
    EXPECT_FALSE(logs.Contains("Echo cancellation needs")) << logs.Joined();
}

TEST(GstEngine, AMicrophoneThatCannotBeBuiltFailsEachPeerThatSendsItAndLeavesTheOthersWorking) {
    struct Offers : IPeerObserver {
        std::mutex mutex;
        std::vector<std::string> sdps;
        void OnLocalDescription(SessionDescription d) override {
            std::lock_guard lock(mutex);
            sdps.push_back(d.Sdp);
        }
        void OnLocalCandidate(IceCandidate) override {}
        void OnStateChanged(PeerState) override {}
        void OnText(std::string, bool) override {}
        void OnFrame(std::shared_ptr<const VideoFrame>) override {}
        bool Offered() {
            std::lock_guard lock(mutex);
            return !sdps.empty();
        }
    };
    auto settings = LoopbackSettings();
    settings.AudioSource = "nosuchmicrophone";
    auto engine = GstMediaEngine::Create(settings);
    PeerConnectionConfig sending;
    for (int attempt = 0; attempt < 2; ++attempt) { // and again: nothing of the first is left over
        try {
            engine->CreatePeerConnection(sending, std::make_shared<Offers>());
            ADD_FAILURE() << "a peer was made without its microphone";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find("could not build a peer connection"), std::string::npos)
                << e.what();
        }
    }
    // A spectator sends nothing, so it still negotiates.
    PeerConnectionConfig spectator;
    spectator.Media.Audio = false;
    spectator.Media.Video = false;
    auto offers = std::make_shared<Offers>();
    auto peer = engine->CreatePeerConnection(spectator, offers);
    peer->CreateOffer();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!offers->Offered() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    EXPECT_TRUE(offers->Offered());
    peer->Close();
}

TEST(GstAudioDevices, EmptySettingsBecomeTheSystemsDevicesOrTheSilentSourceAndTheLevelSink) {
    struct Case {
        AudioDevices found;
        const char* source;
        const char* sink;
    };
    const Case cases[] = {
        {{}, GstMediaSettings::SilentMicrophone, GstMediaSettings::LevelOnlyOutput},
        {{true, true, true, true}, "pulsesrc", "pulsesink"},
        {{false, false, true, true}, "alsasrc", "alsasink"},
        {{false, true, true, false}, "alsasrc", "pulsesink"},
        {{true, false, false, false}, "pulsesrc", GstMediaSettings::LevelOnlyOutput},
    };
    for (const auto& c : cases) {
        auto [source, sink] = ChooseAudioFragments(c.found);
        EXPECT_EQ(source, c.source);
        EXPECT_EQ(sink, c.sink);
    }
    // A setting stands as it is.
    auto settings = LoopbackSettings();
    settings.AudioSink = "fakesink name=mine";
    auto engine = GstMediaEngine::Create(settings);
    EXPECT_EQ(engine->Settings().AudioSource, GstMediaSettings::SilentMicrophone);
    EXPECT_EQ(engine->Settings().AudioSink, "fakesink name=mine");
    EXPECT_FALSE(GstMediaEngine::Create()->Settings().AudioSink.empty());
}

TEST(GstCallFactory, TheDefaultFactoryMakesCallsWithRealMedia) {
    auto factory = CallFactory::Default();
    bool ready = false;
    factory->Initialize([&] { ready = true; }, {});
    ASSERT_TRUE(ready);
    auto call = factory->CreateCall({"ws://127.0.0.1:1/", true, {}, true, 2},
                                    std::make_shared<WebsocketNetwork>("ws://127.0.0.1:1/"));
    ASSERT_TRUE(call);
    EXPECT_TRUE(std::dynamic_pointer_cast<GstMediaEngine>(factory->LastEngine()));
}

} // namespace

// GLib keeps a few one-time allocations (its type system, thread pools) until the process
// ends; LeakSanitizer sees only GLib's own frames in them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n";
}

namespace {

// Keeps the descriptions a peer connection makes.
class DescriptionRecorder final : public IPeerObserver {
public:
    void OnLocalDescription(SessionDescription description) override {
        {
            std::lock_guard lock(mutex);
            descriptions.push_back(std::move(description));
        }
        changed.notify_all();
    }
    void OnLocalCandidate(IceCandidate) override {}
    void OnStateChanged(PeerState) override {}
    void OnText(std::string, bool) override {}
    void OnFrame(std::shared_ptr<const VideoFrame>) override {}

    std::optional<SessionDescription> First(std::chrono::seconds bound = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex);
        if (!changed.wait_for(lock, bound, [this] { return !descriptions.empty(); }))
            return std::nullopt;
        return descriptions.front();
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<SessionDescription> descriptions;
};

// A standard browser's offer, as one sends it before its candidates: Opus and VP8 bundled,
// header extensions at ids of its own choosing (its transport-wide congestion control at 3,
// where this engine's own offers put the orientation).
std::string BrowserOffer(bool orientation) {
    std::string sdp = "v=0\r\no=- 4611731400430051336 2 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n"
                      "a=group:BUNDLE 0 1\r\na=extmap-allow-mixed\r\na=msid-semantic: WMS s\r\n";
    const std::string transport =
        "c=IN IP4 0.0.0.0\r\na=rtcp:9 IN IP4 0.0.0.0\r\n"
        "a=ice-ufrag:Gv9k\r\na=ice-pwd:h1X2DlbjhqW1zyJMVvBsBB7q\r\n"
        "a=ice-options:trickle\r\na=fingerprint:sha-256 "
        "CF:1B:EF:CE:24:3C:47:5E:D5:70:92:77:E9:AC:44:BD:D1:D1:E9:C6:9A:09:D7:9E:05:D5:"
        "86:43:FF:3B:DC:6C\r\na=setup:actpass\r\n";
    sdp +=
        "m=audio 9 UDP/TLS/RTP/SAVPF 111\r\n" + transport +
        "a=mid:0\r\n"
        "a=extmap:1 urn:ietf:params:rtp-hdrext:ssrc-audio-level\r\n"
        "a=extmap:3 http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01\r\n"
        "a=sendrecv\r\na=msid:s a\r\na=rtcp-mux\r\na=rtcp-rsize\r\n"
        "a=rtpmap:111 opus/48000/2\r\na=rtcp-fb:111 transport-cc\r\na=fmtp:111 minptime=10;useinbandfec=1\r\n"
        "a=ssrc:1608116513 cname:c\r\n";
    sdp += "m=video 9 UDP/TLS/RTP/SAVPF 96\r\n" + transport +
           "a=mid:1\r\n"
           "a=extmap:14 urn:ietf:params:rtp-hdrext:toffset\r\n"
           "a=extmap:3 http://www.ietf.org/id/draft-holmer-rmcat-transport-wide-cc-extensions-01\r\n";
    if (orientation)
        sdp += "a=extmap:13 urn:3gpp:video-orientation\r\n";
    sdp +=
        "a=sendrecv\r\na=msid:s v\r\na=rtcp-mux\r\na=rtcp-rsize\r\n"
        "a=rtpmap:96 VP8/90000\r\na=rtcp-fb:96 nack\r\na=rtcp-fb:96 nack pli\r\na=rtcp-fb:96 transport-cc\r\n"
        "a=ssrc:3120410543 cname:c\r\n";
    return sdp;
}

// The lines of one media section ("audio", "video") of a description.
std::vector<std::string> SectionLines(const std::string& sdp, const std::string& media) {
    std::vector<std::string> out;
    bool inside = false;
    std::istringstream lines(sdp);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.starts_with("m="))
            inside = line.starts_with("m=" + media + " ");
        else if (inside)
            out.push_back(line);
    }
    return out;
}

std::vector<std::string> Extensions(const std::string& sdp, const std::string& media) {
    std::vector<std::string> out;
    for (auto& line : SectionLines(sdp, media))
        if (line.starts_with("a=extmap:"))
            out.push_back(line);
    return out;
}

TEST(GstDescriptions, AnAnswerKeepsTheOffersExtensionIdsAndOursOffersOpusInStereo) {
    auto engine = GstMediaEngine::Create(LoopbackSettings());
    struct Case {
        const char* name;
        bool orientation;
        std::vector<std::string> answered;
    };
    const std::vector<Case> cases = {
        {"the orientation at the offer's id", true, {"a=extmap:13 urn:3gpp:video-orientation"}},
        {"no orientation when the offer has none", false, {}},
    };
    for (const auto& c : cases) {
        auto recorder = std::make_shared<DescriptionRecorder>();
        auto peer = engine->CreatePeerConnection({MediaConfig{}, {}}, recorder);
        peer->SetRemoteDescription({SessionDescription::Kind::Offer, BrowserOffer(c.orientation)});
        auto answer = recorder->First();
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->Type, SessionDescription::Kind::Answer) << c.name;
        EXPECT_EQ(Extensions(answer->Sdp, "video"), c.answered) << c.name << "\n" << answer->Sdp;
        EXPECT_EQ(Extensions(answer->Sdp, "audio"), std::vector<std::string>{}) << c.name << "\n"
                                                                                << answer->Sdp;
        peer->Close();
    }

    // Our own offer names its ids, and Opus with its two channels.
    auto recorder = std::make_shared<DescriptionRecorder>();
    auto peer = engine->CreatePeerConnection({MediaConfig{}, {}}, recorder);
    peer->CreateOffer();
    auto offer = recorder->First();
    ASSERT_TRUE(offer);
    auto audio = SectionLines(offer->Sdp, "audio");
    EXPECT_TRUE(std::find(audio.begin(), audio.end(), "a=rtpmap:111 OPUS/48000/2") != audio.end())
        << offer->Sdp;
    EXPECT_EQ(Extensions(offer->Sdp, "video"),
              std::vector<std::string>{"a=extmap:3 urn:3gpp:video-orientation"});
    peer->Close();
}

} // namespace
// Pinned to an address this machine does not have, a call gathers nothing:
// the engine says so at once instead of leaving the guest waiting in silence.
TEST_F(GstCall, AGatheringWithoutACandidateIsAnErrorNamingTheAddress) {
    Testing::LogCapture logs;
    auto nowhere = LoopbackSettings();
    nowhere.IceAddresses = {"192.0.2.123"}; // a documentation address, on no machine
    Join("tour", MediaConfig{}, nowhere);
    Join("tour", MediaConfig{});
    const std::string error = "[Call] ICE gathered no candidate on the address 192.0.2.123; the peer cannot "
                              "connect (is it an address of this machine?).";
    EXPECT_TRUE(PumpUntil([&] { return logs.Has(Engine::LogLevel::Error, error); })) << logs.Joined();
}
