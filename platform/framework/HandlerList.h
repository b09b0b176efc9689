#pragma once
// The observers of a service: handler interfaces in registration order.
// Registering one twice has no effect; unregistering one that is not listed
// does nothing. Handlers are not owned: whoever registers must unregister
// before it goes (a component in OnDisable or OnDestroy).
//
// Dispatch runs over a snapshot, so a handler may register or unregister
// during it; one unregistered by an earlier handler is skipped. Main thread only.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace Framework {

template <typename Handler> class HandlerList {
public:
    // False when the handler is null or already listed.
    bool Register(Handler* handler) {
        if (!handler || Contains(handler))
            return false;
        handlers.push_back(handler);
        return true;
    }
    bool Unregister(Handler* handler) {
        auto it = std::find(handlers.begin(), handlers.end(), handler);
        if (it == handlers.end())
            return false;
        handlers.erase(it);
        return true;
    }
    bool Contains(const Handler* handler) const {
        return std::find(handlers.begin(), handlers.end(), handler) != handlers.end();
    }
    std::size_t size() const { return handlers.size(); }
    bool empty() const { return handlers.empty(); }
    const std::vector<Handler*>& Items() const { return handlers; }

    // Calls fn(handler) on each, in registration order.
    template <typename F> void ForEach(F&& fn) const {
        auto snapshot = handlers;
        for (Handler* h : snapshot)
            if (Contains(h))
                fn(*h);
    }

    // The first handler for which fn(handler) answers true (it took the
    // request), or null when none did.
    template <typename F> Handler* FirstAccepting(F&& fn) const {
        auto snapshot = handlers;
        for (Handler* h : snapshot)
            if (Contains(h) && fn(*h))
                return h;
        return nullptr;
    }

private:
    std::vector<Handler*> handlers;
};

} // namespace Framework
