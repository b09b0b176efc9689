#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "media/core/NuvokConfig.h"
#include "testing/LogCapture.h"

using Nuvok::VirtualTour::NuvokConfig;

namespace {

class NuvokConfigTest : public ::testing::Test {
protected:
    void TearDown() override { NuvokConfig::SetBuiltInResourceReader(nullptr); }

    Testing::LogCapture logs;
    NuvokConfig config;
};

TEST_F(NuvokConfigTest, ValuesBeforeAnyLoad) {
    EXPECT_EQ(config.forceVideoPlayer, 0);
    EXPECT_EQ(config.serverPort, 4520);
    EXPECT_TRUE(config.useNameServer);
    EXPECT_FALSE(config.readyPlayerAvatarURL.has_value());
    EXPECT_TRUE(config.disableOvrOverlay);
    EXPECT_FALSE(config.loaded);
    EXPECT_EQ(config.localJsonName, "config");
    EXPECT_FALSE(config.oci().enabled);
    EXPECT_EQ(config.oci().port, 0);
}

TEST_F(NuvokConfigTest, AnEmptyObjectGivesTheFallbacksAndTheLogLinesInOrder) {
    EXPECT_TRUE(config.load("{}"));
    EXPECT_TRUE(config.loaded);
    EXPECT_EQ(config.serverPort, 4520);
    EXPECT_EQ(config.forceVideoPlayer, 1);
    ASSERT_TRUE(config.readyPlayerAvatarURL.has_value());
    EXPECT_EQ(*config.readyPlayerAvatarURL, "");
    EXPECT_TRUE(config.disableOvrOverlay);
    EXPECT_FALSE(config.vlcArgs.has_value());
    EXPECT_FALSE(config.serverIP.has_value());
    EXPECT_EQ(config.liveServerTimeout, 5);
    EXPECT_EQ(config.connectCooldown, 5);
    EXPECT_EQ(config.connectionRetryBeforeFade, 1);
    EXPECT_EQ(logs.Lines(), (std::vector<std::string>{
                                "[NUVOK_LIVE]VideoBoxList.loadJSON {}",
                                "root = {}",
                                "[config]serverIP = ",
                                "[config]serverPort = 4520",
                                "[config]serverUDP = False",
                                "forceVideoPlayer = 1",
                                "twoWay = False",
                                "twoWayVideo = False",
                                "virtualGuide = False",
                                "useMouse = False",
                                "disableOvrOverlay = True",
                                "disableOvrPlatform = False",
                                "vlcArgs = ",
                            }));
}

TEST_F(NuvokConfigTest, EveryKeyIsRead) {
    ASSERT_TRUE(
        config.load(R"({"serverIP":"10.1.2.3","serverPort":7000,"serverUDP":true,"useNameServer":false,
        "forceVideoPlayer":2,"debugMode":true,"rootGallery":"g","rootExperience":"e","showAllExperience":true,
        "liveServerTimeout":9,"connectCooldown":8,"connectionRetryBeforeFade":3,"forceDownloadAssets":true,
        "readyPlayerAvatarURL":"https://avatars.example/a.glb","gazeControl":true,"roomType":1,"userType":2,
        "twoWay":true,"twoWayVideo":true,"virtualGuide":true,"useMouse":true,"disableOvrOverlay":false,
        "disableOvrPlatform":true})"));
    EXPECT_EQ(config.serverIP, "10.1.2.3");
    EXPECT_EQ(config.serverPort, 7000);
    EXPECT_TRUE(config.serverUDP);
    EXPECT_FALSE(config.useNameServer);
    EXPECT_EQ(config.forceVideoPlayer, 2);
    EXPECT_TRUE(config.debugMode);
    EXPECT_EQ(config.rootGallery, "g");
    EXPECT_EQ(config.rootExperience, "e");
    EXPECT_TRUE(config.showAllExperience);
    EXPECT_EQ(config.liveServerTimeout, 9);
    EXPECT_EQ(config.connectCooldown, 8);
    EXPECT_EQ(config.connectionRetryBeforeFade, 3);
    EXPECT_TRUE(config.forceDownloadAssets);
    EXPECT_EQ(config.readyPlayerAvatarURL, "https://avatars.example/a.glb");
    EXPECT_TRUE(config.usingGazeControl);
    EXPECT_EQ(config.roomType, NuvokConfig::CONST_ROOM_TYPE_CONFERENCE);
    EXPECT_EQ(config.userType, NuvokConfig::CONST_USER_TYPE_LISTENER);
    EXPECT_TRUE(config.twoWay);
    EXPECT_TRUE(config.twoWayVideo);
    EXPECT_TRUE(config.virtualGuide);
    EXPECT_TRUE(config.useMouse);
    EXPECT_FALSE(config.disableOvrOverlay);
    EXPECT_TRUE(config.disableOvrPlatform);
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "[config]serverIP = 10.1.2.3"));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "[config]serverUDP = True"));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "forceVideoPlayer = 2"));
}

TEST_F(NuvokConfigTest, MixedVlcArgsKeepTheTrimmedStrings) {
    ASSERT_TRUE(config.load(R"({"vlcArgs": ["  --no-audio-time-stretch ", "", 3, "-vv"]})"));
    ASSERT_TRUE(config.vlcArgs.has_value());
    EXPECT_EQ(*config.vlcArgs, (std::vector<std::string>{"--no-audio-time-stretch", "-vv"}));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "vlcArgs = --no-audio-time-stretch\n-vv"));
}

TEST_F(NuvokConfigTest, EachOverlayLineNamesTheKeyItPrints) {
    struct Case {
        const char* document;
        const char* overlayLine;
        const char* platformLine;
    };
    for (Case c :
         {Case{R"({"disableOvrOverlay": false})", "disableOvrOverlay = False", "disableOvrPlatform = False"},
          Case{R"({"disableOvrPlatform": true})", "disableOvrOverlay = True", "disableOvrPlatform = True"}}) {
        SCOPED_TRACE(c.document);
        NuvokConfig fresh;
        logs.Clear();
        ASSERT_TRUE(fresh.load(c.document));
        EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, c.overlayLine));
        EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, c.platformLine));
    }
}

TEST_F(NuvokConfigTest, ASecondLoadKeepsOnlyTheUnchangedKindOfKeys) {
    ASSERT_TRUE(config.load(R"({"serverIP":"h","serverPort":9000,"useMouse":true,"twoWay":true,
        "virtualGuide":true,"disableOvrOverlay":false,"disableOvrPlatform":true,"vlcArgs":["-vv"],
        "oci":{"enabled":true,"port":22}})"));
    ASSERT_TRUE(config.load("{}"));
    // Fallback "unchanged": the earlier value stays.
    EXPECT_TRUE(config.twoWay);
    EXPECT_TRUE(config.virtualGuide);
    EXPECT_FALSE(config.disableOvrOverlay);
    EXPECT_TRUE(config.disableOvrPlatform);
    EXPECT_TRUE(config.oci().enabled);
    EXPECT_EQ(config.oci().port, 22);
    // The others fall back to the table's value.
    EXPECT_FALSE(config.serverIP.has_value());
    EXPECT_EQ(config.serverPort, 4520);
    EXPECT_FALSE(config.useMouse);
    EXPECT_FALSE(config.vlcArgs.has_value());
}

TEST_F(NuvokConfigTest, TextThatIsNotJsonChangesNothingAndIsNotLogged) {
    ASSERT_TRUE(config.load(R"({"serverPort": 9000, "twoWay": true})"));
    logs.Clear();
    const std::string text = R"({"serverPort": 1, "oci": {"password": "hunter2")"; // cut short
    EXPECT_FALSE(config.load(text));
    EXPECT_FALSE(config.loaded);
    EXPECT_EQ(config.serverPort, 9000);
    EXPECT_TRUE(config.twoWay);
    EXPECT_EQ(logs.Lines(), (std::vector<std::string>{
                                "[NUVOK_LIVE]VideoBoxList.loadJSON (" + std::to_string(text.size()) +
                                    " bytes that are not JSON)",
                                "ERROR! tried parsing JSON",
                            }));
    EXPECT_FALSE(logs.Contains("hunter2"));
}

TEST_F(NuvokConfigTest, ThePasswordReachesOciAndNoLogLine) {
    ASSERT_TRUE(config.load(R"({"serverPort": 1,
        "oci": {"enabled": true, "ipAddress": "10.0.0.9", "port": 2222, "login": "operator", "password": "s3cr3t!"}})"));
    const auto& oci = config.oci();
    EXPECT_TRUE(oci.enabled);
    EXPECT_EQ(oci.ipAddress, "10.0.0.9");
    EXPECT_EQ(oci.port, 2222);
    EXPECT_EQ(oci.login, "operator");
    EXPECT_EQ(oci.password, "s3cr3t!");
    EXPECT_FALSE(logs.Contains("s3cr3t!"));
    const std::string masked =
        R"({"serverPort":1,"oci":{"enabled":true,"ipAddress":"10.0.0.9","port":2222,"login":"operator","password":"********"}})";
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "[NUVOK_LIVE]VideoBoxList.loadJSON " + masked));
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "root = " + masked));
}

TEST_F(NuvokConfigTest, EmptyTextReadsTheBuiltInConfiguration) {
    std::vector<std::string> asked;
    NuvokConfig::SetBuiltInResourceReader([&](std::string_view name) {
        asked.emplace_back(name);
        return std::string(R"({"serverPort": 1234})");
    });
    EXPECT_TRUE(config.load());
    EXPECT_EQ(asked, (std::vector<std::string>{"config"}));
    EXPECT_EQ(config.serverPort, 1234);
    ASSERT_FALSE(logs.Lines().empty());
    EXPECT_EQ(logs.Lines().front(), "[config]No persistent data, loading default");
}

TEST_F(NuvokConfigTest, WrongKindsReadAsEmptyValuesAndANonObjectRootAsFallbacks) {
    ASSERT_TRUE(config.load(
        R"({"serverPort":"80","serverIP":5,"serverUDP":1,"useNameServer":"yes","liveServerTimeout":7.9,
            "connectCooldown":1e12,"readyPlayerAvatarURL":null,"vlcArgs":"-vv","oci":"none"})"));
    EXPECT_EQ(config.serverPort, 0);
    EXPECT_FALSE(config.serverIP.has_value());
    EXPECT_FALSE(config.serverUDP);
    EXPECT_FALSE(config.useNameServer);
    EXPECT_EQ(config.liveServerTimeout, 7);
    EXPECT_EQ(config.connectCooldown, 0);
    EXPECT_FALSE(config.readyPlayerAvatarURL.has_value());
    EXPECT_FALSE(config.vlcArgs.has_value());
    EXPECT_FALSE(config.oci().enabled);

    NuvokConfig array;
    EXPECT_TRUE(array.load("[1, 2]"));
    EXPECT_EQ(array.serverPort, 4520);
    EXPECT_EQ(array.forceVideoPlayer, 1);
}

} // namespace
