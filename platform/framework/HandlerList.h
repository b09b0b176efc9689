#pragma once
// The observers of a service: handler interfaces in registration order.
// Registering one twice has no effect; unregistering one that is not listed
// does nothing. Handlers are not owned: whoever registers must unregister
// before it goes (a component in OnDisable or OnDestroy).
//
// Dispatch runs over the handlers listed when it began: a handler may
// register or unregister during it (one unregistered by an earlier handler is
// skipped; one registered waits for the next dispatch), and may even destroy
// the list's owner: the list's state stays alive until the dispatch ends,
// which stops there.
// Dispatch is linear in the handlers and allocates nothing.
// Threads: main thread only; the service that declares the list owns it.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace Framework {

template <typename Handler> class HandlerList {
public:
    HandlerList() = default;
    // A dispatch under way stops after the handler that destroyed the list.
    ~HandlerList() { state->closed = true; }
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;

    // False when the handler is null or already listed.
    bool Register(Handler* handler) {
        if (!handler || Contains(handler))
            return false;
        state->handlers.push_back(handler);
        ++state->live;
        return true;
    }
    bool Unregister(Handler* handler) {
        if (!handler)
            return false;
        auto& list = state->handlers;
        auto it = std::find(list.begin(), list.end(), handler);
        if (it == list.end())
            return false;
        --state->live;
        if (state->dispatching > 0) {
            *it = nullptr; // removed when the outermost dispatch ends
            state->dirty = true;
        } else {
            list.erase(it);
        }
        return true;
    }
    bool Contains(const Handler* handler) const {
        return handler &&
               std::find(state->handlers.begin(), state->handlers.end(), handler) != state->handlers.end();
    }
    std::size_t size() const { return state->live; }
    bool empty() const { return state->live == 0; }
    // The listed handlers; during a dispatch an unregistered one reads as null.
    const std::vector<Handler*>& Items() const { return state->handlers; }

    // Calls fn(handler) on each, in registration order.
    template <typename F> void ForEach(F&& fn) const {
        Dispatch keep(state);
        const std::size_t count = keep.state->handlers.size();
        for (std::size_t i = 0; i < count && !keep.state->closed; ++i)
            if (Handler* h = keep.state->handlers[i])
                fn(*h);
    }

    // The first handler for which fn(handler) answers true (it took the
    // request), or null when none did.
    template <typename F> Handler* FirstAccepting(F&& fn) const {
        Dispatch keep(state);
        const std::size_t count = keep.state->handlers.size();
        for (std::size_t i = 0; i < count && !keep.state->closed; ++i)
            if (Handler* h = keep.state->handlers[i]; h && fn(*h))
                return h;
        return nullptr;
    }

private:
    struct State {
        std::vector<Handler*> handlers;
        std::size_t live = 0;
        int dispatching = 0;
        bool dirty = false;
        bool closed = false;
    };
    // Holds the state for one dispatch; the outermost one drops the removed entries.
    struct Dispatch {
        std::shared_ptr<State> state;
        explicit Dispatch(const std::shared_ptr<State>& s) : state(s) { ++state->dispatching; }
        ~Dispatch() {
            if (--state->dispatching == 0 && state->dirty) {
                std::erase(state->handlers, nullptr);
                state->dirty = false;
            }
        }
        Dispatch(const Dispatch&) = delete;
        Dispatch& operator=(const Dispatch&) = delete;
    };
    std::shared_ptr<State> state = std::make_shared<State>();
};

} // namespace Framework
