/*
 * Takes flat screenshots and 360° pictures and hands each to the screenshot service as a JPEG
 * file. TakeScreenshot only sets up and arms the capture camera; ScreenshotCamera calls
 * ProcessScreenshot with the target once its frame is rendered. CaptureCubemap does the whole job
 * in one call through I360Render. Both paths store the file as the last capture, leave screenshot
 * mode and open the preview. They rely on the service found in Awake and take no picture without
 * it.
 */
#include "capture/screenshots/ScreenshotController.h"

#include <fmt/format.h>

#include "capture/interfaces/IScreenshotService.h"
#include "capture/interfaces/LocalFile.h"
#include "capture/screenshots/I360Render.h"
#include "capture/screenshots/ScreenshotCamera.h"
#include "capture/screenshots/ScreenshotService.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/images/ImageConversion.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Screenshots {
namespace {

void LogCapture(const Files::LocalFile& file, int width, int height) {
    Engine::Debug::Log(fmt::format("ScreenshotController | {0}: {1} x {2}, {3} bytes", file.FileName(), width,
                                   height, file.Data.size()));
}

} // namespace

ScreenshotController::FlatCapture ScreenshotController::FlatCaptureFor(const std::string& aspectRatio) {
    if (aspectRatio == ScreenshotService::ASPECT_PORTRAIT)
        return {800, 1200, {0.88f, 1.0f}};
    if (aspectRatio == ScreenshotService::ASPECT_LANDSCAPE)
        return {1200, 800, {1.3f, 1.0f}};
    // Any ratio that is neither portrait nor landscape gets the square picture.
    return {800, 800, {0.86f, 1.0f}};
}

void ScreenshotController::Awake() {
    SingletonComponent::Awake();
    auto* registry = Framework::ServiceRegistry::Instance();
    // Looked up only here: a service registered later is not picked up, and the methods that test
    // the pointer then do nothing.
    screenshotService = registry ? registry->TryGetService<IScreenshotService>() : nullptr;
    if (!screenshotService) {
        Engine::Debug::LogError("ScreenshotController requires the IScreenshotService to be active.");
        return;
    }
    // Prepares the cube edge and the conversion material, without which I360Render::Capture
    // refuses to run.
    I360Render::Init(screenshotService->CubemapResolution());
}

void ScreenshotController::EnterScreenshotMode(const std::string& aspectRatio) {
    if (screenshotService)
        screenshotService->EnterScreenshotMode(aspectRatio);
}

void ScreenshotController::ExitScreenshotMode() {
    if (screenshotService)
        screenshotService->ExitScreenshotMode();
}

void ScreenshotController::ToggleAspectRatio() {
    if (screenshotService)
        screenshotService->ToggleAspectRatio();
}

void ScreenshotController::TakeScreenshot() {
    auto* capture = screenshotService ? screenshotService->ScreenshotCamera() : nullptr;
    auto* camera = capture ? capture->Camera() : nullptr;
    if (!camera) {
        Engine::Debug::LogError("ScreenshotController | There is no capture camera to take the screenshot.");
        return;
    }
    // A second press while the first picture waits for its frame would only replace its target.
    if (capture->IsCapturing())
        return;
    gameObject()->SetActive(true);
    const auto size = FlatCaptureFor(screenshotService->AspectRatio());
    camera->SetUsePhysicalProperties(true);
    // With the focal length fixed at 1, the view is set through the sensor size; its height is 1
    // in all three formats, so only its width differs.
    camera->SetFocalLength(1.0f);
    camera->SetSensorSize(size.sensorSize);
    // Puts the capture camera where the main one is, so the picture shows the same view. Without a
    // main camera it stays at its last pose.
    if (auto* main = Engine::Camera::main())
        camera->transform()->SetPositionAndRotation(main->transform()->position(),
                                                    main->transform()->rotation());
    // Each shot gets a target of its own, which ScreenshotCamera detaches and releases after the
    // frame. It has to be in place before Capture arms the camera.
    camera->SetTargetTexture(Engine::RenderTexture::Create(size.width, size.height, 32));
    capture->Capture();
}

void ScreenshotController::ProcessScreenshot(const std::shared_ptr<Engine::RenderTexture>& renderTexture) {
    if (!screenshotService || !renderTexture)
        return;
    auto texture = Engine::Texture2D::Create(renderTexture->width(), renderTexture->height());
    // The active target is borrowed for ReadPixels and put back right after, so other rendering
    // finds it as it was.
    auto previous = Engine::RenderTexture::active();
    Engine::RenderTexture::SetActive(renderTexture);
    texture->ReadPixels({0, 0, renderTexture->width(), renderTexture->height()}, 0, 0);
    texture->Apply();
    Engine::RenderTexture::SetActive(previous);
    auto file = std::make_shared<Files::LocalFile>();
    file->SetFileName(screenshotService->GenerateScreenshotFileName(screenshotService->AspectRatio()));
    file->Data = Engine::ImageConversion::EncodeToJPG(*texture, 100);
    LogCapture(*file, texture->width(), texture->height());
    // Stored before the mode ends and the preview opens, so the last capture is already this file
    // when those calls run.
    screenshotService->SetLastCapture(file);
    screenshotService->ExitScreenshotMode();
    screenshotService->PreviewScreenshot(file, false);
    PlayShutter();
    screenshotService->ExitScreenshotMode();
}

void ScreenshotController::CaptureCubemap() {
    if (!screenshotService)
        return;
    // Finished when it returns, so no frame has to be awaited as in TakeScreenshot. The result may
    // be empty; the file is then still stored and previewed, without data.
    auto bytes = I360Render::Capture(true, true);
    PlayShutter();
    auto file = std::make_shared<Files::LocalFile>();
    file->SetFileName(screenshotService->GenerateScreenshotFileName(ScreenshotService::ASPECT_360));
    file->Data = std::move(bytes);
    const auto output = I360Render::OutputTexture();
    // The output texture can still hold an earlier picture or the blank one from Init when a
    // capture fails, so without bytes the log says 0 x 0 instead of its size.
    LogCapture(*file, file->Data.empty() || !output ? 0 : output->width(),
               file->Data.empty() || !output ? 0 : output->height());
    screenshotService->SetLastCapture(file);
    screenshotService->ExitScreenshotMode();
    screenshotService->PreviewScreenshot(file, true);
}

void ScreenshotController::PlayShutter() {
    // Without a clip the capture is simply silent; otherwise the sound comes from this object's
    // position.
    if (shutterSound)
        Engine::AudioSource::PlayClipAtPoint(shutterSound, transform()->position());
}

} // namespace Corvane::Screenshots
