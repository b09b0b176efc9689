#pragma once
// What the input system knows about the hardware: input sources (a controller,
// a hand, the head gaze), the pointers each source aims with, and the detected
// controllers with their handedness, type and pose.
//
// Sources and controllers are shared (std::shared_ptr) so that code may keep
// the source of an event after the source was lost. A source owns its
// pointers. Main thread only.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/math/Math.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"

namespace Framework::Input {

enum class Handedness { None, Left, Right, Both, Other, Any };

enum class InputSourceType { Other, Hand, Controller, Pen, Finger, Voice, Head, Eyes };

// The controller models the application tells apart.
enum class ControllerType { Generic, OculusTouch, PicoG24K, PicoNeo, ArticulatedHand, Mouse };

class InputSource;
class Controller;

// A ray a source aims with, and what it focuses. The focus is set by whatever
// casts the ray (a UI module, a test); a locked pointer keeps its focus until
// unlocked, so a drag stays on the object it began on.
class Pointer {
public:
    Pointer(std::uint32_t id, std::string name, InputSource* source)
        : id(id), name(std::move(name)), source(source) {}

    std::uint32_t PointerId() const { return id; }
    const std::string& PointerName() const { return name; }
    InputSource* GetInputSource() const { return source; }

    Engine::GameObject* FocusTarget() const { return focus.Get(); }
    // Ignored (false) while the focus is locked.
    bool SetFocusTarget(Engine::GameObject* target);
    bool IsFocusLocked() const { return locked; }
    void SetFocusLocked(bool value) { locked = value; }

    const Engine::Ray& Ray() const { return ray; }
    void SetRay(const Engine::Ray& value) { ray = value; }

private:
    std::uint32_t id;
    std::string name;
    InputSource* source;
    Engine::Ref<Engine::GameObject> focus;
    bool locked = false;
    Engine::Ray ray;
};

class InputSource {
public:
    InputSource(std::uint32_t id, std::string name, InputSourceType type)
        : id(id), name(std::move(name)), type(type) {}
    InputSource(const InputSource&) = delete;
    InputSource& operator=(const InputSource&) = delete;

    std::uint32_t SourceId() const { return id; }
    const std::string& SourceName() const { return name; }
    InputSourceType SourceType() const { return type; }

    const std::vector<std::unique_ptr<Pointer>>& Pointers() const { return pointers; }
    Pointer* AddPointer(std::string pointerName);

private:
    std::uint32_t id;
    std::string name;
    InputSourceType type;
    std::vector<std::unique_ptr<Pointer>> pointers;
};

class Controller {
public:
    Controller(std::shared_ptr<InputSource> source, Handedness handedness, ControllerType type)
        : source(std::move(source)), handedness(handedness), type(type) {}

    const std::shared_ptr<InputSource>& GetInputSource() const { return source; }
    Handedness ControllerHandedness() const { return handedness; }
    ControllerType GetControllerType() const { return type; }

    bool Enabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }

    // The pose that drives the controller's visual model, in world space.
    const Engine::Pose& GetPose() const { return pose; }
    void SetPose(const Engine::Pose& value) { pose = value; }
    // The transform of the controller's visual model, when one is shown.
    Engine::Transform* VisualizerTransform() const;
    void SetVisualizerTransform(Engine::Transform* value);

private:
    std::shared_ptr<InputSource> source;
    Handedness handedness;
    ControllerType type;
    bool enabled = true;
    Engine::Pose pose;
    Engine::Ref<Engine::GameObject> visualizer;
};

} // namespace Framework::Input
