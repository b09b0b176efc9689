#pragma once
// Messages sent by name, in place of the engine's SendMessage: a component
// that also derives from NamedHandlers exposes handlers under method names,
// and SendMessage(object, name, argument) calls every handler of that name on
// the object's components, in component order.
//
// Use it where a scene wires a control to "a method of that object" by name
// (older buttons); code that knows its receiver calls it directly instead.
//
// A handler receives the component it was exposed on, so a component copied by
// GameObject::Instantiate answers on its own behalf, and the argument as sent
// (empty when none was). Disabled components answer, as in the engine; an
// inactive object receives nothing. Main thread only.
#include <any>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {
class GameObject;
}

namespace Engine::UI {

enum class SendMessageOptions { RequireReceiver, DontRequireReceiver };

// Raised by a typed handler whose argument was sent with another type.
class MessageArgumentMismatch : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

class NamedHandlers {
public:
    using Handler = std::function<void(NamedHandlers& self, const std::any& argument)>;

    NamedHandlers() = default;
    NamedHandlers(const NamedHandlers&) = default;
    NamedHandlers& operator=(const NamedHandlers&) = default;
    virtual ~NamedHandlers() = default;

    // Several handlers may share a name; they run in the order exposed.
    void ExposeHandler(std::string methodName, Handler handler) {
        handlers.emplace_back(std::move(methodName), std::move(handler));
    }
    // A method without a parameter: the argument is ignored.
    template <typename T> void ExposeHandler(std::string methodName, void (T::*method)()) {
        static_assert(std::is_base_of_v<NamedHandlers, T>);
        ExposeHandler(std::move(methodName), [method](NamedHandlers& self, const std::any&) {
            if (auto* target = dynamic_cast<T*>(&self))
                (target->*method)();
        });
    }
    // A method with one parameter: takes the argument as std::any, or as its
    // own type (a mismatch throws MessageArgumentMismatch, which is logged).
    template <typename T, typename Arg> void ExposeHandler(std::string methodName, void (T::*method)(Arg)) {
        static_assert(std::is_base_of_v<NamedHandlers, T>);
        using Value = std::remove_cvref_t<Arg>;
        std::string name = methodName;
        ExposeHandler(std::move(methodName), [method, name](NamedHandlers& self, const std::any& argument) {
            auto* target = dynamic_cast<T*>(&self);
            if (!target)
                return;
            if constexpr (std::is_same_v<Value, std::any>) {
                (target->*method)(argument);
            } else {
                const Value* value = std::any_cast<Value>(&argument);
                if (!value)
                    throw MessageArgumentMismatch("SendMessage " + name +
                                                  ": the argument does not match the handler's parameter");
                (target->*method)(*value);
            }
        });
    }

    bool HasHandler(std::string_view methodName) const;
    // Runs this component's handlers of that name; how many ran. One that
    // throws is logged and the rest still run.
    int InvokeHandlers(std::string_view methodName, const std::any& argument);

private:
    std::vector<std::pair<std::string, Handler>> handlers;
};

// Calls the handlers named methodName on every component of target; returns
// how many ran. With RequireReceiver, none logs the error
// "SendMessage {name} has no receiver!". A handler that throws is logged and
// the others still run.
int SendMessage(GameObject* target, std::string_view methodName, const std::any& argument = {},
                SendMessageOptions options = SendMessageOptions::RequireReceiver);

} // namespace Engine::UI
