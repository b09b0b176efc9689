#include "app/core/ParentToCameraRig.h"

#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"

namespace Nuvok::VirtualTour {

void ParentToCameraRig::Awake() {
    if (!target) {
        if (auto* camera = Engine::Camera::main()) {
            Engine::Transform* cameraTransform = camera->transform();
            target = cameraTransform->parent() ? cameraTransform->parent() : cameraTransform;
        }
    }
    if (!target)
        return;
    gameObject()->SetParent(target->gameObject());
    transform()->SetLocalPosition(localPosition);
    transform()->SetLocalEulerAngles(localRotation);
}

} // namespace Nuvok::VirtualTour
