#include "platform/framework/DiagnosticsWindow.h"

#include "platform/engine/runtime/Runtime.h"

namespace Framework {

void DiagnosticsWindow::OnEnable() {
    // A reopened window measures afresh rather than across the time it was closed.
    windowStart = Engine::Time::unscaledTime();
    frames = 0;
}

void DiagnosticsWindow::Update() {
    ++frames;
    const double elapsed = Engine::Time::unscaledTime() - windowStart;
    if (elapsed >= 1.0 - 1e-9) {
        framesPerSecond = static_cast<double>(frames) / elapsed;
        windowStart = Engine::Time::unscaledTime();
        frames = 0;
    }
}

} // namespace Framework
