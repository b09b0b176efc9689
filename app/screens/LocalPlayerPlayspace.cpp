#include "app/screens/LocalPlayerPlayspace.h"

#include "app/core/InstanceLocator.h"
#include "live/interfaces/IPlayerPositionService.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/CameraRig.h"

namespace Corvane {

void LocalPlayerPlayspace::ParentCameraRig() {
    auto* rig = Framework::CameraRig::Find();
    if (!rig || !cameraRigParent)
        return;
    Engine::Transform* rigRoot = rig->Playspace();
    rigRoot->SetParent(cameraRigParent, false);
    rigRoot->SetLocalPosition(Engine::Vector3::zero);
    // The rig looks along this component's forward direction. Its local
    // rotation is taken relative to the parent, so a rotated parent does not
    // turn the rig a second time.
    Engine::Quaternion world = Engine::Quaternion::LookRotation(transform()->forward());
    rigRoot->SetLocalRotation(Engine::Quaternion::Inverse(cameraRigParent->rotation()) * world);
}

void LocalPlayerPlayspace::PlayerPositionController_LocalPlayerPositionChanged() {
    // Looked up on every change: the controller's scene object may be gone.
    if (auto* c = Sessions::InstanceLocator<Seats::IPlayerPositionService>::Find())
        transform()->SetPosition(c->LocalPlayerPosition().position);
}

void LocalPlayerPlayspace::Start() {
    ParentCameraRig();
    PlayerPositionController_LocalPlayerPositionChanged();
    if (auto* c = Sessions::InstanceLocator<Seats::IPlayerPositionService>::Find())
        positionChanged = c->LocalPlayerPositionChanged.Subscribe(
            [this] { PlayerPositionController_LocalPlayerPositionChanged(); });
}

void LocalPlayerPlayspace::OnDestroy() {
    // Safe when the controller is already gone: the connection outlives its event.
    positionChanged.Disconnect();
    SingletonComponent::OnDestroy();
}

} // namespace Corvane
