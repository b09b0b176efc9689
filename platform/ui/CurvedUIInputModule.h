#pragma once
// The curved-canvas input module: one pointer (id 0) over flat and curved
// canvases, aimed by one of three control methods:
//   - Mouse: the main camera's ray through the physical mouse position, the
//     primary mouse button;
//   - Gaze: the main camera's forward ray, the custom button state;
//   - CustomRay: the ray of the pointer-transform override (its position along
//     its forward axis) when one is set, else the custom controller ray when
//     one was given; the custom button state. With neither there is no pointer.
// Clearing the pointer-transform override also drops the custom ray, so a
// controller that goes away takes its pointer with it.
// Threads: main thread only; a component its GameObject owns.
#include <optional>

#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/scene/Transform.h"
#include "platform/ui/RayPointerInputModule.h"

namespace Engine::UI {

class CurvedUIInputModule : public ComponentT<CurvedUIInputModule, RayPointerInputModule> {
public:
    enum class ControlMethod { Mouse, Gaze, CustomRay };
    enum class Hand { Right, Left };
    static constexpr int kPointerId = 0;

    std::string_view TypeName() const override { return "CurvedUIInputModule"; }

    ControlMethod controlMethod() const { return method; }
    void SetControlMethod(ControlMethod value) { method = value; }
    Hand usedHand() const { return hand; }
    void SetUsedHand(Hand value) { hand = value; }

    Transform* pointerTransformOverride() const;
    void SetPointerTransformOverride(Transform* value);
    bool customControllerButtonState() const { return buttonDown; }
    void SetCustomControllerButtonState(bool pressed) { buttonDown = pressed; }
    std::optional<Ray> customControllerRay() const { return customRay; }
    void SetCustomControllerRay(const Ray& ray) { customRay = ray; }
    void ClearCustomControllerRay() { customRay.reset(); }

    // The pointer's ray for this frame by the control method, or none.
    std::optional<Ray> CurrentRay() const;

    // Feeds pointer 0, then processes as RayPointerInputModule does.
    void Process() override;

private:
    ControlMethod method = ControlMethod::CustomRay;
    Hand hand = Hand::Right;
    Ref<GameObject> overrideObject;
    bool buttonDown = false;
    std::optional<Ray> customRay;
};

} // namespace Engine::UI
