#pragma once
// The hub of picture taking in a session: screenshot mode and its aspect
// ratio, the last capture and the one under review, uploads of reviewed
// pictures as session assets, and the guest's side of the super freeze.
// Found in the service registry; main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/interfaces/IScreenshotServiceHandler.h"
#include "capture/interfaces/LocalFile.h"
#include "data/superfreeze/SuperFreezeApprovalResult.h"
#include "data/superfreeze/SuperFreezeStatus.h"
#include "platform/engine/tasks/Task.h"

namespace Corvane::Screenshots {

class ScreenshotCamera;

class IScreenshotService {
public:
    virtual ~IScreenshotService() = default;

    virtual bool IsUploading() const = 0;
    // The picture taken in the current or last screenshot mode, its JPEG in Data;
    // an upload writes the edited picture's bytes there.
    virtual std::shared_ptr<Files::LocalFile> LastCapture() const = 0;
    virtual void SetLastCapture(std::shared_ptr<Files::LocalFile> value) = 0;
    virtual bool IsPreviewing() const = 0;
    // The capture camera's component; null before the service has made it.
    virtual Screenshots::ScreenshotCamera* ScreenshotCamera() const = 0;
    virtual std::shared_ptr<Files::LocalFile> PreviewedScreenshot() const = 0;
    virtual int CubemapResolution() const = 0;
    // "Square", "Landscape" or "Portrait".
    virtual std::string AspectRatio() const = 0;
    virtual bool ScreenshotModeEnabled() const = 0;
    // The room client and its super-freeze reader exist and the room's status is Ready.
    virtual bool CanRequestSuperFreeze() const = 0;
    virtual std::string GenerateScreenshotFileName(const std::string& prefix) const = 0;
    virtual void PreviewScreenshot(std::shared_ptr<Files::LocalFile> file, bool is360) = 0;
    virtual void ToggleAspectRatio() = 0;
    virtual void EnterScreenshotMode(const std::string& aspectRatio) = 0;
    virtual void ExitScreenshotMode() = 0;
    virtual void StopPreview() = 0;
    virtual void RequestSuperFreeze() = 0;
    virtual void CancelSuperFreeze() = 0;
    virtual Engine::Task<bool> UploadScreenshotAsync(std::vector<std::uint8_t> data) = 0;
    virtual Engine::Task<bool> UploadAndPresentScreenshotAsync(std::vector<std::uint8_t> data) = 0;
    virtual Engine::Task<void> PresentScreenshotAsync() = 0;
    // A file of the same name is being uploaded.
    virtual bool IsFileUploading(const Files::LocalFile& file) const = 0;
    // Called by the room's property reader.
    virtual void RaiseSuperFreezeStateChanged(Core::SuperFreeze::SuperFreezeStatus state) = 0;
    virtual void
    RaiseSuperFreezeApprovalResultChanged(Core::SuperFreeze::SuperFreezeApprovalResult result) = 0;
    // No duplicates; Unregister removes the handler if present.
    virtual void Register(IScreenshotServiceHandler* handler) = 0;
    virtual void Unregister(IScreenshotServiceHandler* handler) = 0;
};

} // namespace Corvane::Screenshots
