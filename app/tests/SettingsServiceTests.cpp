#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/auth/SettingsService.h"
#include "app/interfaces/ISettingsService.h"
#include "platform/framework/ServiceRegistry.h"
#include "testing/FrameDriver.h"
#include "testing/LogCapture.h"

using Corvane::ISettingsService;
using Corvane::SettingsService;
using Corvane::SettingsServiceProfile;

TEST(SettingsService, SwitchesComeFromTheProfileAndAreOffUnlessSet) {
    struct Case {
        const char* name;
        const char* settings;
        bool lods;
        bool positionChange;
    };
    const Case cases[] = {
        {"no settings", "{}", false, false},
        {"by profile name", R"({"SettingsServiceProfile": {"useAvatarVisibilityLODs": true}})", true, false},
        {"by service name", R"({"SettingsService": {"enablePlayerPositionChange": true}})", false, true},
        {"both",
         R"({"SettingsServiceProfile": {"useAvatarVisibilityLODs": true, "enablePlayerPositionChange": true}})",
         true, true},
        // A value of the wrong kind keeps the shipped default.
        {"wrong kind", R"({"SettingsServiceProfile": {"useAvatarVisibilityLODs": "yes"}})", false, false},
    };
    Testing::LogCapture logs;
    Testing::FrameDriver driver;
    Engine::Debug::SetDefaultSinkEnabled(false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Framework::ServiceRegistry registry(Framework::ServiceSettings::FromText(c.settings));
        registry.RegisterService<SettingsService>(
            registry.LoadProfile<SettingsServiceProfile>("SettingsService"));
        registry.Start();
        auto* settings = registry.GetService<ISettingsService>();
        ASSERT_NE(settings, nullptr);
        EXPECT_EQ(settings->UseAvatarVisibilityLODs(), c.lods);
        EXPECT_EQ(settings->EnablePlayerPositionChange(), c.positionChange);
    }
    EXPECT_EQ(logs.Lines(),
              std::vector<std::string>{"Settings: SettingsServiceProfile.useAvatarVisibilityLODs should be a "
                                       "boolean; the default is kept."});
    Engine::Debug::SetDefaultSinkEnabled(true);
}
