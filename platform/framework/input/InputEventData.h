#pragma once
// The events the input system delivers. An event carries its action, its
// source (and so the source id), the handedness, and a used flag: a handler
// that consumes the event calls Use(), and handlers after it see Used().
// Threads: main thread only; an event belongs to the Raise* call that made it.
#include <cstdint>
#include <memory>

#include "platform/engine/math/Math.h"
#include "platform/framework/input/InputAction.h"
#include "platform/framework/input/InputSource.h"

namespace Framework::Input {

class BaseInputEventData {
public:
    BaseInputEventData(std::shared_ptr<InputSource> source, Handedness handedness, InputAction action)
        : inputSource(std::move(source)), handedness(handedness), action(std::move(action)) {}
    virtual ~BaseInputEventData() = default;

    const std::shared_ptr<InputSource>& InputSourcePtr() const { return inputSource; }
    InputSource* GetInputSource() const { return inputSource.get(); }
    std::uint32_t SourceId() const { return inputSource ? inputSource->SourceId() : 0; }
    Handedness GetHandedness() const { return handedness; }
    const InputAction& MixedRealityInputAction() const { return action; }

    bool Used() const { return used; }
    void Use() { used = true; }

private:
    std::shared_ptr<InputSource> inputSource;
    Handedness handedness;
    InputAction action;
    bool used = false;
};

// Input down and up.
class InputEventData : public BaseInputEventData {
public:
    using BaseInputEventData::BaseInputEventData;
};

// Input changed, with the new value: float (a trigger), Vector2 (a thumbstick
// or touchpad) or Pose (a pointer pose).
template <typename T> class InputEventDataOf : public InputEventData {
public:
    InputEventDataOf(std::shared_ptr<InputSource> source, Handedness handedness, InputAction action, T value)
        : InputEventData(std::move(source), handedness, std::move(action)), InputData(value) {}
    T InputData;
};

// A source was detected or lost; the controller when the source is one.
class SourceStateEventData : public BaseInputEventData {
public:
    SourceStateEventData(std::shared_ptr<InputSource> source, std::shared_ptr<Controller> controller)
        : BaseInputEventData(std::move(source),
                             controller ? controller->ControllerHandedness() : Handedness::None,
                             InputAction::None()),
          controller(std::move(controller)) {}
    const std::shared_ptr<Controller>& GetController() const { return controller; }

private:
    std::shared_ptr<Controller> controller;
};

} // namespace Framework::Input
