#include "platform/framework/input/ScriptedController.h"

#include "platform/engine/scene/SceneManager.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/input/InputSystem.h"

namespace Framework::Input {

ScriptedController::ScriptedController(InputSystem& system) : input(system.GetWeakPtr()) {
    auto* object = Engine::GameObject::Create("ScriptedController");
    Engine::SceneManager::DontDestroyOnLoad(object);
    aim = object;
    controller = system.AddController("Scripted Controller", Handedness::Right, ControllerType::OculusTouch);
    controller->SetVisualizerTransform(object->transform());
}

ScriptedController::~ScriptedController() {
    if (auto* system = input.Get())
        system->RemoveController(controller);
    if (auto* object = aim.Get())
        Engine::GameObject::Destroy(object);
}

Pointer* ScriptedController::GetPointer() const {
    const auto& pointers = controller->GetInputSource()->Pointers();
    return pointers.empty() ? nullptr : pointers.front().get();
}

Engine::Transform* ScriptedController::AimTransform() const {
    auto* object = aim.Get();
    return object ? object->transform() : nullptr;
}

void ScriptedController::Aim(Engine::Vector3 origin, Engine::Vector3 target) {
    Engine::Pose pose;
    pose.position = origin;
    const Engine::Vector3 direction = target - origin;
    if (direction.SqrMagnitude() > 1e-12f)
        pose.rotation = Engine::Quaternion::LookRotation(direction);
    controller->SetPose(pose);
    if (auto* t = AimTransform())
        t->SetPositionAndRotation(pose.position, pose.rotation);
    if (auto* pointer = GetPointer())
        pointer->SetRay(Engine::Ray(origin, direction));
}

bool ScriptedController::Press(const std::string& action) {
    auto* system = input.Get();
    if (!system)
        return false;
    auto found = system->FindAction(action);
    if (!found)
        return false;
    system->RaiseOnInputDown(controller->GetInputSource(), controller->ControllerHandedness(), *found);
    return true;
}

bool ScriptedController::Release(const std::string& action) {
    auto* system = input.Get();
    if (!system)
        return false;
    auto found = system->FindAction(action);
    if (!found)
        return false;
    system->RaiseOnInputUp(controller->GetInputSource(), controller->ControllerHandedness(), *found);
    return true;
}

bool ScriptedController::Push(const std::string& action, Engine::Vector2 value) {
    auto* system = input.Get();
    if (!system)
        return false;
    auto found = system->FindAction(action);
    if (!found)
        return false;
    system->RaisePositionInputChanged(controller->GetInputSource(), controller->ControllerHandedness(),
                                      *found, value);
    return true;
}

} // namespace Framework::Input
