#pragma once
// Destroys its object when a scene of the given name loads, for objects that
// must not outlive the arrival of another scene.
#include <string>
#include <string_view>

#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Component.h"

namespace Nuvok::VirtualTour {

class DestroyOnLoad final : public Engine::ComponentT<DestroyOnLoad> {
public:
    DestroyOnLoad() = default;
    // A copy listens only once it is enabled itself.
    DestroyOnLoad(const DestroyOnLoad& other)
        : Engine::ComponentT<DestroyOnLoad>(other), sceneNameToDestroyObject(other.sceneNameToDestroyObject) {
    }

    std::string_view TypeName() const override { return "DestroyOnLoad"; }

    std::string sceneNameToDestroyObject;

    void OnEnable() override;
    void OnDisable() override;

private:
    Engine::Connection sceneLoaded;
};

} // namespace Nuvok::VirtualTour
