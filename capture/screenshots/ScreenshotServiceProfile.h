#pragma once
// Settings of the screenshot service.
#include <string>
#include <string_view>

#include "platform/framework/Profile.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Screenshots {

struct ScreenshotServiceProfile {
    static constexpr std::string_view ProfileName = "ScreenshotServiceProfile";
    static constexpr int DefaultCubemapResolution = 2048;

    // Edge of the 360° capture's cube map; rounded up to a power of two, and 0
    // or less means the default.
    int cubemapResolution = DefaultCubemapResolution;
    std::string screenshotFileExtension = ".jpg";
    // Not owned; set by the application. Without a frame template no viewfinder
    // object is made; without a camera template the service makes a plain
    // capture camera of its own.
    Engine::GameObject* screenshotFrameTemplate = nullptr;
    Engine::GameObject* screenshotCameraTemplate = nullptr;

    void FromJson(const Framework::ProfileReader& reader) {
        reader.Read("cubemapResolution", cubemapResolution);
        reader.Read("screenshotFileExtension", screenshotFileExtension);
    }
};

} // namespace Corvane::Screenshots
