/*
 * Runs the localization classes on a frame driver and checks the stored index, the selected locale
 * and the resulting texts, fonts, log lines and button looks. The fixture puts a small string
 * table and a preference store in a temporary directory. A typical test stores an index, installs
 * a settings instance with UsePackage, creates a control and steps frames until currStringTable is
 * set. The index, the settings and the control are reached through static calls, so SetUp and
 * TearDown reset that shared state around each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/localization/ApplicationLanguage.h"
#include "app/localization/LanguageSelection.h"
#include "app/localization/LocaleControl.h"
#include "app/localization/LocaleFonts.h"
#include "app/localization/LocalizationSettings.h"
#include "app/screens/browser/TourBrowserTabButtonGroup.h"
#include "app/screens/mysessions/UIMySessions.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/storage/PlayerPrefs.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/ui/Text.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using namespace Corvane::Localization;
using Engine::GameObject;
using Engine::LogLevel;
using Engine::PlayerPrefs;

namespace {

// "Other" repeats Button.Retry with different texts, so a lookup in the wrong table gives "Other
// retry" instead of "Retry". OnlyEnglish has no "ja" text, which lets a test see what one missing
// language does.
const char* kTable = R"({
  "UIText_ja": {
    "Button.Retry": { "en": "Retry", "ja": "再試行" },
    "You": { "en": "You", "ja": "あなた" },
    "OnlyEnglish": { "en": "English only" }
  },
  "Other": { "Button.Retry": { "en": "Other retry", "ja": "別" } }
})";

class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The test's name is part of the path, so two tests of one run don't share files.
        directory = std::filesystem::temp_directory_path() /
                    ("locale-tests-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                     "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was aborted never reached TearDown. Clearing the directory first keeps its
        // prefs.json from handing an old localeIndex to this test.
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
        prefs = PlayerPrefs::Open(directory / "prefs.json");
        tablePath = directory / "strings.json";
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before a package reads it.
        std::ofstream(tablePath) << kTable;
        LocaleControl::ResetForTests();
    }
    void TearDown() override {
        // The static references are dropped before the directory is deleted. The prefs member
        // still holds the store until the fixture is destroyed.
        LocaleControl::ResetForTests();
        LocalizationSettings::SetInstance(nullptr);
        PlayerPrefs::SetStore(nullptr);
        std::filesystem::remove_all(directory);
    }

    // Only installs the instance and loads nothing itself. A control brings the load about over
    // the following frames; tests that need the package loaded without a control call Initialize
    // themselves. Calling this again replaces the instance, so each case of a loop can begin with
    // no locale selected.
    std::shared_ptr<LocalizationSettings> UsePackage(std::vector<Locale> locales = {{"en", "English"},
                                                                                    {"ja", "Japanese"}}) {
        LocalizationSettingsProfile profile;
        profile.tablePath = tablePath.string();
        profile.locales = std::move(locales);
        auto settings = std::make_shared<LocalizationSettings>(profile);
        LocalizationSettings::SetInstance(settings);
        return settings;
    }
    // An empty value deletes the key, which is the state before any language was chosen and
    // differs from a stored 0.
    void Store(std::optional<int> value) {
        if (value)
            PlayerPrefs::SetInt("localeIndex", *value);
        else
            PlayerPrefs::DeleteKey("localeIndex");
        // Saving clears the unsaved mark, so a later HasUnsavedChanges reports only writes made by
        // the code under test.
        PlayerPrefs::Save();
    }
    std::optional<int> Stored() const {
        // The key is checked first so that a missing index isn't mistaken for a stored number.
        if (!PlayerPrefs::HasKey("localeIndex"))
            return std::nullopt;
        return PlayerPrefs::GetInt("localeIndex");
    }
    // The pointer is borrowed: the component belongs to its game object and is gone once that
    // object is destroyed.
    LocaleControl* MakeControl() { return GameObject::Create("Locale")->AddComponent<LocaleControl>(); }
    std::string SelectedId(const std::shared_ptr<LocalizationSettings>& settings) const {
        auto selected = settings->SelectedLocale();
        return selected ? selected->Identifier : "(none)";
    }

    std::filesystem::path directory;
    std::filesystem::path tablePath;
    std::shared_ptr<Engine::PlayerPrefsStore> prefs;
    // Constructed with the fixture and therefore before SetUp, so lines logged during the set-up
    // are captured too.
    Testing::LogCapture logs;
    Testing::FrameDriver driver{0.1};
};

TEST_F(LocaleTest, ActiveLanguageReadsTheStoredIndexClamped) {
    struct Case {
        std::optional<int> stored;
        int language;
    };
    // No package is installed here, so the limits don't come from a locale list of this test. With
    // the two languages 0 and 1, a stored 7 reads as 1, -3 reads as 0 and a missing key reads as
    // 0.
    const Case cases[] = {{std::nullopt, 0}, {0, 0}, {1, 1}, {7, 1}, {-3, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "none");
        Store(c.stored);
        EXPECT_EQ(LocaleControl::ActiveLanguage(), c.language);
    }
}

TEST_F(LocaleTest, WritingTheActiveLanguageStoresOnlyAChange) {
    auto settings = UsePackage();
    settings->Initialize();
    driver.Step(); // the locales are listed from the next frame on
    struct Case {
        std::optional<int> stored;
        int written;
        std::optional<int> after;
        bool writes;
    };
    // The written index is clamped first and then compared with the raw stored one. Writing 5 over
    // 1 clamps to 1, equals the stored value and stores nothing. Writing 1 over 7 does store,
    // although 7 already reads as Japanese, because the raw numbers differ.
    const Case cases[] = {
        {std::nullopt, 0, 0, true}, // nothing stored yet reads -1
        {std::nullopt, 5, 1, true}, {1, 1, 1, false},  {1, 5, 1, false}, {7, 1, 1, true},
        {-3, 0, 0, true},           {0, -2, 0, false}, {0, 1, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.stored.value_or(-100)) + " <- " + std::to_string(c.written));
        Store(c.stored);
        // Every case starts from English, so a selected "ja" can only come from the call below.
        settings->SetSelectedLocale({"en", "English"});
        LocaleControl::SetActiveLanguage(c.written);
        EXPECT_EQ(Stored(), c.after);
        // A change is set but not saved by SetActiveLanguage, which is why the store still reports
        // it as unsaved here.
        EXPECT_EQ(prefs->HasUnsavedChanges(), c.writes);
        // A call that stores nothing leaves the selection alone too: in the case 1 <- 1 the locale
        // stays "en" although index 1 stands for Japanese.
        EXPECT_EQ(SelectedId(settings), c.writes && c.after == 1 ? "ja" : "en");
    }
}

TEST_F(LocaleTest, StartSelectsTheStoredLanguageOnceTheLocalesAreListed) {
    struct Case {
        std::optional<int> stored;
        const char* locale;
        const char* retry;
    };
    // The 9 is clamped to 1 for the selection only. The stored value must still be 9 afterwards,
    // as starting a control doesn't write.
    const Case cases[] = {{std::nullopt, "en", "Retry"}, {1, "ja", "再試行"}, {9, "ja", "再試行"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.locale);
        Store(c.stored);
        auto settings = UsePackage();
        auto* control = MakeControl();
        driver.Step();
        EXPECT_EQ(SelectedId(settings), "(none)") << "the package lists no locale in its first frame";
        ASSERT_TRUE(driver.StepUntil([&] { return control->currStringTable != nullptr; }, 5));
        EXPECT_EQ(SelectedId(settings), c.locale);
        EXPECT_EQ(control->GetLocalizedString("Button.Retry"), c.retry);
        EXPECT_EQ(Stored(), c.stored) << "starting stores nothing";
        // The next case installs another package and index. The old control is destroyed first so
        // that it can't react to them.
        GameObject::DestroyImmediate(control->gameObject());
    }
}

TEST_F(LocaleTest, ASwitchChangesTextsAndFontsOnlyWhenTheTableHasLoaded) {
    auto settings = UsePackage();
    auto latin = Engine::UI::Font::Create("Latin");
    auto japanese = Engine::UI::Font::Create("Japanese");
    auto* label = GameObject::Create("Label")->AddComponent<Engine::UI::Text>();
    auto* fonts = label->gameObject()->AddComponent<LocaleFonts>();
    fonts->fonts.SetAsset("en", latin);
    fonts->fonts.SetAsset("ja", japanese);
    auto* control = MakeControl();
    int notifications = 0;
    auto watch = control->stringTable.SubscribeTableChanged([&](const auto&) { ++notifications; });

    ASSERT_TRUE(driver.StepUntil([&] { return control->currStringTable != nullptr; }, 5));
    EXPECT_EQ(control->GetLocalizedString("You"), "You");
    EXPECT_EQ(label->font(), latin);
    // How often the first load notifies is left open; only the increase caused by the switch is
    // checked.
    const int before = notifications;

    // The selection changes within this call, while the table, the texts and the font follow
    // together in the next frame. Between the two, lookups must still give a complete old language
    // rather than bare keys.
    LocaleControl::SetActiveLanguage(static_cast<int>(ApplicationLanguage::Japanese));
    EXPECT_EQ(SelectedId(settings), "ja");
    EXPECT_EQ(control->GetLocalizedString("You"), "You") << "the old table answers until the new one loads";
    EXPECT_EQ(label->font(), latin);
    EXPECT_EQ(notifications, before);

    driver.Step();
    // Exactly one notification per switch, so listeners don't redo their work for the same table.
    EXPECT_EQ(notifications, before + 1);
    EXPECT_EQ(control->GetLocalizedString("You"), "あなた");
    EXPECT_EQ(label->font(), japanese);

    // A disabled label keeps its font.
    fonts->SetEnabled(false);
    // Disabling LocaleFonts stops only the font change. The control still loads the English table,
    // so the text is English while the label keeps the Japanese font.
    LocaleControl::SetActiveLanguage(0);
    driver.Step();
    EXPECT_EQ(control->GetLocalizedString("You"), "You");
    EXPECT_EQ(label->font(), japanese);
}

TEST_F(LocaleTest, MissingTextsAndAnUnloadedTableGiveTheKey) {
    UsePackage();
    auto* control = MakeControl();
    // No frame has run since the control was created, so there is no table yet. The lookup gives
    // the key and a warning, not an empty text.
    EXPECT_EQ(control->GetLocalizedString("Button.Retry"), "Button.Retry");
    EXPECT_TRUE(logs.Has(LogLevel::Warning, "LocaleControl | No string table has loaded yet; the key "
                                            "\"Button.Retry\" is shown instead."));

    ASSERT_TRUE(driver.StepUntil([&] { return control->currStringTable != nullptr; }, 5));
    EXPECT_EQ(control->GetLocalizedString("OnlyEnglish"), "English only");
    EXPECT_EQ(control->GetLocalizedString("Dock.Chat"), "Dock.Chat");
    EXPECT_TRUE(logs.Has(LogLevel::Warning,
                         "LocaleControl | The string table \"UIText_ja\" has no \"en\" text "
                         "for \"Dock.Chat\"; the key is shown instead."));
    // English isn't used as a fallback: once Japanese is loaded, a key with only an "en" text
    // gives the key itself.
    LocaleControl::SetActiveLanguage(1);
    driver.Step();
    EXPECT_EQ(control->GetLocalizedString("OnlyEnglish"), "OnlyEnglish");
}

TEST_F(LocaleTest, WithoutItsDataFileThePackageStillRunsAndShowsKeys) {
    // The locales come from the profile and not from the file, so "en" can still be selected and a
    // table still arrives. That table has no texts, hence the key below.
    std::filesystem::remove(tablePath);
    auto settings = UsePackage();
    auto* control = MakeControl();
    ASSERT_TRUE(driver.StepUntil([&] { return control->currStringTable != nullptr; }, 5));
    EXPECT_EQ(SelectedId(settings), "en");
    EXPECT_EQ(control->GetLocalizedString("Button.Retry"), "Button.Retry");
    EXPECT_TRUE(logs.Has(LogLevel::Error, "Localization | The string table file \"" + tablePath.string() +
                                              "\" does not exist."));

    // Searched in two places and found in neither: the error names both.
    LocalizationSettingsProfile searching;
    // This profile gives search paths and no tablePath, which leads to the other error text. The
    // object is initialized directly and never becomes the shared instance.
    searching.searchPaths = {tablePath.parent_path() / "beside" / "strings.json",
                             tablePath.parent_path() / "share" / "strings.json"};
    LocalizationSettings searched(searching);
    searched.Initialize();
    EXPECT_TRUE(logs.Has(LogLevel::Error, "Localization | No string table file was found; searched \"" +
                                              searching.searchPaths[0].string() + "\", \"" +
                                              searching.searchPaths[1].string() + "\"."))
        << logs.Joined();

    // The file exists again but can't be parsed, and that must be reported differently from a file
    // that is missing.
    std::ofstream(tablePath) << "{ not json";
    auto broken = UsePackage();
    broken->Initialize();
    EXPECT_TRUE(logs.Has(LogLevel::Error, "Localization | The string table file \"" + tablePath.string() +
                                              "\" could not be read: the text is not valid JSON."));
}

TEST_F(LocaleTest, ALanguageBeyondTheListedLocalesIsClamped) {
    Store(1);
    // Index 1 is valid for the two languages but not for this list of one, so it is clamped again
    // to 0. The empty warning list below shows that this happens silently.
    auto settings = UsePackage({{"en", "English"}});
    auto* control = MakeControl();
    ASSERT_TRUE(driver.StepUntil([&] { return control->currStringTable != nullptr; }, 5));
    EXPECT_EQ(SelectedId(settings), "en");
    EXPECT_TRUE(logs.Lines(LogLevel::Warning).empty());
}

TEST_F(LocaleTest, TheRegistrysSettingsFileNamesTheTable) {
    // Going through the JSON library quotes and escapes the path, which a Windows path with
    // backslashes needs to stay valid JSON.
    Framework::ServiceRegistry registry(Framework::ServiceSettings::FromText(
        R"({ "LocalizationSettings": { "tablePath": )" + nlohmann::json(tablePath.string()).dump() + "} }"));
    // With no instance set, the next Instance call has to create one, and it takes its table path
    // from the registry above.
    LocalizationSettings::SetInstance(nullptr);
    EXPECT_EQ(LocalizationSettings::Instance()->TablePath(), tablePath);
}

// ---- Language buttons ----

// A tour-browser tab with its two looks; true while the selected look shows.
struct LanguageTab {
    TourBrowserTabButtonGroup* tab = nullptr;
    GameObject* selectedLook = nullptr;
    GameObject* notSelectedLook = nullptr;
    // Both looks are checked. A tab that shows both or neither counts as neither Selected nor
    // NotSelected, so a half-done switch fails whichever state is expected.
    bool Selected() const { return selectedLook->activeSelf() && !notSelectedLook->activeSelf(); }
    bool NotSelected() const { return !selectedLook->activeSelf() && notSelectedLook->activeSelf(); }
};

TEST_F(LocaleTest, LanguageButtonsShowAndStoreTheChoice) {
    auto settings = UsePackage();
    Store(1);
    // The list of played sounds is shared by the whole process, so earlier tests' clicks are
    // removed before counting.
    Engine::AudioSource::ClearAllPlayed();
    // The my-sessions screen only lends its click sound here: kept from starting its load.
    auto* screen = GameObject::Create("My sessions")->AddComponent<Corvane::Sessions::UI::UIMySessions>();
    screen->SetEnabled(false);
    screen->clickSFX = Engine::AudioClip::Create("Click", 0.05f);
    auto clicks = [&] {
        return std::count_if(Engine::AudioSource::AllPlayed().begin(), Engine::AudioSource::AllPlayed().end(),
                             [&](const Engine::AudioPlayRecord& r) { return r.clip == screen->clickSFX; });
    };
    auto* selection = GameObject::Create("Languages")->AddComponent<LanguageSelection>();
    std::vector<LanguageTab> tabs;
    // The order matters: a tab's position in tabGroup is the language index that is passed to
    // setlocaleIndex, so English is 0 and Japanese is 1.
    for (const char* name : {"English", "日本語"}) {
        LanguageTab t;
        t.tab = GameObject::Create(name, selection->gameObject())->AddComponent<TourBrowserTabButtonGroup>();
        t.selectedLook = GameObject::Create("Selected", t.tab->gameObject());
        t.notSelectedLook = GameObject::Create("NotSelected", t.tab->gameObject());
        t.tab->buttonSelected = t.selectedLook;
        t.tab->buttonNotSeleted = t.notSelectedLook;
        selection->tabGroup.push_back(t.tab);
        tabs.push_back(t);
    }
    MakeControl();
    // Nothing has been pressed yet. The stored 1 alone must bring up the Japanese tab.
    driver.Step(3);
    EXPECT_TRUE(tabs[0].NotSelected());
    EXPECT_TRUE(tabs[1].Selected());

    selection->setlocaleIndex(0);
    EXPECT_EQ(clicks(), 1);
    EXPECT_TRUE(tabs[0].Selected());
    EXPECT_TRUE(tabs[1].NotSelected());
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(SelectedId(settings), "en");

    // Pressing Japanese twice stores once.
    selection->setlocaleIndex(1);
    // The first press leaves an unsaved write. Saving it here makes a write by the second press
    // visible as a new unsaved change.
    PlayerPrefs::Save();
    selection->setlocaleIndex(1);
    EXPECT_FALSE(prefs->HasUnsavedChanges());
    EXPECT_EQ(Stored(), 1);
    // One click for English and two for Japanese: the repeated press still plays its sound
    // although it stores nothing.
    EXPECT_EQ(clicks(), 3);
    EXPECT_TRUE(tabs[1].Selected());
    // The fixture's TearDown doesn't reset this screen, so the test that created it does.
    Corvane::Sessions::UI::UIMySessions::ResetForTests();
}

} // namespace
