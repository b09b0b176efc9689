#pragma once
// Drives a runtime on its manual clock: a test steps frames by hand and never sleeps.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/engine/runtime/Runtime.h"

namespace Testing {

class FrameDriver {
public:
    explicit FrameDriver(double frameSeconds = 1.0 / 72.0, Engine::RuntimeOptions options = {});
    ~FrameDriver();

    Engine::Runtime& runtime() { return *rt; }
    double frameSeconds() const { return dt; }

    void Step(int frames = 1);
    void StepSeconds(double seconds);
    // Steps until pred holds (checked before each frame); false when maxFrames ran out.
    // Work on other threads (pool, HTTP) is waited for by blocking briefly on the
    // main queue between frames, never by sleeping in the test itself.
    bool StepUntil(const std::function<bool()>& pred, int maxFrames = 10000);
    // Like StepUntil, for waits on real I/O: between frames it waits up to
    // wallTimeoutSeconds in total for posted work to arrive.
    bool PumpUntil(const std::function<bool()>& pred, double wallTimeoutSeconds = 10.0);
    // Ends the runtime now, as the application's exit does: every wait is
    // cancelled while the world still stands, then the world goes. Nothing
    // of the driver may be used afterwards.
    void Shutdown();

private:
    std::unique_ptr<Engine::Runtime> rt;
    double dt;
};

} // namespace Testing
