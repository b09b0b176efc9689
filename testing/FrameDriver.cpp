#include "testing/FrameDriver.h"

#include <chrono>

namespace Testing {

FrameDriver::FrameDriver(double frameSeconds, Engine::RuntimeOptions options) : dt(frameSeconds) {
    options.manualClock = true;
    rt = std::make_unique<Engine::Runtime>(options);
}

FrameDriver::~FrameDriver() = default;

void FrameDriver::Shutdown() {
    rt.reset();
}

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
        // Real I/O completes on other threads: between frames wait a moment
        // for its hand-over, returning as soon as some arrives.
        rt->WaitForPosts(0.001);
        rt->Step(0);
    }
    return true;
}

} // namespace Testing
