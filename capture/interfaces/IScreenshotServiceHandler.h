#pragma once
// An observer of the screenshot service: the viewfinder, the super-freeze
// dialog, the review windows, the in-session coordinator and the control bar.
// Handlers are not owned: whoever registers one unregisters it before it goes.
// Main thread only.
#include <memory>
#include <string>

#include "capture/interfaces/LocalFile.h"
#include "data/superfreeze/SuperFreezeApprovalResult.h"
#include "data/superfreeze/SuperFreezeStatus.h"

namespace Corvane::Screenshots {

class IScreenshotServiceHandler {
public:
    virtual ~IScreenshotServiceHandler() = default;

    virtual void SuperFreezeRequested() = 0;
    virtual void SuperFreezeStateChanged(Core::SuperFreeze::SuperFreezeStatus state) = 0;
    virtual void SuperFreezeApprovalResultChanged(Core::SuperFreeze::SuperFreezeApprovalResult result) = 0;
    // True when this handler shows the picture for review.
    virtual bool ScreenshotPreviewRequested(std::shared_ptr<Files::LocalFile> file, bool is360) = 0;
    virtual void ScreenshotCaptureStarted() = 0;
    virtual void ScreenshotCaptureCompleted(std::shared_ptr<Files::LocalFile> screenshotFile) = 0;
    virtual void ScreenshotCaptureCanceled() = 0;
    virtual void ScreenshotAspectRatioChanged(const std::string& aspectRatio) = 0;
    virtual void ScreenshotPreviewStarted(std::shared_ptr<Files::LocalFile> screenshotFile) = 0;
    virtual void ScreenshotPreviewStopped() = 0;
};

} // namespace Corvane::Screenshots
