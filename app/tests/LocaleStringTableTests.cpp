/*
 * Checks the string table data and its parser without running a frame. The first test parses the
 * strings.json of the source tree and compares it with the key list below, so a key added to one
 * and not to the other fails. The second feeds Parse small malformed texts and checks which faults
 * cost only an entry and a warning and which make the whole parse fail.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "app/localization/LocalizationSettings.h"
#include "testing/LogCapture.h"

using namespace Corvane::Localization;

namespace {

// The table the application ships, read from the source tree.
std::filesystem::path ShippedTable() {
    // The source directory comes from a build definition, so the test finds the table from any
    // working directory.
    return std::filesystem::path(CORVANE_SOURCE_DIR) / "app" / "localization" / "strings.json";
}

std::string ReadAll(const std::filesystem::path& path) {
    // Binary mode leaves the bytes and line ends unchanged. A file that can't be opened gives an
    // empty text, which Parse rejects, so the failure shows up at the caller's check.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every key the screens look up.
const std::set<std::string> kKeys = {
    "AssetType.Image",
    "AssetType.Image360",
    "AssetType.Video",
    "AssetType.Video360",
    "Button.Cancel",
    "Button.Continue",
    "Button.Discard",
    "Button.EditProfile",
    "Button.Okay",
    "Button.Quit",
    "Button.Retry",
    "Button.Save",
    "Dialog.Title.CheckConnection",
    "Dialog.Message.CheckConnection",
    "Dialog.Title.UnexpectedError",
    "Dialog.Message.ErrorLoadingSessions",
    "Dialog.Message.ErrorLoadingSessionAssets",
    "Dialog.Title.RemoveSession",
    "Dialog.Message.RemoveSession",
    "Dialog.Title.MutedByHost",
    "Dialog.Message.MutedByHost",
    "Dialog.Message.Reconnecting",
    "Dialog.Message.Reconnected",
    "Dialog.Title.UnsavedChanges",
    "Dialog.Message.SaveChanges",
    "Dialog.Message.SuperFreeze",
    "Dialog.Message.SuperFreezeWaiting",
    "Dialog.Message.SuperFreezeCountdown",
    "Dialog.Message.SuperFreezeProcessing",
    "Dialog.Message.SuperFreezeDeclined",
    "Dock.Chat",
    "HostNotStarted",
    "SessionStarted",
    "Text.Adding",
    "Text.Joining",
    "Text.InvalidSessionCode",
    "Text.SessionNotFound",
    "Text.SessionAlreadyAdded",
    "You",
};

TEST(LocaleStringTableTest, ShippedTableHoldsEveryKeyInBothLanguages) {
    // A set silently drops duplicates, so a key listed twice above would bring the size below 39.
    ASSERT_EQ(kKeys.size(), 39u);
    Testing::LogCapture logs;
    std::string error;
    auto collection = StringTableCollection::Parse(ReadAll(ShippedTable()), error);
    ASSERT_TRUE(collection) << ShippedTable() << ": " << error;
    // Parse skips misfits with a warning and still succeeds, so only an empty log shows that
    // nothing was left out.
    EXPECT_TRUE(logs.Lines().empty()) << logs.Joined();
    ASSERT_EQ(collection->Tables().size(), 1u);
    auto table = collection->Tables().find("UIText_ja");
    ASSERT_NE(table, collection->Tables().end());

    std::set<std::string> keys;
    for (const auto& [key, texts] : table->second) {
        SCOPED_TRACE(key);
        keys.insert(key);
        // Exactly two texts, with "en" and "ja" both found below, leaves no room for a third or
        // misspelled locale.
        EXPECT_EQ(texts.size(), 2u);
        for (const char* locale : {"en", "ja"}) {
            auto text = texts.find(locale);
            ASSERT_NE(text, texts.end()) << locale;
            EXPECT_FALSE(text->second.empty()) << locale;
        }
    }
    // Comparing whole sets catches both directions: a key the table lacks and a key that is in the
    // table but not in the list.
    EXPECT_EQ(keys, kKeys);
}

TEST(LocaleStringTableTest, ParseSkipsWhatDoesNotFitTheShape) {
    Testing::LogCapture logs;
    std::string error;
    auto collection = StringTableCollection::Parse(R"({
        "UIText_ja": { "Good": { "en": "Good", "ja": 3 }, "Bad": "text" },
        "Broken": [1, 2]
    })",
                                                   error);
    ASSERT_TRUE(collection);
    auto english = collection->TableFor("UIText_ja", {"en", "English"});
    auto japanese = collection->TableFor("UIText_ja", {"ja", "Japanese"});
    ASSERT_NE(english->GetEntry("Good"), nullptr);
    EXPECT_EQ(*english->GetEntry("Good"), "Good");
    // The number given as "ja" costs only that one text; the English text of the same entry is
    // kept.
    EXPECT_EQ(japanese->GetEntry("Good"), nullptr);
    EXPECT_EQ(english->GetEntry("Bad"), nullptr);
    // An unknown table name gives an empty table and not null, so callers can look up keys without
    // a check.
    EXPECT_EQ(collection->TableFor("Missing", {"en", "English"})->Count(), 0u);
    // The JSON library keeps object keys sorted, so the warnings follow the alphabet and not the
    // text: "Broken" comes before "UIText_ja", and "Bad" before "Good".
    EXPECT_EQ(
        logs.Lines(Engine::LogLevel::Warning),
        (std::vector<std::string>{
            "Localization | The string table \"Broken\" is not an object; it was skipped.",
            "Localization | The entry \"Bad\" of the string table \"UIText_ja\" is not an object of texts; "
            "it was skipped.",
            "Localization | The \"ja\" text of the entry \"Good\" of the string table \"UIText_ja\" is "
            "not a string; it was skipped.",
        }));

    // Three ways to fail as a whole: valid JSON that isn't an object, a text that breaks off and
    // an empty text. Each must give no collection and leave an error message.
    for (const char* text : {"[1]", "{ \"a\": ", ""}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(StringTableCollection::Parse(text, error));
        EXPECT_FALSE(error.empty());
    }
}

} // namespace
