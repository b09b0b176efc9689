#include "platform/ui/CurvedUIInputModule.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/framework/input/Mouse.h"

namespace Engine::UI {

Transform* CurvedUIInputModule::pointerTransformOverride() const {
    auto* go = overrideObject.Get();
    return go ? go->transform() : nullptr;
}

void CurvedUIInputModule::SetPointerTransformOverride(Transform* value) {
    overrideObject = value ? value->gameObject() : nullptr;
    if (!value)
        customRay.reset();
}

std::optional<Ray> CurvedUIInputModule::CurrentRay() const {
    switch (method) {
    case ControlMethod::Mouse:
        if (Camera* cam = Camera::main()) {
            Vector2 p = Framework::Input::Mouse::position();
            return cam->ScreenPointToRay({p.x, p.y, 0.0f});
        }
        return std::nullopt;
    case ControlMethod::Gaze:
        if (Camera* cam = Camera::main())
            return Ray(cam->transform()->position(), cam->transform()->forward());
        return std::nullopt;
    case ControlMethod::CustomRay:
        if (Transform* t = pointerTransformOverride())
            return Ray(t->position(), t->forward());
        return customRay;
    }
    return std::nullopt;
}

void CurvedUIInputModule::Process() {
    auto ray = CurrentRay();
    if (!ray) {
        RemovePointer(kPointerId);
    } else {
        bool pressed =
            method == ControlMethod::Mouse ? Framework::Input::Mouse::GetMouseButton(0) : buttonDown;
        SetPointer(kPointerId, *ray, pressed);
    }
    RayPointerInputModule::Process();
}

} // namespace Engine::UI
