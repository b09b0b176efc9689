#pragma once
// Switches a list of objects on when it wakes: for objects a scene keeps
// inactive while it is edited.
#include <string_view>
#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"

namespace Nuvok::VirtualTour {

class OnWakeSetActive final : public Engine::ComponentT<OnWakeSetActive> {
public:
    std::string_view TypeName() const override { return "OnWakeSetActive"; }

    std::vector<Engine::Ref<Engine::GameObject>> objects;

    void Awake() override {
        for (auto& object : objects)
            if (object)
                object->SetActive(true);
    }
};

} // namespace Nuvok::VirtualTour
