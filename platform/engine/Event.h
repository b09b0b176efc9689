#pragma once
// Multicast event. Subscribe() returns a scoped Connection that unsubscribes
// when destroyed (or Disconnect() is called). Dispatch runs over a snapshot of
// the handlers, so handlers may subscribe or unsubscribe during it; a handler
// that throws is logged and the remaining handlers still run.
// Single-threaded: subscribe and invoke on the main thread.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Debug.h"

namespace Engine {

class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : disconnect(std::move(disconnect)) {}
    Connection(Connection&& other) noexcept : disconnect(std::exchange(other.disconnect, nullptr)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            disconnect = std::exchange(other.disconnect, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { Disconnect(); }

    void Disconnect() {
        if (auto d = std::exchange(disconnect, nullptr))
            d();
    }
    bool IsConnected() const { return static_cast<bool>(disconnect); }
    // Leaves the handler subscribed for the event's whole lifetime.
    void Release() { disconnect = nullptr; }

private:
    std::function<void()> disconnect;
};

template <typename... Args> class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() : state(std::make_shared<State>()) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Connection Subscribe(Handler handler) {
        auto id = ++state->nextId;
        state->handlers.push_back({id, std::make_shared<Handler>(std::move(handler))});
        std::weak_ptr<State> weak = state;
        return Connection([weak, id] {
            if (auto s = weak.lock()) {
                std::erase_if(s->handlers, [id](const Entry& e) { return e.id == id; });
            }
        });
    }

    void Invoke(Args... args) const {
        auto snapshot = state->handlers;
        for (auto& entry : snapshot) {
            // Skip handlers removed by an earlier handler in this dispatch.
            bool live = false;
            for (auto& e : state->handlers)
                if (e.id == entry.id) {
                    live = true;
                    break;
                }
            if (!live)
                continue;
            try {
                (*entry.handler)(args...);
            } catch (const std::exception& ex) {
                Debug::LogException(ex);
            } catch (...) {
                Debug::LogException(std::current_exception());
            }
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    std::size_t HandlerCount() const { return state->handlers.size(); }
    void Clear() { state->handlers.clear(); }

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Handler> handler;
    };
    struct State {
        std::vector<Entry> handlers;
        std::uint64_t nextId = 0;
    };
    std::shared_ptr<State> state;
};

} // namespace Engine
