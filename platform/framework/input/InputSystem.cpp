#include "platform/framework/input/InputSystem.h"

#include <algorithm>
#include <exception>

#include "platform/engine/base/Debug.h"

namespace Framework::Input {
namespace {

std::vector<InputSystem*>& LiveSystems() {
    static std::vector<InputSystem*> live;
    return live;
}

template <typename H> std::vector<Engine::Ref<Engine::Component>> HandlersOn(Engine::GameObject* go) {
    std::vector<Engine::Ref<Engine::Component>> out;
    if (!go)
        return out;
    for (auto* c : go->GetComponents<Engine::Component>())
        if (c->isActiveAndEnabled() && dynamic_cast<H*>(c))
            out.emplace_back(c);
    return out;
}

} // namespace

InputSystem::InputSystem() : BaseService("InputSystem"), actions(DefaultInputActions()) {
    LiveSystems().push_back(this);
}

InputSystem::~InputSystem() {
    std::erase(LiveSystems(), this);
}

InputSystem* InputSystem::Current() {
    return LiveSystems().empty() ? nullptr : LiveSystems().back();
}

std::optional<InputAction> InputSystem::FindAction(const std::string& description) const {
    for (auto& a : actions)
        if (a.Description() == description)
            return a;
    return std::nullopt;
}

std::shared_ptr<InputSource> InputSystem::RequestNewInputSource(std::string name, InputSourceType type,
                                                                int pointerCount) {
    auto source = std::make_shared<InputSource>(nextSourceId++, name, type);
    for (int i = 0; i < pointerCount; ++i)
        source->AddPointer(pointerCount == 1 ? name + " Pointer"
                                             : name + " Pointer " + std::to_string(i + 1));
    return source;
}

std::shared_ptr<Controller> InputSystem::AddController(std::string name, Handedness handedness,
                                                       ControllerType type, InputSourceType sourceType) {
    auto source = RequestNewInputSource(std::move(name), sourceType);
    auto controller = std::make_shared<Controller>(source, handedness, type);
    RaiseSourceDetected(source, controller);
    return controller;
}

void InputSystem::RemoveController(const std::shared_ptr<Controller>& controller) {
    if (controller)
        RaiseSourceLost(controller->GetInputSource());
}

std::shared_ptr<Controller> InputSystem::FindController(std::uint32_t sourceId) const {
    for (auto& c : controllers)
        if (c->GetInputSource() && c->GetInputSource()->SourceId() == sourceId)
            return c;
    return nullptr;
}

SourceStateEventData InputSystem::RaiseSourceDetected(const std::shared_ptr<InputSource>& source,
                                                      const std::shared_ptr<Controller>& controller) {
    SourceStateEventData data(source, controller);
    if (!source || std::find(sources.begin(), sources.end(), source) != sources.end())
        return data;
    sources.push_back(source);
    if (controller)
        controllers.push_back(controller);
    Dispatch<ISourceStateHandler>(data, [&](ISourceStateHandler& h) { h.OnSourceDetected(data); });
    return data;
}

SourceStateEventData InputSystem::RaiseSourceLost(const std::shared_ptr<InputSource>& source) {
    std::shared_ptr<Controller> controller = source ? FindController(source->SourceId()) : nullptr;
    SourceStateEventData data(source, controller);
    auto it = std::find(sources.begin(), sources.end(), source);
    if (!source || it == sources.end())
        return data;
    sources.erase(it);
    if (controller)
        std::erase(controllers, controller);
    // A lost source cannot release its own locks, so they go with it.
    for (auto& p : source->Pointers())
        p->SetFocusLocked(false);
    Dispatch<ISourceStateHandler>(data, [&](ISourceStateHandler& h) { h.OnSourceLost(data); });
    return data;
}

InputEventData InputSystem::RaiseOnInputDown(const std::shared_ptr<InputSource>& source,
                                             Handedness handedness, const InputAction& action) {
    InputEventData data(source, handedness, action);
    Dispatch<IInputHandler>(data, [&](IInputHandler& h) { h.OnInputDown(data); });
    return data;
}

InputEventData InputSystem::RaiseOnInputUp(const std::shared_ptr<InputSource>& source, Handedness handedness,
                                           const InputAction& action) {
    InputEventData data(source, handedness, action);
    Dispatch<IInputHandler>(data, [&](IInputHandler& h) { h.OnInputUp(data); });
    return data;
}

InputEventDataOf<float> InputSystem::RaiseFloatInputChanged(const std::shared_ptr<InputSource>& source,
                                                            Handedness handedness, const InputAction& action,
                                                            float value) {
    InputEventDataOf<float> data(source, handedness, action, value);
    Dispatch<IInputChangedHandler<float>>(data,
                                          [&](IInputChangedHandler<float>& h) { h.OnInputChanged(data); });
    return data;
}

InputEventDataOf<Engine::Vector2>
InputSystem::RaisePositionInputChanged(const std::shared_ptr<InputSource>& source, Handedness handedness,
                                       const InputAction& action, Engine::Vector2 value) {
    InputEventDataOf<Engine::Vector2> data(source, handedness, action, value);
    Dispatch<IInputChangedHandler<Engine::Vector2>>(
        data, [&](IInputChangedHandler<Engine::Vector2>& h) { h.OnInputChanged(data); });
    return data;
}

InputEventDataOf<Engine::Pose> InputSystem::RaisePoseInputChanged(const std::shared_ptr<InputSource>& source,
                                                                  Handedness handedness,
                                                                  const InputAction& action,
                                                                  const Engine::Pose& value) {
    InputEventDataOf<Engine::Pose> data(source, handedness, action, value);
    Dispatch<IInputChangedHandler<Engine::Pose>>(
        data, [&](IInputChangedHandler<Engine::Pose>& h) { h.OnInputChanged(data); });
    return data;
}

void InputSystem::Register(Engine::GameObject* listener) {
    if (!listener)
        return;
    for (auto& l : listeners)
        if (l.object == listener)
            return;
    listeners.push_back({nextSerial++, listener, nullptr});
}

void InputSystem::Unregister(Engine::GameObject* listener) {
    std::erase_if(listeners, [&](const Listener& l) { return l.object.Get() && l.object == listener; });
}

void InputSystem::RegisterHandler(Engine::Component* handler) {
    if (!handler)
        return;
    for (auto& l : listeners)
        if (l.component == handler)
            return;
    listeners.push_back({nextSerial++, nullptr, handler});
}

void InputSystem::UnregisterHandler(Engine::Component* handler) {
    std::erase_if(listeners, [&](const Listener& l) { return l.component.Get() && l.component == handler; });
}

bool InputSystem::IsListed(std::uint64_t serial) const {
    return std::any_of(listeners.begin(), listeners.end(),
                       [serial](const Listener& l) { return l.serial == serial; });
}

template <typename H, typename Call> void InputSystem::Dispatch(BaseInputEventData& data, Call call) {
    // Listeners whose object or component is gone drop out here.
    std::erase_if(listeners, [](const Listener& l) { return !l.object && !l.component; });

    std::vector<const Engine::Component*> delivered;
    auto deliver = [&](const Engine::Ref<Engine::Component>& ref) {
        Engine::Component* c = ref.Get();
        if (!c || !c->isActiveAndEnabled())
            return;
        if (std::find(delivered.begin(), delivered.end(), c) != delivered.end())
            return;
        delivered.push_back(c);
        try {
            call(*dynamic_cast<H*>(c));
        } catch (const std::exception& e) {
            Engine::Debug::LogException(e);
        } catch (...) {
            Engine::Debug::LogException(std::current_exception());
        }
    };

    auto snapshot = listeners;
    for (auto& l : snapshot) {
        if (!IsListed(l.serial))
            continue;
        if (auto* go = l.object.Get()) {
            for (auto& ref : HandlersOn<H>(go))
                deliver(ref);
        } else if (auto* c = l.component.Get()) {
            if (c->isActiveAndEnabled() && dynamic_cast<H*>(c))
                deliver(Engine::Ref<Engine::Component>(c));
        }
    }
    if (data.Used())
        return;

    auto source = data.InputSourcePtr(); // keeps the source alive while handlers run
    if (!source)
        return;
    std::vector<Engine::Ref<Engine::GameObject>> targets;
    for (auto& pointer : source->Pointers())
        if (auto* target = pointer->FocusTarget())
            targets.emplace_back(target);
    std::vector<const Engine::GameObject*> reached;
    for (auto& targetRef : targets) {
        for (Engine::GameObject* go = targetRef.Get(); go; go = go->parent()) {
            auto handlers = HandlersOn<H>(go);
            if (handlers.empty())
                continue;
            if (std::find(reached.begin(), reached.end(), go) == reached.end()) {
                reached.push_back(go);
                for (auto& ref : handlers)
                    deliver(ref);
            }
            break;
        }
        if (data.Used())
            return;
    }
}

} // namespace Framework::Input
