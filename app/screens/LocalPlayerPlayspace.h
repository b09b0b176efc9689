#pragma once
// The session scene's anchor of the camera rig: carries the rig to the local
// participant's seat and follows every later change of it. The seat
// controller is reached through InstanceLocator<IPlayerPositionService>.
#include <string_view>

#include "app/core/SingletonComponent.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class Transform;
}

namespace Corvane {

class LocalPlayerPlayspace : public Nuvok::VirtualTour::SingletonComponent<LocalPlayerPlayspace> {
public:
    std::string_view TypeName() const override { return "LocalPlayerPlayspace"; }

    Engine::Transform* cameraRigParent = nullptr;

    void ParentCameraRig();
    void PlayerPositionController_LocalPlayerPositionChanged();

    void Start() override;
    void OnDestroy() override;
    void RemapReferences(const Engine::InstantiateMap& map) override {
        cameraRigParent = map.Map(cameraRigParent);
    }

private:
    Engine::Connection positionChanged;
};

} // namespace Corvane
