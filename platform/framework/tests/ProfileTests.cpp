#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/framework/ServiceRegistry.h"
#include "testing/LogCapture.h"

using namespace Framework;
using Engine::LogLevel;

namespace {

struct AvatarEntry {
    std::string url;
    bool enabled = true;
    void FromJson(const ProfileReader& reader) {
        reader.Read("url", url);
        reader.Read("enabled", enabled);
    }
};

struct ExampleServiceProfile {
    static constexpr std::string_view ProfileName = "ExampleServiceProfile";
    std::uint8_t maxUsersInRoom = 30;
    int retries = 3;
    float fadeDuration = 1.0f;
    bool allowSpectators = false;
    std::string testURL = "https://example.invalid/join";
    std::vector<std::string> permissions = {"a", "b"};
    std::optional<int> udpPort;
    Engine::Vector3 offset = {0, 1, 2};
    AvatarEntry fallback{"default.glb"};
    std::vector<AvatarEntry> avatars;

    void FromJson(const ProfileReader& reader) {
        reader.Read("maxUsersInRoom", maxUsersInRoom);
        reader.Read("retries", retries);
        reader.Read("fadeDuration", fadeDuration);
        reader.Read("allowSpectators", allowSpectators);
        reader.Read("testURL", testURL);
        reader.Read("permissions", permissions);
        reader.Read("udpPort", udpPort);
        reader.Read("offset", offset);
        reader.Read("fallback", fallback);
        reader.Read("avatars", avatars);
    }
};

} // namespace

TEST(Profiles, SettingsOverrideTheDefaultsMemberByMember) {
    Testing::LogCapture logs;
    auto settings = ServiceSettings::FromText(R"({
        "ExampleServiceProfile": {
            "maxUsersInRoom": 20,
            "fadeDuration": 0.5,
            "permissions": ["x"],
            "offset": {"x": 1, "y": 2, "z": 3},
            "avatars": [{"url": "one.glb"}, {"url": "two.glb", "enabled": false, "extra": 1}],
            "somethingNew": {"ignored": true}
        },
        "ExampleService": { "retries": 5, "udpPort": 5055, "fallback": {"enabled": false} },
        "OtherService": { "retries": 9 }
    })");
    ServiceRegistry registry(std::move(settings));
    auto profile = registry.LoadProfile<ExampleServiceProfile>("ExampleService");

    EXPECT_EQ(profile.maxUsersInRoom, 20);
    EXPECT_EQ(profile.retries, 5) << "the service's name is a key too";
    EXPECT_FLOAT_EQ(profile.fadeDuration, 0.5f);
    EXPECT_FALSE(profile.allowSpectators);
    EXPECT_EQ(profile.testURL, "https://example.invalid/join");
    EXPECT_EQ(profile.permissions, (std::vector<std::string>{"x"}));
    EXPECT_EQ(profile.udpPort, 5055);
    EXPECT_FLOAT_EQ(profile.offset.z, 3.f);
    EXPECT_EQ(profile.fallback.url, "default.glb") << "a nested object keeps the members it does not name";
    EXPECT_FALSE(profile.fallback.enabled);
    ASSERT_EQ(profile.avatars.size(), 2u);
    EXPECT_EQ(profile.avatars[1].url, "two.glb");
    EXPECT_FALSE(profile.avatars[1].enabled);
    EXPECT_TRUE(logs.Lines().empty()) << "unknown members pass silently\n" << logs.Joined();

    auto untouched = registry.LoadProfile<ExampleServiceProfile>();
    EXPECT_EQ(untouched.retries, 3) << "without the service's name only the profile's entry applies";
}

TEST(Profiles, WrongTypesAreLoggedAndKeepTheirDefaults) {
    struct Case {
        const char* member;
        const char* json;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"maxUsersInRoom", "300",
         "Settings: ExampleServiceProfile.maxUsersInRoom should be an integer from 0 to 255; the default is "
         "kept."},
        {"maxUsersInRoom", "-1",
         "Settings: ExampleServiceProfile.maxUsersInRoom should be an integer from 0 to 255; the default is "
         "kept."},
        {"retries", "2.5",
         "Settings: ExampleServiceProfile.retries should be an integer from -2147483648 to 2147483647; the "
         "default "
         "is kept."},
        {"allowSpectators", "\"yes\"",
         "Settings: ExampleServiceProfile.allowSpectators should be a boolean; the default is kept."},
        {"testURL", "null",
         "Settings: ExampleServiceProfile.testURL should be a string; the default is kept."},
        {"fadeDuration", "\"1\"",
         "Settings: ExampleServiceProfile.fadeDuration should be a number; the default is kept."},
        {"permissions", "[\"x\", 3]",
         "Settings: ExampleServiceProfile.permissions should be a list; the default is kept."},
        {"offset", "[1, 2]",
         "Settings: ExampleServiceProfile.offset should be a vector [x, y, z] or {\"x\", \"y\", \"z\"}; the "
         "default "
         "is kept."},
        {"udpPort", "\"5055\"",
         "Settings: ExampleServiceProfile.udpPort should be an integer from -2147483648 to 2147483647; the "
         "default "
         "is kept."},
        {"fallback", "{\"enabled\": 0}",
         "Settings: ExampleServiceProfile.fallback.enabled should be a boolean; the default is kept."},
    };
    const ExampleServiceProfile defaults;
    for (const auto& c : cases) {
        Testing::LogCapture logs;
        auto settings = ServiceSettings::FromText(std::string(R"({"ExampleServiceProfile": {")") + c.member +
                                                  "\": " + c.json + R"(, "avatars": [{"url": "z.glb"}]}})");
        ExampleServiceProfile profile;
        settings.Apply(profile);
        EXPECT_EQ(logs.Lines(LogLevel::Warning), (std::vector<std::string>{c.line})) << c.member;
        EXPECT_EQ(profile.avatars.size(), 1u) << c.member << ": the other members still apply";
        EXPECT_EQ(profile.maxUsersInRoom, defaults.maxUsersInRoom) << c.member;
        EXPECT_EQ(profile.retries, defaults.retries) << c.member;
        EXPECT_FLOAT_EQ(profile.fadeDuration, defaults.fadeDuration) << c.member;
        EXPECT_EQ(profile.allowSpectators, defaults.allowSpectators) << c.member;
        EXPECT_EQ(profile.testURL, defaults.testURL) << c.member;
        EXPECT_EQ(profile.permissions, defaults.permissions) << c.member;
        EXPECT_FLOAT_EQ(profile.offset.x, defaults.offset.x) << c.member;
        EXPECT_EQ(profile.udpPort, defaults.udpPort) << c.member;
        EXPECT_TRUE(profile.fallback.enabled) << c.member;
    }
}

TEST(Profiles, BadSettingsTextLeavesTheDefaults) {
    struct Case {
        const char* text;
        LogLevel level;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"[1, 2]", LogLevel::Error, "Settings test.json must hold a JSON object; the defaults are used."},
        {R"({"ExampleServiceProfile": 5})", LogLevel::Warning,
         "Settings test.json: the entry ExampleServiceProfile is not an object and is ignored."},
    };
    for (const auto& c : cases) {
        Testing::LogCapture logs;
        auto settings = ServiceSettings::FromText(c.text, "test.json");
        ExampleServiceProfile profile;
        settings.Apply(profile);
        EXPECT_EQ(profile.maxUsersInRoom, 30) << c.text;
        EXPECT_EQ(logs.Lines(c.level), (std::vector<std::string>{c.line})) << c.text;
    }
    Testing::LogCapture logs;
    auto broken = ServiceSettings::FromText(R"({"ExampleServiceProfile": {"retries": )", "test.json");
    EXPECT_TRUE(broken.Empty());
    ASSERT_EQ(logs.Lines(LogLevel::Error).size(), 1u);
    EXPECT_TRUE(logs.Lines(LogLevel::Error)[0].starts_with("Settings test.json could not be parsed ("));
}

TEST(Profiles, LoadsTheSettingsFile) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("registry-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Testing::LogCapture logs;
    EXPECT_TRUE(ServiceSettings::Load(dir / "absent.json").Empty());
    EXPECT_TRUE(logs.Lines().empty()) << "no settings file is no fault";

    {
        std::ofstream out(dir / "settings.json");
        out << R"({"ExampleService": {"retries": 11}})";
    }
    auto settings = ServiceSettings::Load(dir / "settings.json");
    ExampleServiceProfile profile;
    settings.Apply(profile, "ExampleService");
    EXPECT_EQ(profile.retries, 11);

    EXPECT_TRUE(ServiceSettings::Load(dir).Empty());
    EXPECT_TRUE(logs.Has(LogLevel::Error,
                         "Settings file " + dir.string() + " could not be read; the defaults are used."));
    std::filesystem::remove_all(dir);
}
