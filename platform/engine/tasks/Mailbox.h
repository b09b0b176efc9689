#pragma once
// A mailbox between producer threads and the one consumer that pumps it.
//
// Clients that the application pumps once a frame (the room client's Service(),
// the call's Update()) receive on their own I/O threads and push what arrives
// here; the main thread drains the mailbox when it pumps the client. So nothing
// is delivered before the pump, and everything is delivered in arrival order.
//
// Threads: Push, Close, Size and WaitForItems are safe from any thread. Drain and TakeAll
// belong to the one consuming thread (the main thread); the handler runs there
// without the lock held, so it may push again (those items wait for the next
// drain) or close the mailbox. Owned by the client that pumps it.
//
// Not a work queue: to run code on the main thread use Runtime::Post.
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <utility>
#include <vector>

namespace Engine {

template <typename T> class Mailbox {
public:
    Mailbox() = default;
    Mailbox(const Mailbox&) = delete;
    Mailbox& operator=(const Mailbox&) = delete;

    // Appends an item; false (and the item dropped) once the mailbox is closed.
    bool Push(T item) {
        std::lock_guard lock(mutex);
        if (closed)
            return false;
        items.push_back(std::move(item));
        arrived.notify_all();
        return true;
    }

    // Blocks until an item waits or the time is up; true when one waits. For
    // tests and tools that pump a client outside a frame loop.
    bool WaitForItems(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, timeout, [this] { return !items.empty(); });
    }

    // Hands every item pushed before the call to handler, oldest first; returns
    // how many. Items pushed meanwhile (by the handler or another thread) wait
    // for the next drain, so one drain always ends.
    template <typename F> std::size_t Drain(F&& handler) {
        std::deque<T> batch;
        {
            std::lock_guard lock(mutex);
            batch.swap(items);
        }
        std::size_t count = 0;
        while (!batch.empty()) {
            T item = std::move(batch.front());
            batch.pop_front();
            ++count;
            handler(std::move(item));
        }
        return count;
    }

    // Every item pushed so far, oldest first.
    std::vector<T> TakeAll() {
        std::vector<T> out;
        Drain([&out](T&& item) { out.push_back(std::move(item)); });
        return out;
    }

    // Drops what is waiting and refuses later pushes; a producer that outlives
    // its consumer then pushes into nothing.
    void Close() {
        std::deque<T> dropped;
        std::lock_guard lock(mutex);
        closed = true;
        dropped.swap(items);
    }

    // Reopens a closed mailbox, empty.
    void Reopen() {
        std::lock_guard lock(mutex);
        items.clear();
        closed = false;
    }

    bool IsClosed() const {
        std::lock_guard lock(mutex);
        return closed;
    }
    std::size_t Size() const {
        std::lock_guard lock(mutex);
        return items.size();
    }

private:
    mutable std::mutex mutex;
    std::condition_variable arrived;
    std::deque<T> items;
    bool closed = false;
};

} // namespace Engine
