#pragma once
// Multicast event. Subscribe() returns a scoped Connection that unsubscribes
// when destroyed (or Disconnect() is called). Dispatch runs over the handlers
// subscribed when it began, so handlers may subscribe or unsubscribe during it
// (one removed by an earlier handler is skipped; one added waits for the next
// dispatch), and a handler may destroy the event's owner; a handler that
// throws is logged and the remaining handlers still run. Dispatch costs are
// linear in the handlers and allocate nothing.
// Threads: the owner of the event owns it; subscribe and invoke on the main
// thread (debug builds check while a runtime runs).
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/base/Debug.h"
#include "platform/engine/tasks/MainThread.h"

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
    // A dispatch under way stops after the handler that destroyed the event.
    ~Event() { state->closed = true; }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    [[nodiscard]] Connection Subscribe(Handler handler) {
        ENGINE_CHECK_MAIN_THREAD("Event");
        auto id = ++state->nextId;
        state->slots.push_back(std::make_unique<Slot>(Slot{id, std::move(handler), false}));
        ++state->live;
        std::weak_ptr<State> weak = state;
        return Connection([weak, id] {
            if (auto s = weak.lock())
                s->Remove(id);
        });
    }

    void Invoke(Args... args) const {
        ENGINE_CHECK_MAIN_THREAD("Event");
        // The state stays alive for the whole dispatch, and a removed slot is
        // only marked until the outermost dispatch ends, so a handler may
        // unsubscribe anyone, or destroy the event's owner, while it runs.
        std::shared_ptr<State> keep = state;
        State& s = *keep;
        ++s.dispatching;
        const std::size_t count = s.slots.size(); // added during this dispatch: the next one
        for (std::size_t i = 0; i < count && !s.closed; ++i) {
            Slot& slot = *s.slots[i];
            if (slot.removed)
                continue;
            try {
                slot.handler(args...);
            } catch (const std::exception& ex) {
                Debug::LogException(ex);
            } catch (...) {
                Debug::LogException(std::current_exception());
            }
        }
        if (--s.dispatching == 0 && s.dirty)
            s.Compact();
    }
    void operator()(Args... args) const { Invoke(args...); }

    std::size_t HandlerCount() const { return state->live; }
    void Clear() { state->RemoveAll(); }

private:
    struct Slot {
        std::uint64_t id;
        Handler handler;
        bool removed;
    };
    struct State {
        std::vector<std::unique_ptr<Slot>> slots;
        std::uint64_t nextId = 0;
        std::size_t live = 0;
        int dispatching = 0;
        bool dirty = false;
        bool closed = false;

        void Remove(std::uint64_t id) {
            for (std::size_t i = 0; i < slots.size(); ++i) {
                if (slots[i]->id != id || slots[i]->removed)
                    continue;
                --live;
                if (dispatching > 0) {
                    slots[i]->removed = true;
                    dirty = true;
                } else {
                    slots.erase(slots.begin() + static_cast<std::ptrdiff_t>(i));
                }
                return;
            }
        }
        void RemoveAll() {
            live = 0;
            if (dispatching > 0) {
                for (auto& slot : slots)
                    slot->removed = true;
                dirty = true;
            } else {
                slots.clear();
            }
        }
        void Compact() {
            std::erase_if(slots, [](const std::unique_ptr<Slot>& slot) { return slot->removed; });
            dirty = false;
        }
    };
    std::shared_ptr<State> state;
};

} // namespace Engine
