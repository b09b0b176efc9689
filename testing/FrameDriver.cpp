#include "testing/FrameDriver.h"

#include <chrono>
#include <thread>

namespace Testing {

FrameDriver::FrameDriver(double frameSeconds, Engine::RuntimeOptions options) : dt(frameSeconds) {
    options.manualClock = true;
    rt = std::make_unique<Engine::Runtime>(options);
}

FrameDriver::~FrameDriver() = default;

void FrameDriver::Step(int frames) {
    for (int i = 0; i < frames; ++i)
        rt->Step(dt);
}

void FrameDriver::StepSeconds(double seconds) {
    int frames = static_cast<int>(seconds / dt + 0.5);
    Step(frames);
}

bool FrameDriver::StepUntil(const std::function<bool()>& pred, int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        if (pred())
            return true;
        rt->Step(dt);
    }
    return pred();
}

bool FrameDriver::PumpUntil(const std::function<bool()>& pred, double wallTimeoutSeconds) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallTimeoutSeconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        // Real I/O completes on other threads; give it a moment between frames.
        if (rt->PendingPosts() == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        rt->Step(0);
    }
    return true;
}

} // namespace Testing
