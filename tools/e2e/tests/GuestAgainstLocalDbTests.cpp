#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ApplicationParts.h"
#include "app/screens/mysessions/UIEnterSessionCode.h"
#include "app/screens/mysessions/UIMySessions.h"
#include "app/screens/mysessions/UISessionCard.h"
#include "app/services/GuestApplication.h"
#include "app/ui/keyboard/UIVirtualKeyboard.h"
#include "app/ui/keyboard/VRKeyboard.h"
#include "capture/CaptureServices.h"
#include "platform/device/DeviceId.h"
#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Text.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "tools/localdb/Database.h"
#include "tools/localdb/Server.h"
#include "tools/signalserver/Server.h"

namespace fs = std::filesystem;
using Corvane::Sessions::UI::UIEnterSessionCode;
using Corvane::Sessions::UI::UIMySessions;
using Corvane::Sessions::UI::UISessionCard;

namespace {

class GuestAgainstLocalDb : public ::testing::Test {
protected:
    void SetUp() override {
        // The program registers presenting and capture's services the same way.
        E2e::RegisterCaptureParts();
        folder = fs::temp_directory_path() / ("corvane-e2e-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        Device::DeviceId::SetOverride(device);
        database = std::make_unique<LocalDb::Database>(folder / "localdb.sqlite");
        database->SeedDemo(std::chrono::system_clock::now());
        database->Reserve(device, "48291");
        database->Reserve(device, "73015");
        server = std::make_unique<LocalDb::Server>(*database, LocalDb::ServerOptions{});
        server->Start();
        // The conference signals where the tour's server configuration says: here, the
        // signalling server on the port it was given.
        signalServer = std::make_unique<SignalServer::Server>();
        signalServer->Start();
        for (const auto& config : database->List("object_19"))
            ASSERT_TRUE(database->Update("object_19", config["id"].get<std::string>(),
                                         {{"field_145", {{"url", signalServer->Url()}}}}));
        std::ofstream(folder / "settings.json")
            << R"({"KnackSettings":{"restUrl":")" << server->BaseUrl()
            << R"(","applicationId":"local-app","restApiKey":"local-key"},)"
            << R"("ConnectivityCheckProviderProfile":{"testURL":")" << server->Origin() << R"(/join"}})";
    }
    void TearDown() override {
        // The shared client outlives the test and serves the next one (a repeated run
        // in the same process): let what is in flight land while the runtime still
        // runs, instead of shutting the client down for good.
        if (driver)
            RunUntil([] { return Net::HttpClient::Default().PendingCount() == 0; }, 30);
        EXPECT_EQ(Net::HttpClient::Default().PendingCount(), 0u);
        app.reset();
        driver.reset();
        server.reset();
        signalServer.reset();
        database.reset();
        Device::DeviceId::ResetForTests();
        Engine::Application::ResetForTests();
        fs::remove_all(folder);
    }

    // Frames on the manual clock; between frames the test gives the HTTP
    // threads a moment, since the database answers over real loopback I/O.
    bool RunUntil(const std::function<bool()>& done, double maxEngineSeconds) {
        const int frames = static_cast<int>(maxEngineSeconds * 72);
        for (int i = 0; i < frames; ++i) {
            if (done())
                return true;
            driver->Step();
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return done();
    }

    std::vector<UISessionCard*> ActiveCards() const {
        std::vector<UISessionCard*> cards;
        for (auto* card : Engine::CurrentWorld().FindObjectsOfType<UISessionCard>(false))
            cards.push_back(card);
        return cards;
    }

    const std::string device = "e2e0device0000000000000000000001";
    fs::path folder;
    std::unique_ptr<LocalDb::Database> database;
    std::unique_ptr<LocalDb::Server> server;
    std::unique_ptr<SignalServer::Server> signalServer;
    std::unique_ptr<Testing::FrameDriver> driver;
    std::unique_ptr<Corvane::GuestApplication> app;
};

} // namespace

TEST_F(GuestAgainstLocalDb, StartUpShowsTheReservedSessionsThenASessionAddedByCodeWithItsBadge) {
    Testing::LogCapture logs;
    driver = std::make_unique<Testing::FrameDriver>(1.0 / 72.0);
    Corvane::GuestApplicationOptions options;
    options.settingsFile = (folder / "settings.json").string();
    options.dataPath = (folder / "data").string();
    app = std::make_unique<Corvane::GuestApplication>(options);
    app->Start();

    ASSERT_TRUE(RunUntil([&] { return logs.Contains("UIMySessions | card 1:"); }, 30)) << logs.Joined();
    auto lines = logs.Lines();
    std::vector<std::string> cards;
    for (auto& line : lines)
        if (line.rfind("UIMySessions | card", 0) == 0)
            cards.push_back(line);
    ASSERT_EQ(cards.size(), 2u) << logs.Joined();
    EXPECT_NE(cards[0].find("card 0: Harbour Lights"), std::string::npos) << cards[0];
    EXPECT_NE(cards[1].find("card 1: Harbour Lights"), std::string::npos) << cards[1];

    // Add the third demo session by its code on the virtual keyboard.
    auto* screen = UIMySessions::Instance();
    ASSERT_NE(screen, nullptr);
    screen->ShowAddSessionMenu();
    auto* entry = Engine::CurrentWorld().FindObjectOfType<UIEnterSessionCode>();
    ASSERT_NE(entry, nullptr);
    auto* keyboard = Corvane::UI::UIVirtualKeyboard::Instance();
    ASSERT_NE(keyboard, nullptr);
    for (char c : std::string("91527"))
        keyboard->keyboard->PressKey(std::string(1, c));
    entry->Add_Click();

    auto badged = [&] {
        for (auto* card : ActiveCards())
            if (card->newSessionBadge && card->newSessionBadge->activeSelf())
                return true;
        return false;
    };
    ASSERT_TRUE(RunUntil([&] { return badged() && ActiveCards().size() == 3; }, 30)) << logs.Joined();
    std::vector<std::string> badgedTitles;
    for (auto* card : ActiveCards())
        if (card->newSessionBadge->activeSelf())
            badgedTitles.push_back(card->titleText->text());
    ASSERT_EQ(badgedTitles.size(), 1u);
    EXPECT_EQ(badgedTitles[0], "Rooftops, next day") << "the demo session of code 91527";
    // The session service found presenting and capture's services at start.
    EXPECT_FALSE(logs.Contains("Unable to find the IAssetLibraryService service.")) << logs.Joined();
    EXPECT_FALSE(logs.Contains("Unable to find the IFileService service.")) << logs.Joined();

    app->Stop();
}
