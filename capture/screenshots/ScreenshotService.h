#pragma once
// The registry system behind IScreenshotService: the screenshot mode and its
// aspect, the last capture and the one under review, the file names of
// captures, uploads of reviewed pictures (the asset library's call on a pool
// thread) and their presenting to the room, and the guest's side of the super
// freeze, raised and read through the room client.
//
// It owns the viewfinder and capture-camera objects it makes in Initialize
// (in the base scene, under the main camera) and destroys them in Destroy.
// Main thread only; an upload's pool work gets copies of what it needs.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "capture/interfaces/IScreenshotService.h"
#include "capture/screenshots/ScreenshotServiceProfile.h"
#include "data/core/DateTime.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/WeakPtr.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/HandlerList.h"

namespace Engine {
class GameObject;
}
namespace Corvane::Sessions {
class ISessionService;
}
namespace Corvane::AssetLibrary {
class IAssetLibraryService;
}

namespace Corvane::Screenshots {

struct ScreenshotServiceOptions {
    // The current time, UTC; unset: the system clock. Names use its local form.
    std::function<Core::DateTime()> utcNow;
};

class ScreenshotService final : public Framework::BaseService, public IScreenshotService {
public:
    static constexpr std::uint8_t eventCodeRequestSuperFreeze = 16;
    static constexpr const char* ASPECT_SQUARE = "Square";
    static constexpr const char* ASPECT_LANDSCAPE = "Landscape";
    static constexpr const char* ASPECT_PORTRAIT = "Portrait";
    static constexpr const char* ASPECT_360 = "360";

    explicit ScreenshotService(ScreenshotServiceProfile profile = {}, ScreenshotServiceOptions options = {});
    ~ScreenshotService() override;

    void Initialize() override;
    void Destroy() override;

    bool IsUploading() const override { return isUploading; }
    std::shared_ptr<Files::LocalFile> LastCapture() const override { return lastCapture; }
    void SetLastCapture(std::shared_ptr<Files::LocalFile> value) override { lastCapture = std::move(value); }
    bool IsPreviewing() const override { return previewedScreenshot != nullptr; }
    Screenshots::ScreenshotCamera* ScreenshotCamera() const override;
    std::shared_ptr<Files::LocalFile> PreviewedScreenshot() const override { return previewedScreenshot; }
    int CubemapResolution() const override { return cubemapResolution; }
    std::string AspectRatio() const override { return aspectRatio; }
    void SetAspectRatio(const std::string& value);
    bool ScreenshotModeEnabled() const override { return screenshotModeEnabled; }
    bool CanRequestSuperFreeze() const override;
    std::string GenerateScreenshotFileName(const std::string& prefix) const override;
    void PreviewScreenshot(std::shared_ptr<Files::LocalFile> file, bool is360) override;
    void ToggleAspectRatio() override;
    void EnterScreenshotMode(const std::string& aspect) override;
    void ExitScreenshotMode() override;
    void StopPreview() override;
    void RequestSuperFreeze() override;
    void CancelSuperFreeze() override;
    Engine::Task<bool> UploadScreenshotAsync(std::vector<std::uint8_t> data) override;
    Engine::Task<bool> UploadAndPresentScreenshotAsync(std::vector<std::uint8_t> data) override;
    Engine::Task<void> PresentScreenshotAsync() override;
    bool IsFileUploading(const Files::LocalFile& file) const override;
    void RaiseSuperFreezeStateChanged(Core::SuperFreeze::SuperFreezeStatus state) override;
    void RaiseSuperFreezeApprovalResultChanged(Core::SuperFreeze::SuperFreezeApprovalResult result) override;
    void Register(IScreenshotServiceHandler* handler) override;
    void Unregister(IScreenshotServiceHandler* handler) override;

    const std::string& ScreenshotFileExtension() const { return extension; }
    Engine::GameObject* FrameObject() const { return frameObject.Get(); }
    Engine::GameObject* CameraObject() const { return cameraObject.Get(); }

private:
    std::function<Core::DateTime()> utcNow;
    int cubemapResolution;
    std::string extension;
    Engine::GameObject* frameTemplate;
    Engine::GameObject* cameraTemplate;
    Sessions::ISessionService* sessionService = nullptr;
    AssetLibrary::IAssetLibraryService* assetLibraryService = nullptr;
    Framework::HandlerList<IScreenshotServiceHandler> handlers;
    std::vector<std::shared_ptr<Files::LocalFile>> uploadingFiles;
    Engine::Ref<Engine::GameObject> frameObject;
    Engine::Ref<Engine::GameObject> cameraObject;
    Engine::Ref<Screenshots::ScreenshotCamera> screenshotCamera;
    bool isUploading = false;
    bool screenshotModeEnabled = false;
    std::shared_ptr<Files::LocalFile> previewedScreenshot;
    std::shared_ptr<Files::LocalFile> lastCapture;
    std::string aspectRatio = ASPECT_SQUARE;
    Engine::WeakPtrFactory<ScreenshotService> weakFactory{this};
};

} // namespace Corvane::Screenshots
