// The guide's super-freeze host in a real room on the local room server, with
// a scripted guest: what the guest asks and what the room then holds. The
// countdown runs on times the test gives; the sockets are polled with
// generous bounds.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

#include <fstream>

#include "data/repository/KnackVirtualTourRepository.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/net/HttpClient.h"
#include "platform/net/ObjectStoreClient.h"
#include "testing/FrameDriver.h"
#include "testing/RoomPeer.h"
#include "testing/TourDatabaseServer.h"
#include "tools/common/SelfSignedCertificate.h"
#include "tools/guide/FreezeHost.h"
#include "tools/guide/StillUpload.h"
#include "tools/objectstore/Server.h"
#include "tools/roomserver/RoomServer.h"

namespace fs = std::filesystem;
using Guide::FreezeAnswer;
using Guide::FreezeHost;
using namespace std::chrono_literals;

namespace {

// Runs the super-freeze host and a scripted guest as two clients of one in-process room server and
// checks what each request leaves in the room. The fixture starts the server and fills the
// settings both clients share; the host enters the room first, then the guest, whose events drive
// the host while a pump moves the traffic of both. The countdown follows the time handed to
// Update, so a test jumps from t0 to t0 + 3s without waiting. The last test needs no room: it
// sends a still through an object store and a tour database over HTTP.
class FreezeHostTest : public ::testing::Test {
protected:
    // The process id keeps test programs running side by side apart. Tests within one process
    // share the path, so SetUp empties it before use.
    fs::path folder = fs::temp_directory_path() / ("guide-freeze-" + std::to_string(::getpid()));
    std::unique_ptr<RoomServer::Server> server;
    Room::AppSettings settings;
    // The host's log. A request that is turned down is looked for here.
    std::vector<std::string> lines;
    // Each picture the host hands to its upload, so the size tells how many uploads were tried.
    std::vector<std::vector<std::uint8_t>> uploads;
    // Read when an upload runs, not when the host is built. Emptying it stands for an upload that
    // failed.
    std::optional<std::string> uploadAnswer = "asset-9";
    std::unique_ptr<FreezeHost> host;
    std::unique_ptr<Testing::RoomPeer> guest;
    // The zero point of the host's clock, fixed for the whole test. A countdown begun here makes
    // no progress while the pump repeats the same time, however slow the machine is.
    FreezeHost::Clock::time_point t0 = FreezeHost::Clock::now();

    void SetUp() override {
        fs::remove_all(folder);
        fs::create_directories(folder);
        const auto cert = Tools::SelfSignedCertificate::Generate();
        cert.WriteTo(folder / "ca.pem", folder / "key.pem");
        RoomServer::ServerOptions options;
        options.certificatePem = cert.certificatePem;
        options.privateKeyPem = cert.privateKeyPem;
        options.udpPort = -1;
        server = std::make_unique<RoomServer::Server>(options);
        server->Start();
        settings.appIdRealtime = "local-room-app";
        settings.server = "127.0.0.1";
        // The options name no port, so the one to connect to is asked of the server after Start.
        settings.port = server->WssPort();
        settings.caFile = (folder / "ca.pem").string();
    }
    // Both clients go before the server they are connected to, and the folder goes last because
    // the settings point at the certificate in it.
    void TearDown() override {
        guest.reset();
        host.reset();
        server.reset();
        fs::remove_all(folder);
    }

    // The guest joins only when the host is in the room, so its first request finds the host
    // there. Returns void because gtest's ASSERT macros leave a function with a bare return.
    void StartHost(FreezeAnswer answer) {
        Guide::FreezeOptions options;
        options.room = settings;
        options.roomName = "session-52";
        options.answer = answer;
        // Only a JPEG's start and end markers. That is enough here, as the upload below keeps the
        // bytes without decoding them.
        options.still = [] { return std::vector<std::uint8_t>{0xFF, 0xD8, 0xFF, 0xD9}; };
        // There is no co_await inside, so the upload never waits on anything and a single Update
        // can carry the host from the countdown past the upload.
        options.upload = [this](std::vector<std::uint8_t> jpeg) -> Engine::Task<std::optional<std::string>> {
            uploads.push_back(std::move(jpeg));
            co_return uploadAnswer;
        };
        options.log = [this](const std::string& line) { lines.push_back(line); };
        host = std::make_unique<FreezeHost>(std::move(options));
        ASSERT_TRUE(host->Start());
        ASSERT_TRUE(PumpUntil([&] { return host->InRoom(); }));
        guest = std::make_unique<Testing::RoomPeer>("guest", settings);
        ASSERT_TRUE(guest->Join("session-52"));
    }

    // Both sides' traffic, until done holds; the host's clock stands at now.
    bool PumpUntil(const std::function<bool()>& done, FreezeHost::Clock::time_point now = {}) {
        // A default time point means that no time was given, and t0 is used.
        const auto at = now == FreezeHost::Clock::time_point{} ? t0 : now;
        // The bound runs on the real clock, apart from the time shown to the host. The condition
        // is tested before any traffic, so one that already holds returns without an Update.
        const auto deadline = std::chrono::steady_clock::now() + 15s;
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            host->Client().WaitForIncoming(5ms);
            host->Update(at);
            // There is no guest yet while StartHost waits for the host to enter the room.
            if (guest)
                guest->Pump();
        }
        return true;
    }

    // Event 16 carries the guest's wishes to the host: the tests send an empty value to ask for a
    // freeze and true to cancel one.
    void Raise(const Room::RoomValue& content) {
        ASSERT_TRUE(guest->Client().RaiseEvent(16, content, {Room::EventReceivers::All, true}));
    }
    // Event 17 brings the host's answers. Their payload is the text "True" or "False", not a bool.
    std::vector<Room::RoomValue> ApprovalsSeen() const {
        std::vector<Room::RoomValue> out;
        for (const auto& e : guest->events)
            if (e.code == 17)
                out.push_back(e.payload);
        return out;
    }
    // Searches every change the guest has received, not the present value, so states that pass
    // quickly, such as Taking, can be checked afterwards. True means the value was seen at some
    // time, perhaps before the step being tested.
    bool GuestSaw(const std::string& key, const Room::RoomValue& value) const {
        for (const auto& change : guest->roomChanges)
            if (const auto* v = Room::Find(change, key); v && *v == value)
                return true;
        return false;
    }
};

} // namespace

TEST_F(FreezeHostTest, AnAcceptedRequestCountsDownUploadsTheStillAndHandsItBack) {
    StartHost(FreezeAnswer::Accept);
    Raise(Room::RoomValue());
    ASSERT_TRUE(PumpUntil([&] { return !ApprovalsSeen().empty() && host->State() == "CountdownTimer"; }));
    EXPECT_EQ(ApprovalsSeen()[0], Room::RoomValue("True"));
    ASSERT_TRUE(PumpUntil([&] { return GuestSaw("superFreezeState", Room::RoomValue("CountdownTimer")); }));
    EXPECT_TRUE(GuestSaw("superFreezeRequesterPhotonId", Room::RoomValue(guest->ActorNumber())));
    // No more pumping is needed: Requesting comes before CountdownTimer, whose arrival was awaited
    // above.
    EXPECT_TRUE(GuestSaw("superFreezeState", Room::RoomValue("Requesting")));

    // Two seconds on, the countdown still runs; at three the still is taken.
    host->Update(t0 + 2s);
    EXPECT_EQ(host->State(), "CountdownTimer");
    EXPECT_TRUE(uploads.empty());
    // The countdown began at t0, so this is exactly its third second: the limit itself counts as
    // reached, not only a time beyond it.
    host->Update(t0 + 3s);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(host->State(), "Opening");
    ASSERT_TRUE(
        PumpUntil([&] { return GuestSaw("superFreezeAssetId", Room::RoomValue("asset-9")); }, t0 + 3s));
    EXPECT_TRUE(GuestSaw("superFreezeState", Room::RoomValue("Taking")));
    EXPECT_TRUE(GuestSaw("superFreezeState", Room::RoomValue("Uploading")));

    // A second request while the still is open is not taken.
    Raise(Room::RoomValue());
    // Waiting for the log line makes sure the host has dealt with the request before the guest
    // resets the room below.
    ASSERT_TRUE(PumpUntil([&] { return lines.back().find("not taken") != std::string::npos; }, t0 + 3s));
    // The requester puts the room back to rest; then a new request counts again.
    ASSERT_TRUE(guest->Client().SetRoomProperties({{"superFreezeState", Room::RoomValue("Ready")}}));
    // No method of the host is called here: it takes its state from the property the guest wrote.
    ASSERT_TRUE(PumpUntil([&] { return host->State() == "Ready"; }, t0 + 3s));
}

TEST_F(FreezeHostTest, ADeclinedRequestIsAnsweredFalseAndTheRoomIsReadyAgain) {
    StartHost(FreezeAnswer::Decline);
    Raise(Room::RoomValue());
    ASSERT_TRUE(PumpUntil([&] { return !ApprovalsSeen().empty(); }));
    EXPECT_EQ(ApprovalsSeen()[0], Room::RoomValue("False"));
    // Checked without a wait: once the answer has reached the guest, the host is already back at
    // rest.
    EXPECT_EQ(host->State(), "Ready");
    // Zero means no requester. It is spelled as a 32-bit integer because the comparison is with a
    // typed room value.
    ASSERT_TRUE(PumpUntil(
        [&] { return GuestSaw("superFreezeRequesterPhotonId", Room::RoomValue(std::int32_t{0})); }));
    EXPECT_TRUE(uploads.empty());
}

TEST_F(FreezeHostTest, ACancelWhileRequestingReturnsToReadyAndAFailedUploadEndsInError) {
    StartHost(FreezeAnswer::Ignore);
    Raise(Room::RoomValue(true)); // nothing pending: ignored
    Raise(Room::RoomValue());
    ASSERT_TRUE(PumpUntil([&] { return host->State() == "Requesting"; }));
    EXPECT_TRUE(ApprovalsSeen().empty()) << "an ignoring guide answers nothing";
    // The same payload that was ignored above now cancels, because a request is pending.
    Raise(Room::RoomValue(true));
    ASSERT_TRUE(PumpUntil([&] { return host->State() == "Ready"; }));
    EXPECT_TRUE(uploads.empty());
    // Makes way for a second pair in the same room. The uploads are kept, so the count of one
    // further down relies on none having been made so far.
    host.reset();
    guest.reset();

    uploadAnswer.reset();
    StartHost(FreezeAnswer::Accept);
    Raise(Room::RoomValue());
    ASSERT_TRUE(PumpUntil([&] { return host->State() == "CountdownTimer"; }));
    host->Update(t0 + 3s);
    EXPECT_EQ(uploads.size(), 1u);
    EXPECT_EQ(host->State(), "Ready") << "after the error the next request may come";
    // The host has already left Error within that one Update, so only the changes the guest
    // received still show it.
    ASSERT_TRUE(PumpUntil([&] { return GuestSaw("superFreezeState", Room::RoomValue("Error")); }, t0 + 3s));
}

// The still itself and its way into the session: the local object store and
// the tour database stand-in over real HTTP on 127.0.0.1.
TEST(StillUpload, TheStillIsTheGuidesPictureAndBecomesASessionAsset) {
    const auto jpeg = Guide::StillOfTestPicture(64, 32, 0.0);
    auto decoded = Engine::ImageConversion::Decode(jpeg);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 64);
    EXPECT_EQ(decoded->height, 32);

    const fs::path folder = fs::temp_directory_path() / ("guide-still-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    Testing::FrameDriver driver;
    Testing::TourDatabaseServer database;
    ObjectStore::ServerOptions storeOptions;
    storeOptions.root = folder / "store";
    storeOptions.credentials["AKIDGUIDE"] = "guide-secret";
    storeOptions.buckets = {"session-assets"};
    ObjectStore::Server store(std::move(storeOptions));
    store.Start();
    {
        // Declared first in the block and so destroyed last, after the store client and the
        // repository that hold its address. The block ends before the store is stopped.
        Net::HttpClient http;
        Net::ObjectStoreSettings settings;
        settings.endpoint = store.Origin();
        settings.pathStyle = true;
        auto client = std::make_shared<Net::ObjectStoreClient>(
            settings, Net::ObjectStoreCredentials{"AKIDGUIDE", "guide-secret"}, &http);
        Corvane::Core::Data::KnackRepositoryOptions options;
        Corvane::Core::Data::KnackSettings knack;
        knack.restUrl = database.BaseUrl();
        knack.applicationId = "app";
        knack.restApiKey = "key";
        options.settings = knack;
        options.client = &http;
        auto records = std::make_shared<Corvane::Core::Data::KnackVirtualTourRepository>(std::move(options));
        auto upload =
            Guide::UploadStill(client, records, {"session-assets", "g1", "s1"}, "SuperFreeze.jpg", jpeg);
        ASSERT_TRUE(driver.PumpUntil([&] { return upload.IsCompleted(); }, 20.0));
        const auto id = upload.Result();
        ASSERT_TRUE(id);
        auto asset = database.Record("object_33", *id);
        ASSERT_TRUE(asset);
        const std::string key = (*asset)["field_292"];
        // Searching backwards from position 0 can match only there, so this tests the prefix.
        EXPECT_EQ(key.rfind("g1/", 0), 0u) << key;
        // The ending is 16 characters long, the dash included. What stands between prefix and
        // ending is left open.
        EXPECT_EQ(key.substr(key.size() - 16), "-SuperFreeze.jpg");
        EXPECT_EQ((*asset)["field_293"], "360");
        // The record's key lacks the "public/" under which the store keeps the object, so it is
        // added here.
        std::ifstream stored(folder / "store" / "session-assets" / ("public/" + key), std::ios::binary);
        EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(stored), {}), jpeg);
        EXPECT_EQ(database.Records("object_34").size(), 1u) << "linked to the session";
        http.Shutdown();
    }
    store.Stop();
    fs::remove_all(folder);
}
