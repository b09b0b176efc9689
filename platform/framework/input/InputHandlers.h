#pragma once
// Handler interfaces of the input system. A component implements the ones it
// wants; the input system finds them on global listeners and on the objects
// its pointers focus (see InputSystem.h for the order of delivery).
// Threads: main thread only; the components that implement them are owned by their GameObjects.
#include "platform/engine/math/Math.h"
#include "platform/framework/input/InputEventData.h"

namespace Framework::Input {

class IInputHandler {
public:
    virtual ~IInputHandler() = default;
    virtual void OnInputDown(InputEventData& eventData) = 0;
    virtual void OnInputUp(InputEventData& eventData) = 0;
};

// T is float, Engine::Vector2 or Engine::Pose.
template <typename T> class IInputChangedHandler {
public:
    virtual ~IInputChangedHandler() = default;
    virtual void OnInputChanged(InputEventDataOf<T>& eventData) = 0;
};

class ISourceStateHandler {
public:
    virtual ~ISourceStateHandler() = default;
    virtual void OnSourceDetected(SourceStateEventData& eventData) = 0;
    virtual void OnSourceLost(SourceStateEventData& eventData) = 0;
};

} // namespace Framework::Input
