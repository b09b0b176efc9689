#pragma once
// The sphere the 360-degree windows show their picture or video on, around
// the viewer, and its minimize to a small ball at an anchor of the window and
// back. Shared by UI360ImagePresentingWindow and UI360VideoPresentingWindow,
// which own one each and drive it from their own steps. Main thread only.
#include <functional>

#include "app/interfaces/IUIKit.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
}

namespace Corvane::Presenting::UI {

class UIBasePresentingWindow;

struct PresentationSphere {
    // ---- set with the scene ----
    Engine::Ref<Engine::GameObject> sphere;
    Engine::Ref<Engine::GameObject> minimizedPositionAnchor;
    Corvane::UI::KitRef<Corvane::UI::IAutoHide> autoHide;
    Engine::Vector3 minimizedScale = Engine::Vector3(0.1f, 0.1f, 0.1f);
    Engine::Vector3 maximizedScale = Engine::Vector3(1, 1, 1);

    // Hides the sphere and gives the auto-hide its callbacks (shown and hidden only while open).
    void AfterFirstFrame(UIBasePresentingWindow& window);
    // The sphere's local scale is within 0.01 of the minimized scale on every axis.
    bool IsMinimized() const;
    void SetTexture(std::shared_ptr<Engine::Texture> texture);
    void Show(bool shown);
    // Around the viewer: at the main camera, turned to its heading.
    void Open(UIBasePresentingWindow& window);
    // Before a maximize: back on the window, following the viewer again.
    void Reattach(UIBasePresentingWindow& window);
    // The 360-degree kinds' step after the base step.
    void Step(UIBasePresentingWindow& window, bool previewing);
};

} // namespace Corvane::Presenting::UI
