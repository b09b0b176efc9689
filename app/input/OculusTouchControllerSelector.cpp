#include "app/input/OculusTouchControllerSelector.h"

#include "platform/device/Services.h"

namespace Corvane::Input {

namespace {

void SetModelActive(const Engine::Ref<Engine::GameObject>& model, bool active) {
    if (auto* object = model.Get())
        object->SetActive(active);
}

} // namespace

void OculusTouchControllerSelector::CreateController(Framework::Input::Handedness handedness) {
    using Device::HeadsetType;
    auto headset = Device::Services::Headset();
    const HeadsetType type = headset ? headset->GetHeadsetType() : HeadsetType::Unknown;
    const bool quest1 = type == HeadsetType::Quest || type == HeadsetType::LinkQuest;
    const bool quest2 = type == HeadsetType::Quest2 || type == HeadsetType::LinkQuest2;
    const bool left = handedness == Framework::Input::Handedness::Left;
    const bool right = handedness == Framework::Input::Handedness::Right;

    SetModelActive(leftOculusTouchQuest1, quest1 && left);
    SetModelActive(rightOculusTouchQuest1, quest1 && right);
    SetModelActive(leftOculusTouchQuest2, quest2 && left);
    SetModelActive(rightOculusTouchQuest2, quest2 && right);
}

void OculusTouchControllerSelector::RemapReferences(const Engine::InstantiateMap& map) {
    leftOculusTouchQuest1 = map.Map(leftOculusTouchQuest1.Get());
    rightOculusTouchQuest1 = map.Map(rightOculusTouchQuest1.Get());
    leftOculusTouchQuest2 = map.Map(leftOculusTouchQuest2.Get());
    rightOculusTouchQuest2 = map.Map(rightOculusTouchQuest2.Get());
}

} // namespace Corvane::Input
