/*
 * Runs the complete guest application inside the test process and judges it by the lines it logs.
 * Each test seeds a local tour database, writes a settings file that points the application at
 * that server, and steps frames until an awaited scene, table or log line appears. The log capture
 * is created before the application and outlives it, so the final checks read the log after the
 * application has stopped. The device id override and the engine state are process-wide, and both
 * tests reset them as their last steps, together with the temporary directory.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/localization/LanguageSelection.h"
#include "app/localization/LocaleControl.h"
#include "app/localization/LocalizationSettings.h"
#include "app/screens/UIQuitAppConfirmation.h"
#include "app/screens/mysessions/UIMySessions.h"
#include "app/services/GuestApplication.h"
#include "app/ui/Narration.h"
#include "platform/device/DeviceId.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/World.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"
#include "testing/TourDatabaseServer.h"

using namespace Corvane;

namespace {

// The position of the first line at or after `from` that starts with `text`; -1 when none.
long Find(const std::vector<std::string>& lines, const std::string& text, long from = 0) {
    // A negative start counts as 0, so the -1 of an earlier search can be passed in as it is.
    // Passing 0 to rfind lets it match at the first character only, which makes this a prefix test
    // and not a search within the line.
    for (long i = std::max(from, 0L); i < static_cast<long>(lines.size()); ++i)
        if (lines[static_cast<std::size_t>(i)].rfind(text, 0) == 0)
            return i;
    // With -1 for a missing line, the caller can check presence and order by comparing plain
    // numbers.
    return -1;
}

} // namespace

// The whole application against a tour database that answers 500: the user
// reads the error dialog, in the active language, before the code entry that
// follows a failed load; both lines stay.
TEST(ScreenNarration, AFailedLoadOfTheSessionsNarratesItsDialogBeforeTheCodeEntry) {
    // The process id in the name keeps test processes that run at the same time out of each
    // other's data. Removing the directory first clears what an earlier process with the same id
    // may have left.
    auto data = std::filesystem::temp_directory_path() / ("corvane-narration-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    Testing::TourDatabaseServer server;
    // This is the address the settings below give as the connectivity check's testURL, so it has
    // to answer for the check to succeed.
    server.Script("GET", "/join", 200, "<html>join</html>");
    // The device's visitor holds one reservation, and its session cannot be read.
    Device::DeviceId::SetOverride("dev-1");
    server.Seed("object_7", {{"id", "v1"}, {"field_72", "dev-1"}});
    // The reservation points at session s1 through field_55 and at visitor v1 through field_56.
    server.Seed("object_8", {{"id", "a1"},
                             {"field_72", "dev-1"},
                             {"field_55", nlohmann::json::array({{{"id", "s1"}}})},
                             {"field_56", nlohmann::json::array({{{"id", "v1"}}})},
                             {"field_272", true}});
    // Reads of the session records fail while the visitor and reservation records stay readable,
    // so the load gets as far as the reservation and breaks on its session.
    server.Script("GET", "/v1/objects/object_3/records", 500, R"({"errors":[{"message":"boom"}]})");
    // Declared outside the block below, because the lines are still needed after the application
    // is gone.
    Testing::LogCapture logs;
    {
        Testing::FrameDriver driver(1.0 / 72.0);
        // The stream is a temporary that is destroyed at the end of this statement. The file is
        // therefore flushed and closed before the application is built with its path.
        std::ofstream(data / "settings.json")
            << R"({"KnackSettings":{"restUrl":")" << server.BaseUrl()
            << R"(","applicationId":"local-app","restApiKey":"local-key"},)"
            << R"("ConnectivityCheckProviderProfile":{"testURL":")" << server.Origin() << R"(/join"}})";
        GuestApplicationOptions options;
        options.dataPath = data.string();
        options.settingsFile = (data / "settings.json").string();
        GuestApplication app(options);
        // At 72 frames a second, the limit of 72 * 10 steps below gives the splash and the fade
        // ten seconds of manual time to reach scene 2.
        app.Start();
        // Splash and fade on the manual clock, then the load over HTTP.
        ASSERT_TRUE(driver.StepUntil([] { return Engine::SceneManager::GetSceneByBuildIndex(2) != nullptr; },
                                     72 * 10));
        ASSERT_TRUE(driver.PumpUntil(
            [&] {
                return logs.Contains("UIMySessions | no reserved sessions; showing the session code entry");
            },
            30.0))
            << logs.Joined();
        driver.Step(3); // the code entry narrates at the end of its frame
        app.Stop();
    }
    const auto lines = logs.Lines(Engine::LogLevel::Info);
    const long dialog = Find(lines, "Screen | dialog: \"Something Went Wrong\" \"We couldn't load your "
                                    "sessions. Please try again.\" [Retry]");
    const long entry = Find(lines, "UIMySessions | no reserved sessions; showing the session code entry");
    const long panel = Find(lines, "Screen | session code panel: \"Session code\" [Add] [Join] [Cancel]");
    // The dialog must be found first: with a missing dialog at -1, the comparison on the next line
    // would hold for any entry that is present. Once dialog is 0 or more, a missing entry or panel
    // fails its own comparison.
    EXPECT_GE(dialog, 0) << logs.Joined();
    EXPECT_GT(entry, dialog);
    EXPECT_GT(panel, entry);
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Error, "Unable to find the IPresentingService service."))
        << "services not built yet stay reported as errors";
    // The override outlives the server and the application, so the next test in this process would
    // otherwise start with this device id.
    Device::DeviceId::ResetForTests();
    std::filesystem::remove_all(data);
    Engine::Application::ResetForTests();
}

// The whole application with one reserved session: after the user picks
// Japanese, every control of My Sessions, of the code panel and of the quit
// question whose text has a key in the string table reads in Japanese, and
// none of them keeps its English text.
TEST(ScreenNarration, AfterASwitchToJapaneseEveryKeyedTextOfTheScreensReadsInJapanese) {
    auto data = std::filesystem::temp_directory_path() / ("corvane-language-" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    std::filesystem::create_directories(data);
    Testing::TourDatabaseServer server;
    server.Script("GET", "/join", 200, "<html>join</html>");
    Device::DeviceId::SetOverride("dev-1");
    server.Seed("object_7", {{"id", "v1"}, {"field_72", "dev-1"}});
    server.Seed("object_2", {{"id", "t1"}, {"field_13", "Old Harbour"}});
    // Session s1 names its tour t1 through field_27, and the reservation below names s1 through
    // field_55. This chain gives the list one complete card to narrate.
    server.Seed("object_3", {{"id", "s1"},
                             {"field_27", nlohmann::json::array({{{"id", "t1"}}})},
                             {"field_79", {{"iso_timestamp", "2030-05-01T14:05:00"}}},
                             {"field_98", "48291"},
                             {"field_90", "Harbour Lights"}});
    server.Seed("object_8", {{"id", "a1"},
                             {"field_72", "dev-1"},
                             {"field_55", nlohmann::json::array({{{"id", "s1"}}})},
                             {"field_56", nlohmann::json::array({{{"id", "v1"}}})},
                             {"field_272", true}});
    Testing::LogCapture logs;
    std::size_t switched = 0;
    {
        Testing::FrameDriver driver(1.0 / 72.0);
        std::ofstream(data / "settings.json")
            << R"({"KnackSettings":{"restUrl":")" << server.BaseUrl()
            << R"(","applicationId":"local-app","restApiKey":"local-key"},)"
            << R"("ConnectivityCheckProviderProfile":{"testURL":")" << server.Origin() << R"(/join"}})";
        GuestApplicationOptions options;
        options.dataPath = data.string();
        options.settingsFile = (data / "settings.json").string();
        GuestApplication app(options);
        app.Start();
        ASSERT_TRUE(driver.StepUntil([] { return Engine::SceneManager::GetSceneByBuildIndex(2) != nullptr; },
                                     72 * 10));
        // The first card has to be narrated before the language changes, so that its English line
        // falls before the mark taken next.
        ASSERT_TRUE(driver.PumpUntil([&] { return logs.Contains("Screen | card 1:"); }, 30.0))
            << logs.Joined();

        // The number of Info lines so far is also the index of the first Info line after the
        // switch. With 40 lines logged, the old ones are 0 to 39 and index 40 is the first that
        // counts.
        switched = logs.Lines(Engine::LogLevel::Info).size();
        auto selections = Engine::CurrentWorld().FindObjectsOfType<Localization::LanguageSelection>();
        ASSERT_EQ(selections.size(), 1u);
        selections.front()->setlocaleIndex(1);
        // The instance and its table are tested for null before the identifier is read, so the
        // wait continues while either is absent. The limit of 72 steps is one second of manual
        // time.
        ASSERT_TRUE(driver.StepUntil(
            [] {
                auto* locale = Localization::LocaleControl::Instance();
                return locale && locale->currStringTable &&
                       locale->currStringTable->LocaleIdentifier().Identifier == "ja";
            },
            72));
        driver.Step(3);
        // A fresh card after the switch, the code panel, then the quit question.
        ASSERT_NE(Sessions::UI::UIMySessions::Instance(), nullptr);
        Sessions::UI::UIMySessions::Instance()->ShowAddSessionMenu();
        ASSERT_TRUE(driver.StepUntil([&] { return logs.Contains("Screen | session code panel:"); }, 72 * 3));
        auto quits = Engine::CurrentWorld().FindObjectsOfType<UIQuitAppConfirmation>(true);
        ASSERT_EQ(quits.size(), 1u);
        quits.front()->Show();
        ASSERT_TRUE(driver.StepUntil([&] { return logs.Contains("Screen | quit confirmation:"); }, 72 * 3));
        app.Stop();
    }
    // Collects the narration written after the switch. Lines from before it are rightly in English
    // and would fail the search for leftovers at the end.
    std::vector<std::string> screen;
    const auto lines = logs.Lines(Engine::LogLevel::Info);
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind("Screen | ", 0) == 0 && i >= switched)
            screen.push_back(lines[i]);
    // Looks for the text anywhere in a line, unlike Find above, because button labels stand in the
    // middle of the narration.
    auto has = [&](const std::string& text) {
        return std::any_of(screen.begin(), screen.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    // A narrated line can mix languages: here the Cancel button has changed while the title, Add
    // and Join read as before. The table loop below would fail if one of those three had a
    // differing Japanese text.
    EXPECT_TRUE(has("Screen | session code panel: \"Session code\" [Add] [Join] [キャンセル]"))
        << logs.Joined();
    EXPECT_TRUE(has("Screen | quit confirmation: \"Quit the application?\" [終了] [キャンセル]"))
        << logs.Joined();
    // The header's controls are narrated too (their texts have no key, so they stay as built).
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info,
                         "Screen | my sessions header: \"My Sessions\" [+] [English] [日本語]"))
        << logs.Joined();
    // No text that the table can say in Japanese is left in English.
    std::ifstream file(Localization::LocalizationSettings::DefaultTablePaths().front());
    ASSERT_TRUE(file) << "the string table beside the tests";
    // The auto copies the UIText_ja part out of the parsed document, which is a temporary and is
    // gone after this statement.
    const auto table = nlohmann::json::parse(file)["UIText_ja"];
    for (const auto& [key, texts] : table.items()) {
        // A missing language reads as empty. Without an English text there is nothing to look for,
        // and a text that is the same in both languages cannot show whether it was switched.
        const std::string english = texts.value("en", "");
        if (english.empty() || english == texts.value("ja", ""))
            continue;
        // Titles and messages are narrated in quotes and buttons in brackets, so both forms are
        // searched. The delimiters make the whole text match: an English "Add" is sought as [Add]
        // and is not found inside a longer label.
        EXPECT_FALSE(has(UI::Narration::Quote(english))) << key << ": \"" << english << "\"\n"
                                                         << logs.Joined();
        EXPECT_FALSE(has("[" + english + "]")) << key << ": [" << english << "]\n" << logs.Joined();
    }
    Device::DeviceId::ResetForTests();
    std::filesystem::remove_all(data);
    Engine::Application::ResetForTests();
}
