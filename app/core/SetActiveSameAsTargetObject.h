#pragma once
// Follows another object's own active flag every frame. Once the target is
// off this object switches itself off too, and so stays off until something
// else switches it on again.
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"

namespace Nuvok::VirtualTour {

class SetActiveSameAsTargetObject final : public Engine::ComponentT<SetActiveSameAsTargetObject> {
public:
    std::string_view TypeName() const override { return "SetActiveSameAsTargetObject"; }

    Engine::Ref<Engine::GameObject> targetObj;

    void Update() override {
        if (targetObj)
            gameObject()->SetActive(targetObj->activeSelf());
    }
};

} // namespace Nuvok::VirtualTour
