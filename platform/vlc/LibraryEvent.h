#pragma once
// A multicast event that the library's threads raise: Engine::Event belongs
// to the main thread, this one may be subscribed to, unsubscribed from and
// raised on any thread. Dispatch runs over the handlers subscribed when it
// began, under the event's lock, so an unsubscribe from another thread waits
// for a dispatch under way to end, and once it returns the handler never runs
// again: a listener may go away right after dropping its connection. A
// handler may subscribe or unsubscribe (itself included) while it runs; one
// that throws is logged and the others still run.
//
// Handlers run on whichever thread raises the event, with the lock held: they
// must be safe there, keep short, and never wait for a thread that may be
// unsubscribing from this event.
//
// Threads: any. The owner owns the event; a connection that outlives it is
// harmless.
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/engine/base/Debug.h"
#include "platform/engine/base/Event.h"

namespace Vlc {

template <typename... Args> class LibraryEvent {
public:
    using Handler = std::function<void(Args...)>;

    LibraryEvent() : state(std::make_shared<State>()) {}
    LibraryEvent(const LibraryEvent&) = delete;
    LibraryEvent& operator=(const LibraryEvent&) = delete;

    [[nodiscard]] Engine::Connection Subscribe(Handler handler) {
        std::lock_guard lock(state->mutex);
        const auto id = ++state->nextId;
        state->slots.push_back(std::make_unique<Slot>(Slot{id, std::move(handler), false}));
        ++state->live;
        std::weak_ptr<State> weak = state;
        return Engine::Connection([weak, id] {
            if (auto s = weak.lock())
                s->Remove(id);
        });
    }

    void Invoke(Args... args) const {
        std::shared_ptr<State> keep = state;
        std::lock_guard lock(keep->mutex);
        ++keep->dispatching;
        const std::size_t count = keep->slots.size();
        for (std::size_t i = 0; i < count; ++i) {
            Slot& slot = *keep->slots[i];
            if (slot.removed)
                continue;
            try {
                slot.handler(args...);
            } catch (const std::exception& ex) {
                Engine::Debug::LogException(ex);
            } catch (...) {
                Engine::Debug::LogException(std::current_exception());
            }
        }
        if (--keep->dispatching == 0 && keep->dirty)
            keep->Compact();
    }
    void operator()(Args... args) const { Invoke(args...); }

    std::size_t HandlerCount() const {
        std::lock_guard lock(state->mutex);
        return state->live;
    }

private:
    struct Slot {
        std::uint64_t id;
        Handler handler;
        bool removed;
    };
    struct State {
        // Recursive: a handler may subscribe or unsubscribe during its own dispatch.
        std::recursive_mutex mutex;
        std::vector<std::unique_ptr<Slot>> slots;
        std::uint64_t nextId = 0;
        std::size_t live = 0;
        int dispatching = 0;
        bool dirty = false;

        void Remove(std::uint64_t id) {
            std::lock_guard lock(mutex);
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
        void Compact() {
            std::erase_if(slots, [](const std::unique_ptr<Slot>& slot) { return slot->removed; });
            dirty = false;
        }
    };
    std::shared_ptr<State> state;
};

} // namespace Vlc
