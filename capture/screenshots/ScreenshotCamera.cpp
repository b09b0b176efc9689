/*
 * Renders one frame with the capture camera and passes it on. Capture arms the component and
 * activates its object; the next LateUpdate renders and runs OnPostRender, which disarms it and
 * offers the target to the controller. The camera's target must be set before Capture, since the
 * frame is taken from it.
 */
#include "capture/screenshots/ScreenshotCamera.h"

#include "app/core/InstanceLocator.h"
#include "capture/interfaces/IScreenshotService.h"
#include "capture/screenshots/ScreenshotController.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Screenshots {

Engine::Camera* ScreenshotCamera::Camera() {
    // A failed lookup is not remembered: the next call searches again.
    if (!camera)
        camera = GetComponent<Engine::Camera>();
    return camera.Get();
}

void ScreenshotCamera::Capture() {
    capturing = true;
    gameObject()->SetActive(true);
}

void ScreenshotCamera::LateUpdate() {
    if (!capturing)
        return;
    // The engine draws cameras on demand here: this is the capture camera's one frame.
    if (auto* cam = Camera())
        cam->Render();
    OnPostRender();
}

void ScreenshotCamera::OnPostRender() {
    capturing = false;
    // At once, so that exactly one frame is taken.
    gameObject()->SetActive(false);
    auto* cam = Camera();
    auto target = cam ? cam->targetTexture() : nullptr;
    auto* registry = Framework::ServiceRegistry::Instance();
    auto* service = registry ? registry->TryGetService<IScreenshotService>() : nullptr;
    if (target && service && service->ScreenshotModeEnabled())
        if (auto* controller = ScreenshotController::Instance())
            controller->ProcessScreenshot(target);
    // Detached before the release, so the camera does not keep a released target; both come after
    // ProcessScreenshot, which still reads its pixels.
    if (cam)
        cam->SetTargetTexture(nullptr);
    if (target)
        target->Release();
}

} // namespace Corvane::Screenshots
