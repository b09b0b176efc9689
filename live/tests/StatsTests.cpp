// Connection statistics against members of a real room on the local server:
// web clients raise their reports as event 15, headsets call
// "OnStatsUpdated"; report ages run on the manual clock.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "LiveFixture.h"
#include "live/photon/ConstantsPhotonEventCode.h"
#include "live/stats/VirtualTourStatsController.h"
#include "media/core/NuvokConfig.h"
#include "platform/engine/runtime/Runtime.h"

namespace {

using Nuvok::VirtualTour::NuvokConfig;
using Nuvok::VirtualTour::VirtualTourStatsController;

// Doubled braces are literal braces to fmt, while {0} and {1} take the arguments. WebReport("ada",
// 3) gives userName "ada" and a quality with 3 dropped frames of 100. The name is inserted
// unescaped, so it must not contain quotes or backslashes.
std::string WebReport(const std::string& user, int dropped) {
    return fmt::format(
        R"({{"userName":"{0}","stats":{{"currentTime":4.5,"quality":{{"droppedVideoFrames":{1},)"
        R"("totalVideoFrames":100}}}}}})",
        user, dropped);
}

// Builds the smallest headset report used here: an id, a connection quality and no lost pictures.
// The id goes in unescaped, as in WebReport.
std::string HeadsetReport(const std::string& id, int quality) {
    return fmt::format(R"({{"OculusId":"{0}","connectionQuality":{1},"VlcMediaStats":{{"LostPictures":0}}}})",
                       id, quality);
}

// Keeps a guest in a room with a web member and a headset member, and counts the messages that
// reach the guest. The tests send through those members, wait for the count to rise and then ask
// the controller what it made of the message.
class StatsTest : public LiveTesting::LiveFixture {
protected:
    void SetUp() override {
        LiveFixture::SetUp();
        BuildScene();
        // The guest must be in the room first, because Member reads the guest's current room to
        // count its players.
        JoinWithGuide();
        web = &Member("web-client");
        headset = &Member("headset");
        // Counts arrivals independently of the controller, so a test can also wait for a payload
        // that the controller refuses. Events with other codes are not counted.
        receipts.push_back(manager->EventReceived.Subscribe([this](const Room::EventData& data) {
            if (data.code == Corvane::Photon::ConstantsPhotonEventCode::EVENT_WEB_STATS)
                ++received;
        }));
        // Headset reports come as remote calls instead of events but raise the same counter; one
        // report is sent at a time, so the two kinds cannot be confused.
        receipts.push_back(manager->Client().RpcReceived.Subscribe([this](const Room::RpcCall& call) {
            if (call.method == VirtualTourStatsController::OnStatsUpdatedRpc)
                ++received;
        }));
    }

    // The configuration outlives the fixture, so virtualGuide is put back to false for later
    // tests. The receipts capture this fixture and are released before the base class tears down
    // the room client.
    void TearDown() override {
        NuvokConfig::get().virtualGuide = false;
        receipts.clear();
        DestroyController();
        LiveFixture::TearDown();
    }

    // Joins a further peer and waits until the guest's own client lists one player more. Watching
    // the guest's list rather than the peer's means that the guest knows the sender before any
    // report is sent.
    Testing::RoomPeer& Member(const std::string& userId) {
        auto& peer = Guide(userId);
        EXPECT_TRUE(peer.Join("session-42"));
        const auto count = manager->Client().CurrentRoom()->Players().size() + 1;
        EXPECT_TRUE(PumpUntil([&] { return manager->Client().CurrentRoom()->Players().size() == count; }));
        return peer;
    }

    // Destroys the object first and then clears the controller's static state. The pointer is set
    // to null so that a later call, such as the one in TearDown, does not destroy the same object
    // twice.
    void DestroyController() {
        if (statsObject)
            Engine::GameObject::DestroyImmediate(statsObject);
        statsObject = nullptr;
        VirtualTourStatsController::ResetForTests();
    }

    // A fresh controller of the session scene, started.
    VirtualTourStatsController* NewController() {
        // Removes the previous controller first, so that there is never a second one taking the
        // same reports.
        DestroyController();
        statsObject = Engine::GameObject::Create("VirtualTourStatsController");
        auto* controller = statsObject->AddComponent<VirtualTourStatsController>();
        driver.Step();
        return controller;
    }

    // The web client raises event 15; true once the guest has taken it.
    bool FromWebClient(const Room::RoomValue& payload) {
        // Read before sending, so the wait needs a message newer than this call. If RaiseEvent
        // returns false, the wait is skipped and the result is false.
        const int before = received;
        Room::RaiseEventOptions options;
        options.reliable = true;
        return web->Client().RaiseEvent(Corvane::Photon::ConstantsPhotonEventCode::EVENT_WEB_STATS, payload,
                                        options) &&
               PumpUntil([&] { return received > before; });
    }

    // The headset calls "OnStatsUpdated" on the others; true once the guest has taken it.
    bool FromHeadset(const Room::RoomValue& argument) {
        // The count is taken before the call for the same reason as for web events. The argument
        // may be of any room value kind, which lets a case send something other than a text.
        const int before = received;
        return headset->Client().Rpc(std::string(VirtualTourStatsController::OnStatsUpdatedRpc),
                                     Room::RpcTarget::Others(), {argument}) &&
               PumpUntil([&] { return received > before; });
    }

    // Steps frames until the engine's clock reads at least target.
    void StepUntilClock(double target) {
        // The tolerance absorbs rounding in the summed frame times: a clock that reads
        // 15.9999999999 counts as 16, where a strict comparison would step one more frame.
        while (Engine::Time::realtimeSinceStartup() < target - 1e-9)
            driver.Step();
    }

    // Keeps only the error lines that carry the controller's prefix, so that an error logged by
    // another component does not fail a case.
    std::vector<std::string> ControllerErrors() const {
        std::vector<std::string> lines;
        for (const auto& line : logs.Lines(Engine::LogLevel::Error))
            if (line.starts_with("VirtualTourStatsController | "))
                lines.push_back(line);
        return lines;
    }

    Testing::RoomPeer* web = nullptr;
    Testing::RoomPeer* headset = nullptr;
    Engine::GameObject* statsObject = nullptr;
    int received = 0;
    std::vector<Engine::Connection> receipts;
};

enum class From { WebClient, Headset };

struct Report {
    // Times within a case must not decrease, because the clock is only ever stepped forward.
    double at; // seconds after the case began
    From from;
    Room::RoomValue payload;
};

struct StatsCase {
    const char* name;
    bool virtualGuide;
    std::vector<Report> reports;
    // Seconds after the case began at which the results are read. It lets a case wait beyond its
    // last report, as the first one does until 60.
    double endAt;
    bool bad; // GetConnectionQuality
    // Counts the reports held, not the users: two reports from "ada" count as 2.
    std::size_t webReports;
    // Counts one entry per OculusId, since a newer headset report replaces the older one.
    std::size_t headsetReports;
    const char* user;
    int remoteQuality;     // GetRemoteConnectionQuality(user)
    const char* statsText; // held by GetStats(user); "" for an empty text
    const char* error;     // how the one logged line ends, or none
};

// Each case sends its reports at their times to a new controller, then reads every result at
// endAt. Refused payloads must leave both lists empty and log exactly one error; a headset report
// with virtualGuide off is dropped without a log line.
TEST_F(StatsTest, ReportsDecideTheConnectionQualityByTheirKindAgeAndSender) {
    // Has stats but no quality block. The text still prints a Quality section, with zeros, while
    // the verdict stays good.
    const std::string noQuality =
        R"({"userName":"ada","stats":{"currentTime":1,"playout":{"start":0,"end":1}}})";
    const std::string ranged =
        R"({"userName":"ada","stats":{"bitrate":{"current":1.234,"avg":2,"min":0.5,"max":3.456}}})";
    // The count is a string here. The whole report is refused, not just this field, so not even
    // the user name is registered.
    const std::string wrongKind = R"({"userName":"ada","stats":{"quality":{"droppedVideoFrames":"3"}}})";
    // Age is judged when a report arrives, not as time passes. Ada's 3 dropped frames at 0 still
    // count at 60 if nothing follows. Bob's report at 14 is within 15 s, so both stay and the
    // verdict is bad; at 16 it drops Ada's, leaving 1 report and a good verdict. When Ada herself
    // reports 3 and then 0 a second later, the older report keeps the verdict bad, although her
    // text already shows 0.
    const std::vector<StatsCase> cases = {
        {"three dropped frames stay bad without a newer report",
         false,
         {{0, From::WebClient, WebReport("ada", 3)}},
         60,
         true,
         1,
         0,
         "ada",
         1,
         "  Dropped video frames: 3\n",
         nullptr},
        {"a newer report within 15 s keeps the bad one",
         false,
         {{0, From::WebClient, WebReport("ada", 3)}, {14, From::WebClient, WebReport("bob", 0)}},
         14,
         true,
         2,
         0,
         "ada",
         1,
         "ada\n",
         nullptr},
        {"a report more than 15 s later drops the bad one",
         false,
         {{0, From::WebClient, WebReport("ada", 3)}, {16, From::WebClient, WebReport("bob", 0)}},
         16,
         false,
         1,
         0,
         "ada",
         0,
         "",
         nullptr},
        {"the newest report of a user is the one written",
         false,
         {{0, From::WebClient, WebReport("ada", 3)}, {1, From::WebClient, WebReport("ada", 0)}},
         1,
         true,
         2,
         0,
         "ada",
         1,
         "  Dropped video frames: 0\n",
         nullptr},
        {"a report without quality is not bad",
         false,
         {{0, From::WebClient, noQuality}},
         0,
         false,
         1,
         0,
         "ada",
         0,
         "\nQuality\n  Creation time: 0\n",
         nullptr},
        {"a report without stats is not bad and has no text",
         false,
         {{0, From::WebClient, R"({"userName":"ada"})"}},
         0,
         false,
         1,
         0,
         "ada",
         0,
         "",
         nullptr},
        {"a ranged value keeps at most two decimals",
         false,
         {{0, From::WebClient, ranged}},
         0,
         false,
         1,
         0,
         "ada",
         0,
         "\nBitrate: 1.23  [avg / min / max = 2 / 0.5 / 3.46]\n",
         nullptr},
        {"a payload that is not a text is ignored",
         false,
         {{0, From::WebClient, Room::RoomValue(3)}},
         0,
         false,
         0,
         0,
         "ada",
         0,
         "",
         "ignored: the payload is Int, not a text."},
        {"a text that is not JSON is ignored",
         false,
         {{0, From::WebClient, R"({"userName":)"}},
         0,
         false,
         0,
         0,
         "ada",
         0,
         "",
         "ignored: the text is not JSON."},
        {"a member of the wrong kind refuses the whole report",
         false,
         {{0, From::WebClient, wrongKind}},
         0,
         false,
         0,
         0,
         "ada",
         0,
         "",
         "ignored: \"stats.quality.droppedVideoFrames\" is string, not an integer from -9223372036854775808 "
         "to "
         "9223372036854775807."},
        {"OnStatsUpdated while virtualGuide is off changes nothing",
         false,
         {{0, From::Headset, HeadsetReport("quest-7", 2)}},
         0,
         false,
         0,
         0,
         "quest-7",
         0,
         "",
         nullptr},
        {"two reports of one OculusId keep the newer",
         true,
         {{0, From::Headset, HeadsetReport("quest-7", 1)}, {1, From::Headset, HeadsetReport("quest-7", 2)}},
         1,
         false,
         0,
         1,
         "quest-7",
         2,
         "",
         nullptr},
        {"a headset's own quality comes before its web reports",
         true,
         {{0, From::WebClient, WebReport("quest-7", 3)}, {0, From::Headset, HeadsetReport("quest-7", 0)}},
         0,
         true,
         1,
         1,
         "quest-7",
         0,
         "  Dropped video frames: 3\n",
         nullptr},
        {"a headset report that is not an object is ignored",
         true,
         {{0, From::Headset, "[1,2]"}},
         0,
         false,
         0,
         0,
         "quest-7",
         0,
         "",
         "OnStatsUpdated ignored: the document is array, not an object."},
        {"an OnStatsUpdated argument that is not a text is ignored",
         true,
         {{0, From::Headset, Room::RoomValue(2.5f)}},
         0,
         false,
         0,
         0,
         "quest-7",
         0,
         "",
         "ignored: its argument is not a text."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the controller is created, so the value holds from its first frame on.
        NuvokConfig::get().virtualGuide = c.virtualGuide;
        auto* controller = NewController();
        // Cleared after the controller has started, so that only lines logged while taking the
        // reports are judged.
        logs.Clear();
        // The clock is not rewound between cases, so each case measures its times from its own
        // beginning.
        const double begin = Engine::Time::realtimeSinceStartup();
        for (const auto& report : c.reports) {
            StepUntilClock(begin + report.at);
            // Arrival is asserted because a case that expects no change would also pass if its
            // message had never reached the guest.
            ASSERT_TRUE(report.from == From::WebClient ? FromWebClient(report.payload)
                                                       : FromHeadset(report.payload));
        }
        StepUntilClock(begin + c.endAt);
        // Headset reports do not enter this verdict: a headset with quality 2 leaves it false.
        EXPECT_EQ(controller->GetConnectionQuality(), c.bad);
        EXPECT_EQ(controller->StatsRegistry().size(), c.webReports);
        EXPECT_EQ(controller->HeadsetStatsList().size(), c.headsetReports);
        // For a headset its own report decides: quality 0 wins over a web report with 3 dropped
        // frames under the same name. Without a headset report, a bad web report gives 1.
        EXPECT_EQ(controller->GetRemoteConnectionQuality(c.user), c.remoteQuality);
        // A user without reports gets 0, the same value as a good connection.
        EXPECT_EQ(controller->GetRemoteConnectionQuality("nobody"), 0);
        const auto text = controller->GetStats(c.user);
        // A non-empty expectation is looked up as a part of the text, while an empty one requires
        // the whole text to be empty.
        if (*c.statsText)
            EXPECT_NE(text.find(c.statsText), std::string::npos) << text;
        else
            EXPECT_EQ(text, "");
        const auto errors = ControllerErrors();
        if (c.error) {
            // Stops the test when the count is wrong, since front() on an empty list is undefined.
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_TRUE(errors.front().ends_with(c.error)) << errors.front();
        } else {
            // The message is evaluated only on failure, when the list has at least one line to
            // show.
            EXPECT_TRUE(errors.empty()) << errors.front();
        }
    }
}

TEST_F(StatsTest, AWebAndAHeadsetReportAreWrittenLineByLine) {
    // Needed for the headset half of the test; with the flag off its report would be ignored.
    NuvokConfig::get().virtualGuide = true;
    auto* controller = NewController();
    // The values exercise the two-decimal rounding: 12.3456 becomes 12.35, 14.999 becomes 15 and
    // 0.004 becomes 0, with trailing zeros dropped. 2.675 must give 2.68 although the nearest
    // double lies slightly below it, so plain fixed formatting with two decimals would not do. The
    // extra member "unknown" must be accepted without an error.
    ASSERT_TRUE(FromWebClient(
        R"({"userName":"Wendy","stats":{"currentTime":12.3456,"playout":{"start":0.5,"end":12.25},)"
        R"("buffer":{"start":0,"end":14.999,"delay":{"current":1.5,"avg":1.25,"min":0.004,"max":2.675}},)"
        R"("quality":{"droppedVideoFrames":3,"droppedVideoFramesCurrent":1,"corruptedVideoFrames":0,)"
        R"("corruptedVideoFramesCurrent":0,"creationTime":81234,"totalVideoFrames":2400},)"
        R"("bitrate":{"current":1.234,"avg":2,"min":0.5,"max":3.456},)"
        R"("framerate":{"current":29.97,"avg":30,"min":24,"max":30.001}},"unknown":[true]})"));
    // Compared in full, so the order of the sections, the blank lines between them and the final
    // line break are all fixed. The order is the writer's own: Buffer comes before Playout, unlike
    // in the JSON.
    EXPECT_EQ(controller->GetStats("Wendy"), "Wendy\n"
                                             "Current time: 12.35\n"
                                             "\nBuffer\n"
                                             "  Delay: 1.5  [avg / min / max = 1.25 / 0 / 2.68]\n"
                                             "  Start: 0\n"
                                             "  End: 15\n"
                                             "\nPlayout\n"
                                             "  Start: 0.5\n"
                                             "  End: 12.25\n"
                                             "\nQuality\n"
                                             "  Creation time: 81234\n"
                                             "  Corrupted video frames: 0\n"
                                             "  Corrupted video frames (current): 0\n"
                                             "  Dropped video frames: 3\n"
                                             "  Dropped video frames (current): 1\n"
                                             "  Total video frames: 2400\n"
                                             "\nBitrate: 1.23  [avg / min / max = 2 / 0.5 / 3.46]\n"
                                             "\nFramerate: 29.97  [avg / min / max = 30 / 24 / 30]\n");

    // Headset numbers are not cut to two decimals: InputBitrate 0.125 is written as 0.125. The
    // media lines also follow their own order rather than the JSON's.
    ASSERT_TRUE(FromHeadset(
        R"({"OculusId":"quest-7","connectionQuality":2,"VlcMediaStats":{"ReadBytes":1048576,)"
        R"("InputBitrate":0.125,"DemuxReadBytes":1000000,"DemuxBitrate":0.1,"DemuxCorrupted":1,)"
        R"("DemuxDiscontinuity":2,"DecodedVideo":300,"DecodedAudio":450,"DisplayedPictures":298,)"
        R"("LostPictures":2,"PlayedAudioBuffers":449,"LostAudioBuffers":1,"SentPackets":0,"SentBytes":0,)"
        R"("SendBitrate":0},"PlaybackTime":12.5,"CpuLevel":3,"GpuLevel":4,"GpuUtilLevel":0.75,)"
        R"("BatteryTemperature":31.2})"));
    // Asserted before front() is used, which needs an element.
    ASSERT_EQ(controller->HeadsetStatsList().size(), 1u);
    const auto& report = controller->HeadsetStatsList().front();
    // A connectionQuality of 2 counts as bad for the headset itself.
    EXPECT_TRUE(report.IsBadConnection());
    EXPECT_EQ(report.ToString(), "quest-7\n\n"
                                 "connectionQuality: 2\n"
                                 "Playback time: 12.5\n"
                                 "CPU level: 3\n"
                                 "GPU level: 4\n"
                                 "GPU utilization: 0.75\n"
                                 "Battery temperature: 31.2\n"
                                 "Media stats:\n"
                                 "  Decoded audio: 450\n"
                                 "  Decoded video: 300\n"
                                 "  Demux bitrate: 0.1\n"
                                 "  Demux corrupted: 1\n"
                                 "  Demux discontinuity: 2\n"
                                 "  Demux read bytes: 1000000\n"
                                 "  Displayed pictures: 298\n"
                                 "  Played audio buffers: 449\n"
                                 "  Input bitrate: 0.125\n"
                                 "  Lost audio buffers: 1\n"
                                 "  Lost pictures: 2\n"
                                 "  Read bytes: 1048576\n"
                                 "  Send bitrate: 0\n"
                                 "  Sent bytes: 0\n"
                                 "  Sent packets: 0\n");
    EXPECT_TRUE(ControllerErrors().empty());
}

TEST(WebClientStatsReader, ABrowsersFractionalCountsAreRoundedNotRefused) {
    // A browser's VideoPlaybackQuality: creationTime is a DOMHighResTimeStamp.
    struct Case {
        const char* json;
        std::int64_t creationTime;
    };
    // Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4, where rounding halves away
    // from zero would give 3 for the first. 81234.567 goes up to 81235, and -0.4 becomes 0.
    for (const Case& c : {Case{"81234.567", 81235}, Case{"2.5", 2}, Case{"3.5", 4}, Case{"-0.4", 0}}) {
        SCOPED_TRACE(c.json);
        auto report = Nuvok::VirtualTour::WebClientStats::FromJson(
            std::string(R"({"userName":"Wendy","stats":{"quality":{"droppedVideoFrames":0,"creationTime":)") +
            c.json + "}}}");
        // Both levels are optional, so they are checked before the value is read through them.
        ASSERT_TRUE(report.stats && report.stats->quality);
        EXPECT_EQ(report.stats->quality->creationTime, c.creationTime);
    }
    // Rounding does not relax the range: 1e300 does not fit into 64 bits, and converting it
    // unchecked would be undefined.
    EXPECT_THROW(Nuvok::VirtualTour::WebClientStats::FromJson(
                     R"({"userName":"Wendy","stats":{"quality":{"creationTime":1e300}}})"),
                 Nuvok::VirtualTour::StatsReadError)
        << "out of range still refuses";
}

TEST_F(StatsTest, TheControllerListensOnlyWhileEnabledAndFindsARoomClientThatWokeAfterIt) {
    // Woken before the room client: it subscribes once the client is there.
    DestroyScene();
    // Created and stepped while no room client exists, so the controller has to pick the client up
    // later without being told.
    auto* controller = NewController();
    BuildScene();
    connecting = Ignore(manager->ConnectAsync());
    ASSERT_TRUE(PumpUntil([&] { return manager->IsConnected(); }));
    // The fixture's receipts were subscribed on the room client that DestroyScene removed, so the
    // new one needs its own. Web events are enough here, as no headset call follows.
    receipts.push_back(manager->EventReceived.Subscribe([this](const Room::EventData& data) {
        if (data.code == Corvane::Photon::ConstantsPhotonEventCode::EVENT_WEB_STATS)
            ++received;
    }));
    ASSERT_TRUE(FromWebClient(WebReport("ada", 3)));
    EXPECT_TRUE(controller->GetConnectionQuality());

    controller->SetEnabled(false);
    // The event still reaches the guest, as the assertion shows; the unchanged size below
    // therefore proves that the disabled controller did not listen.
    ASSERT_TRUE(FromWebClient(WebReport("bob", 3)));
    EXPECT_EQ(controller->StatsRegistry().size(), 1u);
    controller->SetEnabled(true);
    ASSERT_TRUE(FromWebClient(WebReport("bob", 3)));
    // Ada's report survived the pause and Bob's second one was added. The one sent while disabled
    // is not made up for, or the size would be 3.
    EXPECT_EQ(controller->StatsRegistry().size(), 2u);
}

} // namespace
