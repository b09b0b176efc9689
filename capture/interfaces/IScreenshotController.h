#pragma once
// The session scene's taker of pictures, as the in-session UI calls it: the
// viewfinder's mode and aspect, its shutter, and a 360° picture taken at once.
// Found through Sessions::InstanceLocator<Screenshots::IScreenshotController>
// (app/core/InstanceLocator.h), null while the session scene is not loaded.
// Main thread only.
#include <string>

namespace Corvane::Screenshots {

class IScreenshotController {
public:
    virtual ~IScreenshotController() = default;

    // Forward to the screenshot service's operations of the same names.
    virtual void EnterScreenshotMode(const std::string& aspectRatio) = 0;
    virtual void ExitScreenshotMode() = 0;
    virtual void ToggleAspectRatio() = 0;
    // A flat picture of the service's current aspect, taken at the capture
    // camera's next frame while the viewfinder is still up.
    virtual void TakeScreenshot() = 0;
    // A 360° picture of what is around the guest, now.
    virtual void CaptureCubemap() = 0;
};

} // namespace Corvane::Screenshots
