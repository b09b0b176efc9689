#include "app/input/OculusTouchControllerVisualizer.h"

#include "app/input/OculusTouchControllerSelector.h"

namespace Corvane::Input {

void OculusTouchControllerVisualizer::Start() {
    ControllerPoseSynchronizer::Start();
    if (auto* selector = GetComponent<OculusTouchControllerSelector>())
        selector->CreateController(handedness);
}

} // namespace Corvane::Input
