/*
 * Checks that the configuration compiled into the program matches the data file byte for byte, and
 * that the loader falls back to it.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/resources/BuiltInResources.h"
#include "media/core/NuvokConfig.h"
#include "testing/LogCapture.h"

using namespace Corvane;

TEST(BuiltInResources, TheConfigurationIsTheShippedDataFileAndLoadsWhenNoFileIsThere) {
    std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/app/resources/config.json", std::ios::binary);
    std::stringstream file;
    file << in.rdbuf();
    auto builtIn = BuiltInResources::Find("config");
    ASSERT_TRUE(builtIn.has_value());
    EXPECT_EQ(*builtIn, file.str());
    EXPECT_FALSE(BuiltInResources::Find("gallery").has_value());

    // The fallback works only after Install has given the configuration class its reader, so this
    // comes before load.
    BuiltInResources::Install();
    Testing::LogCapture logs;
    Nuvok::VirtualTour::NuvokConfig config;
    config.twoWay = true; // "unchanged when absent": the built-in document must set it
    EXPECT_TRUE(config.load(""));
    EXPECT_TRUE(config.loaded);
    EXPECT_TRUE(logs.Has(Engine::LogLevel::Info, "[config]No persistent data, loading default"));
    EXPECT_EQ(config.serverPort, 4520);
    EXPECT_EQ(config.forceVideoPlayer, 1);
    EXPECT_FALSE(config.twoWay);
    EXPECT_TRUE(config.disableOvrOverlay);
    EXPECT_EQ(config.readyPlayerAvatarURL, std::optional<std::string>(""));
    // The reader is static and would outlive this test, so it is removed for the ones that follow.
    Nuvok::VirtualTour::NuvokConfig::SetBuiltInResourceReader(nullptr);
}
