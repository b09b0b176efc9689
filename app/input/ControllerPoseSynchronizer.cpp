#include "app/input/ControllerPoseSynchronizer.h"

#include "platform/engine/scene/Transform.h"

namespace Corvane::Input {

void ControllerPoseSynchronizer::SetController(const std::shared_ptr<Framework::Input::Controller>& value) {
    controller = value;
    if (!value)
        return;
    handedness = value->ControllerHandedness();
    value->SetVisualizerTransform(transform());
}

void ControllerPoseSynchronizer::Update() {
    auto bound = controller.lock();
    if (!bound || !bound->Enabled())
        return;
    const auto& pose = bound->GetPose();
    transform()->SetPosition(pose.position);
    transform()->SetRotation(pose.rotation);
}

} // namespace Corvane::Input
