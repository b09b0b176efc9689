#pragma once
// The component on the capture camera: Capture() turns the camera's object on
// for exactly one frame; at that frame's end the camera renders once, the
// object goes off again, and the frame goes to the ScreenshotController
// while the viewfinder is still up (else it is dropped). Either way the
// camera's render target is released afterwards.
// Main thread only; a component its GameObject owns.
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class Camera;
}

namespace Corvane::Screenshots {

class ScreenshotCamera final : public Engine::ComponentT<ScreenshotCamera> {
public:
    std::string_view TypeName() const override { return "ScreenshotCamera"; }

    // The camera of this object, looked up on first use and kept.
    Engine::Camera* Camera();
    void Capture();
    // A capture was asked for and its frame has not been rendered yet.
    bool IsCapturing() const { return capturing; }

    void LateUpdate() override;

private:
    void OnPostRender();

    Engine::Ref<Engine::Camera> camera;
    bool capturing = false;
};

} // namespace Corvane::Screenshots
