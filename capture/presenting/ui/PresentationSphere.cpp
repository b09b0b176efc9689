/*
 * Places the 360-degree sphere around the viewer and animates it between full size and a small
 * ball. The owning window holds the animation state (its two direction flags and the start time),
 * and Step reads that state, moves the sphere and clears the flags at the end. A finished minimize
 * leaves the sphere parented to the anchor, so Reattach has to run before the next maximize. The
 * sphere, anchor, frame, tag-along and auto-hide may each be missing, and the steps that need them
 * are then left out.
 */
#include "capture/presenting/ui/PresentationSphere.h"

#include <algorithm>
#include <cmath>

#include "capture/presenting/ui/UIBasePresentingWindow.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Renderer.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"

namespace Corvane::Presenting::UI {

namespace {

// Does not limit t; Step clamps it to 0 to 1 first.
Engine::Vector3 Lerp(Engine::Vector3 a, Engine::Vector3 b, float t) {
    return Engine::Vector3(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

} // namespace

void PresentationSphere::AfterFirstFrame(UIBasePresentingWindow& window) {
    Show(false);
    if (!autoHide)
        return;
    // The callbacks outlive this call, so they hold a Ref and test it before each use instead of
    // capturing the window reference.
    Engine::Ref<UIBasePresentingWindow> self(&window);
    auto frameShown = [self](bool shown) {
        if (self && self->IsOpen())
            if (auto* frame = self->Window())
                if (auto* object = frame->WindowObject())
                    object->SetActive(shown);
    };
    autoHide->SetCallbacks([frameShown] { frameShown(true); }, [frameShown] { frameShown(false); });
}

bool PresentationSphere::IsMinimized() const {
    auto* object = sphere.Get();
    if (!object)
        return false;
    const auto scale = object->transform()->localScale();
    // The tolerance absorbs float rounding from the interpolation. Against 0.1, a scale of 0.105
    // counts as minimized and 0.12 does not.
    return std::abs(scale.x - minimizedScale.x) < 0.01f && std::abs(scale.y - minimizedScale.y) < 0.01f &&
           std::abs(scale.z - minimizedScale.z) < 0.01f;
}

void PresentationSphere::SetTexture(std::shared_ptr<Engine::Texture> texture) {
    if (auto* object = sphere.Get())
        if (auto* renderer = object->GetComponent<Engine::Renderer>())
            renderer->material()->SetMainTexture(std::move(texture));
}

void PresentationSphere::Show(bool shown) {
    if (auto* object = sphere.Get())
        object->SetActive(shown);
}

void PresentationSphere::Open(UIBasePresentingWindow& window) {
    auto* root = window.gameObject()->transform();
    if (auto* object = sphere.Get()) {
        // Needed because an earlier minimize may have left the sphere under the anchor; position
        // and scale are then reset relative to the window.
        object->transform()->SetParent(root, false);
        object->transform()->SetLocalPosition(Engine::Vector3(0, 0, 0));
        object->transform()->SetLocalScale(maximizedScale);
    }
    if (auto* camera = Engine::Camera::main()) {
        auto* eye = camera->gameObject()->transform();
        root->SetPosition(eye->position());
        // Only the heading is taken. A viewer looking 30 degrees down at heading 90 gives (0, 90,
        // 0), so the picture's horizon stays level.
        root->SetRotation(Engine::Quaternion::Euler(Engine::Vector3(0, eye->eulerAngles().y, 0)));
    }
    Show(true);
    if (window.tagalong) {
        window.tagalong->SetFollowing(true);
        window.tagalong->MoveInFront();
    }
    if (auto* frame = window.Window())
        frame->SetIsMinimized(false);
    if (autoHide) {
        autoHide->SetHiding(true);
        autoHide->ResetHideTimer();
    }
}

void PresentationSphere::Reattach(UIBasePresentingWindow& window) {
    // Step writes positions in the window's local space. Under the anchor the same numbers would
    // add the anchor's offset a second time.
    if (auto* object = sphere.Get())
        object->transform()->SetParent(window.gameObject()->transform(), true);
    if (window.tagalong)
        window.tagalong->SetFollowing(true);
}

void PresentationSphere::Step(UIBasePresentingWindow& window, bool previewing) {
    const bool animating = window.IsMaximizing || window.IsMinimizing;
    if (!animating) {
        // Looked at only between animations. While previewing, the frame is switched off on each
        // step, and auto-hide is stopped first.
        if (previewing) {
            if (autoHide)
                autoHide->SetHiding(false);
            if (auto* frame = window.Window())
                if (auto* object = frame->WindowObject())
                    object->SetActive(false);
        } else if (!IsMinimized() && autoHide && window.IsOpen()) {
            // Turns hiding back on after a preview. The frame is not activated here, and a
            // minimized sphere is left alone.
            autoHide->SetHiding(true);
        }
        return;
    }
    auto* object = sphere.Get();
    const double duration = window.AnimationDuration();
    const double elapsed = Engine::Time::time() - window.LerpStartTime;
    // With a duration of 0.5 s and 0.2 s elapsed, t is 0.4, and a maximize from 0.1 to 1 has
    // reached scale 0.46. A duration of zero gives 1, which finishes in this step.
    const float t = duration > 0 ? static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0)) : 1.0f;
    if (object) {
        auto* root = window.gameObject()->transform();
        // Converted again on each step, so the motion stays right if the window or the anchor
        // moves meanwhile. Without an anchor the sphere scales in place.
        const Engine::Vector3 anchor =
            minimizedPositionAnchor
                ? root->InverseTransformPoint(minimizedPositionAnchor->transform()->position())
                : Engine::Vector3(0, 0, 0);
        const Engine::Vector3 origin(0, 0, 0);
        if (window.IsMaximizing) {
            object->transform()->SetLocalScale(Lerp(minimizedScale, maximizedScale, t));
            object->transform()->SetLocalPosition(Lerp(anchor, origin, t));
        } else {
            object->transform()->SetLocalScale(Lerp(maximizedScale, minimizedScale, t));
            object->transform()->SetLocalPosition(Lerp(origin, anchor, t));
        }
    }
    if (t < 1.0f)
        return;
    if (window.IsMinimizing) {
        // From here the ball moves with the anchor.
        if (object && minimizedPositionAnchor)
            object->transform()->SetParent(minimizedPositionAnchor->transform(), true);
        if (window.tagalong)
            window.tagalong->SetFollowing(false);
        if (autoHide)
            autoHide->SetHiding(false);
    } else {
        if (window.tagalong)
            window.tagalong->SetFollowing(true);
        if (autoHide) {
            autoHide->SetHiding(true);
            autoHide->ResetHideTimer();
        }
    }
    // Cleared last, because the branch above still reads IsMinimizing. Left set, the finishing
    // work would repeat on each step.
    window.IsMaximizing = window.IsMinimizing = false;
}

} // namespace Corvane::Presenting::UI
