#pragma once
// The input system: named actions, detected sources and controllers, their
// pointers, and the delivery of input events to handlers.
//
// Use one per application: it is a registry service (RegisterService<InputSystem>(),
// looked up as Services::TryGet<InputSystem>()); tests may also make their own
// on the stack. Current() is the most recently created one still alive. Main thread
// only; every Raise* call delivers synchronously and returns the event, so
// the caller can see whether a handler used it.
//
// Order of delivery, for every event (down, up, changed, source detected, lost):
//   1. Global listeners, in the order they were registered. An object listener
//      (Register(GameObject*)) gives the event to each active and enabled
//      handler component of that object, in component order; a component
//      listener (RegisterHandler) to that component alone. Every global
//      listener receives the event, also after an earlier one used it: each
//      checks Used() itself.
//   2. If the event is used by then, delivery stops.
//   3. Focused handlers: for each pointer of the event's source, in pointer
//      order, the object the pointer focuses and then its parents are searched
//      for the nearest object with at least one active and enabled handler of
//      the event's kind; every such handler on that object receives the event,
//      and the search goes no higher. Delivery stops as soon as the event is
//      used (checked after each object).
// A handler component gets one event once, even when it is both a global
// listener and focused. A listener removed during delivery receives nothing
// more; one added during delivery waits for the next event. A handler that
// throws is logged and delivery goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/WeakPtr.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/input/InputAction.h"
#include "platform/framework/input/InputEventData.h"
#include "platform/framework/input/InputHandlers.h"
#include "platform/framework/input/InputSource.h"

namespace Framework::Input {

class InputSystem : public Framework::BaseService {
public:
    InputSystem();
    ~InputSystem() override;

    static InputSystem* Current();
    // Reads as null once this input system is destroyed; lets listeners unregister safely.
    Engine::WeakPtr<InputSystem> GetWeakPtr() const { return weakFactory.GetWeakPtr(); }

    // The profile's actions (DefaultInputActions() unless replaced).
    const std::vector<InputAction>& InputActions() const { return actions; }
    void SetInputActions(std::vector<InputAction> value) { actions = std::move(value); }
    // The first action with that name, ordinal comparison.
    std::optional<InputAction> FindAction(const std::string& description) const;

    // A new source with a fresh id (ids start at 1 and are never reused) and
    // pointerCount pointers named after it. Not yet detected.
    std::shared_ptr<InputSource> RequestNewInputSource(std::string name, InputSourceType type,
                                                       int pointerCount = 1);
    // A source with one pointer plus its controller, detected at once
    // (source detected is raised).
    std::shared_ptr<Controller> AddController(std::string name, Handedness handedness, ControllerType type,
                                              InputSourceType sourceType = InputSourceType::Controller);
    // Raises source lost for the controller's source and forgets both.
    void RemoveController(const std::shared_ptr<Controller>& controller);

    // Adds the source (and controller) to the detected lists, then raises the
    // event. A source already detected is not added or raised again.
    SourceStateEventData RaiseSourceDetected(const std::shared_ptr<InputSource>& source,
                                             const std::shared_ptr<Controller>& controller = nullptr);
    // Removes the source and its controller from the detected lists, then
    // raises the event (handlers can still read them from the event). Unlocks
    // the source's pointers.
    SourceStateEventData RaiseSourceLost(const std::shared_ptr<InputSource>& source);

    const std::vector<std::shared_ptr<InputSource>>& DetectedInputSources() const { return sources; }
    const std::vector<std::shared_ptr<Controller>>& DetectedControllers() const { return controllers; }
    // The detected controller of the source with that id, or null.
    std::shared_ptr<Controller> FindController(std::uint32_t sourceId) const;

    InputEventData RaiseOnInputDown(const std::shared_ptr<InputSource>& source, Handedness handedness,
                                    const InputAction& action);
    InputEventData RaiseOnInputUp(const std::shared_ptr<InputSource>& source, Handedness handedness,
                                  const InputAction& action);
    InputEventDataOf<float> RaiseFloatInputChanged(const std::shared_ptr<InputSource>& source,
                                                   Handedness handedness, const InputAction& action,
                                                   float value);
    InputEventDataOf<Engine::Vector2> RaisePositionInputChanged(const std::shared_ptr<InputSource>& source,
                                                                Handedness handedness,
                                                                const InputAction& action,
                                                                Engine::Vector2 value);
    InputEventDataOf<Engine::Pose> RaisePoseInputChanged(const std::shared_ptr<InputSource>& source,
                                                         Handedness handedness, const InputAction& action,
                                                         const Engine::Pose& value);

    // Global listeners. Registering what is already registered has no effect.
    void Register(Engine::GameObject* listener);
    void Unregister(Engine::GameObject* listener);
    void RegisterHandler(Engine::Component* handler);
    void UnregisterHandler(Engine::Component* handler);
    std::size_t GlobalListenerCount() const { return listeners.size(); }

private:
    struct Listener {
        std::uint64_t serial;
        Engine::Ref<Engine::GameObject> object;
        Engine::Ref<Engine::Component> component;
    };
    // Delivers to every handler of interface H in the order documented above;
    // call(H&) invokes the handler.
    template <typename H, typename Call> void Dispatch(BaseInputEventData& data, Call call);
    bool IsListed(std::uint64_t serial) const;

    std::vector<InputAction> actions;
    std::vector<std::shared_ptr<InputSource>> sources;
    std::vector<std::shared_ptr<Controller>> controllers;
    std::vector<Listener> listeners;
    std::uint64_t nextSerial = 1;
    std::uint32_t nextSourceId = 1;
    Engine::WeakPtrFactory<InputSystem> weakFactory{this}; // last: handles go first
};

} // namespace Framework::Input
