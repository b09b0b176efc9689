// The guide streams to a guest with real media through the local signalling server.
#include <algorithm>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/call/CallFactory.h"
#include "platform/call/Utf16.h"
#include "platform/call/WebsocketNetwork.h"
#include "tools/guide/Guide.h"
#include "tools/signalserver/Server.h"

namespace {

using namespace Call;

// Keeps the application's messages (behind one blank) away from the call, as the guest's
// conference does.
class GuestNetwork final : public WebsocketNetwork {
public:
    using WebsocketNetwork::WebsocketNetwork;
    bool Dequeue(NetworkEvent& event) override {
        while (WebsocketNetwork::Dequeue(event)) {
            if (event.type != NetEventType::ReliableMessageReceived)
                return true;
            auto text = Utf16LE::Decode(event.data);
            if (text && text->starts_with(" ")) {
                messages.push_back(text->substr(1));
                continue;
            }
            return true;
        }
        return false;
    }
    std::vector<std::string> messages;
};

TEST(GuideMessages, HaveTheShapesTheGuestsRead) {
    EXPECT_EQ(Guide::HostBroadcastText("7"), R"({"type":"QUILL_BROADCAST_HOST","photonId":"7"})");
    EXPECT_EQ(Guide::SessionInformationText("s-1", "guide"),
              R"({"type":"SESSION_INFORMATION","SessionId":"s-1","UserId":"guide"})");
    auto speakers = nlohmann::json::parse(Guide::ActiveSpeakersText({"3", "5"}));
    EXPECT_EQ(speakers["type"], "ACTIVE_SPEAKERS");
    auto list = nlohmann::json::parse(speakers["data"].get<std::string>());
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]["id"], "3");
    EXPECT_EQ(Guide::DisconnectText("MAX_PARTICIPANTS_REACHED"),
              R"({"type":"DISCONNECT","reason":"MAX_PARTICIPANTS_REACHED"})");
}

TEST(GuideHost, StreamsItsPictureToAGuestAndGreetsItAsTheHost) {
    SignalServer::Server server;
    server.Start();
    Guide::GuideOptions options;
    options.signalingUrl = server.Url();
    options.room = "session-9";
    options.photonId = "host-1";
    options.sessionId = "instance-42";
    options.activeSpeakers = {"3"};
    options.width = 320;
    options.height = 160;
    options.iceAddresses = {"127.0.0.1"};
    options.bitrateKbps = 1200;
    std::vector<std::string> logged;
    options.log = [&logged](const std::string& line) { logged.push_back(line); };
    Guide::GuideHost guide(options);
    guide.Start();

    GstMediaSettings settings;
    settings.AudioSource = GstMediaSettings::SilentMicrophone;
    settings.AudioSink = GstMediaSettings::LevelOnlyOutput;
    settings.IceAddresses = {"127.0.0.1"};
    auto engine = GstMediaEngine::Create(settings);
    CallFactory factory([engine] { return engine; });
    factory.Initialize({}, {});
    auto network = std::make_shared<GuestNetwork>(server.Url());
    auto guest = factory.CreateCall({server.Url(), true, {}, true, 2}, network);
    MediaConfig spectator;
    spectator.Audio = false;
    spectator.Video = false;
    guest->Configure(spectator);
    std::shared_ptr<const VideoFrame> frame;
    auto subscription = guest->CallEvent.Subscribe([&](const CallEventArgs& e) {
        if (e.Type == CallEventType::FrameUpdate)
            frame = e.Frame;
    });
    auto pumpUntil = [&](auto done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            guide.Update();
            guest->Update();
            std::this_thread::yield();
        }
        return true;
    };
    ASSERT_TRUE(pumpUntil([&] { return guide.IsListening(); }));
    guest->Listen("session-9");

    ASSERT_TRUE(pumpUntil([&] { return frame != nullptr && network->messages.size() >= 4; }));
    EXPECT_EQ(frame->Width, 320);
    EXPECT_EQ(frame->Height, 160);
    // The sphere's grid survives the encoder: the equator bright, the sky between lines dark.
    EXPECT_GT(frame->At(0, 13, 80), 120);
    EXPECT_LT(frame->At(0, 13, 13), 80);
    EXPECT_EQ(network->messages[0], Guide::HostBroadcastText("host-1"));
    EXPECT_EQ(network->messages[1], Guide::SessionInformationText("instance-42", "guide"));
    EXPECT_EQ(network->messages[2], Guide::ActiveSpeakersText({"3"}));
    // A guest that has not told its actor number sits nowhere yet, but learns the map.
    EXPECT_EQ(network->messages[3], Guide::SeatAssignments(options.seatCount).BroadcastText());
    ASSERT_EQ(guide.Guests().size(), 1u);

    const std::string id = guide.Guests()[0].ToString();
    EXPECT_EQ(logged[0], "streaming 320x160 at 30 fps, 1200 kbit/s, and a 440 Hz tone in room session-9");
    EXPECT_NE(std::find(logged.begin(), logged.end(), "guest " + id + " accepted"), logged.end());

    guide.SendDisconnect("MAX_PARTICIPANTS_REACHED");
    ASSERT_TRUE(pumpUntil([&] { return network->messages.size() == 5; }));
    EXPECT_EQ(network->messages[4], Guide::DisconnectText("MAX_PARTICIPANTS_REACHED"));
    // Nothing it sent asks for a room actor number.
    for (const auto& m : network->messages)
        EXPECT_EQ(m.find("GET_PHOTON_ID"), std::string::npos);
    // A spectator sends nothing: the guide tells its end, with no picture received.
    guest->Dispose();
    ASSERT_TRUE(pumpUntil([&] { return guide.Guests().empty(); }));
    EXPECT_EQ(logged.back().rfind("guest " + id + " ended after ", 0), 0u) << logged.back();
    EXPECT_TRUE(logged.back().ends_with(" s, 0 video frames received")) << logged.back();
    for (const auto& line : logged)
        EXPECT_EQ(line.find("sends video"), std::string::npos) << line;
    server.Stop();
}

} // namespace

// GLib keeps a few one-time allocations until the process ends; LeakSanitizer sees only
// GLib's own frames in them.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libglib-2.0.so\n";
}

namespace {

// Pumps the guide until the condition holds or 20 s have passed.
bool PumpUntil(Guide::GuideHost& guide, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        guide.Update();
        std::this_thread::yield();
    }
    return true;
}

} // namespace

// The signalling server goes away and comes back on its port: the guide waits
// for it instead of giving up, listens in its room again, and says both.
TEST(GuideHost, ListensAgainWhenTheSignallingServerComesBack) {
    auto server = std::make_unique<SignalServer::Server>();
    const auto port = server->Start();
    Guide::GuideOptions options;
    options.signalingUrl = server->Url();
    options.room = "session-7";
    options.width = 160;
    options.height = 80;
    options.iceAddresses = {"127.0.0.1"};
    options.relistenPause = std::chrono::milliseconds(50);
    std::vector<std::string> logged;
    options.log = [&logged](const std::string& line) { logged.push_back(line); };
    Guide::GuideHost guide(options);
    guide.Start();
    ASSERT_TRUE(PumpUntil(guide, [&] { return guide.IsListening(); }));
    ASSERT_EQ(server->Listeners("session-7").size(), 1u);

    server.reset();
    ASSERT_TRUE(PumpUntil(guide, [&] { return !guide.IsListening(); }));
    // A few tries against the closed port: still waiting, not failed.
    const auto waited = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    ASSERT_TRUE(PumpUntil(guide, [&] { return std::chrono::steady_clock::now() > waited; }));
    EXPECT_FALSE(guide.Failed());

    SignalServer::ServerOptions again;
    again.port = port;
    server = std::make_unique<SignalServer::Server>(again);
    server->Start();
    ASSERT_TRUE(PumpUntil(guide, [&] { return guide.IsListening(); }));
    EXPECT_FALSE(guide.Failed());
    ASSERT_TRUE(PumpUntil(guide, [&] { return server->Listeners("session-7").size() == 1; }));
    const auto gone =
        std::count(logged.begin(), logged.end(),
                   "the signalling server is gone; listening again in room session-7 once it is back");
    EXPECT_EQ(gone, 1) << "said once however many tries it took";
    EXPECT_NE(std::find(logged.begin(), logged.end(), "listening again in room session-7"), logged.end());
}
