#include "app/core/Rotate.h"

#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/Transform.h"

namespace Nuvok::VirtualTour {

void Rotate::Update() {
    if ((axes & (X | Y | Z)) == 0)
        return;
    const float angle = speed * static_cast<float>(Engine::Time::deltaTime());
    auto* t = transform();
    auto turn = [&](unsigned axis, Engine::Vector3 direction) {
        if ((axes & axis) == 0)
            return;
        Engine::Quaternion step = Engine::Quaternion::AngleAxis(angle, direction);
        if (space == Space::Self)
            t->SetLocalRotation(t->localRotation() * step);
        else
            t->SetRotation(step * t->rotation());
    };
    turn(X, Engine::Vector3::right);
    turn(Y, Engine::Vector3::up);
    turn(Z, Engine::Vector3::forward);
}

} // namespace Nuvok::VirtualTour
