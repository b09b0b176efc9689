#pragma once
// The session scene's taker of pictures: flat ones through the screenshot
// service's capture camera (its size and sensor by the current aspect), 360°
// ones through I360Render. Every capture becomes a LocalFile named by the
// service, stored as its LastCapture, logged with its name and size, and handed
// to review; the shutter sound plays at the controller's position.
// Main thread only; a singleton component of the session scene.
#include <memory>
#include <string>

#include "app/core/SingletonComponent.h"
#include "capture/interfaces/IScreenshotController.h"
#include "platform/engine/math/Math.h"

namespace Engine {
class AudioClip;
class RenderTexture;
} // namespace Engine

namespace Corvane::Screenshots {

class IScreenshotService;

class ScreenshotController final : public Nuvok::VirtualTour::SingletonComponent<ScreenshotController>,
                                   public IScreenshotController {
public:
    std::string_view TypeName() const override { return "ScreenshotController"; }

    // A flat capture's picture size and the capture camera's sensor for an aspect.
    struct FlatCapture {
        int width;
        int height;
        Engine::Vector2 sensorSize;
    };
    static FlatCapture FlatCaptureFor(const std::string& aspectRatio);

    std::shared_ptr<Engine::AudioClip> shutterSound;

    void EnterScreenshotMode(const std::string& aspectRatio) override;
    void ExitScreenshotMode() override;
    void ToggleAspectRatio() override;
    void TakeScreenshot() override;
    void CaptureCubemap() override;
    // Called by ScreenshotCamera with its rendered frame.
    void ProcessScreenshot(const std::shared_ptr<Engine::RenderTexture>& renderTexture);

    void Awake() override;

private:
    void PlayShutter();

    IScreenshotService* screenshotService = nullptr;
};

} // namespace Corvane::Screenshots
