#pragma once
// The newest decoded frame of one peer, between the thread that decodes and
// the main thread. A newer frame replaces one not yet taken (a main thread that
// falls behind skips frames rather than queueing every one), and only a frame
// that fills an empty slot calls the arrival callback, so a burst of frames
// costs one wake-up of the main thread, not one per frame.
//
// Threads: Put from any thread (the decoder's), Take from the consumer's; the
// callback runs on the putting thread, outside the lock. Owned by the peer's
// observer.
#include <functional>
#include <memory>
#include <mutex>

#include "platform/call/VideoFrame.h"

namespace Call {

class NewestFrame {
public:
    explicit NewestFrame(std::function<void()> onArrival) : onArrival(std::move(onArrival)) {}

    // True when the slot was empty, the callback then having run.
    bool Put(std::shared_ptr<const VideoFrame> frame) {
        {
            std::lock_guard lock(mutex);
            const bool wasEmpty = newest == nullptr;
            newest = std::move(frame);
            if (!wasEmpty || !newest)
                return false;
        }
        if (onArrival)
            onArrival();
        return true;
    }

    std::shared_ptr<const VideoFrame> Take() {
        std::lock_guard lock(mutex);
        return std::exchange(newest, nullptr);
    }

private:
    std::function<void()> onArrival;
    std::mutex mutex;
    std::shared_ptr<const VideoFrame> newest;
};

} // namespace Call
