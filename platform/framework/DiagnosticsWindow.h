#pragma once
// The diagnostics window: a panel that shows how the application runs (for
// now the frame rate over the last whole second). Shown and closed through
// the diagnostics system; its object is inactive while it is closed.
// Threads: main thread only; a component its GameObject owns.
#include <cstdint>
#include <string_view>

#include "platform/engine/scene/Component.h"

namespace Framework {

class DiagnosticsWindow : public Engine::ComponentT<DiagnosticsWindow> {
public:
    static constexpr std::string_view ObjectName = "Diagnostics";

    std::string_view TypeName() const override { return "DiagnosticsWindow"; }

    // Frames counted over the last whole second of unscaled time; 0 until one has passed.
    double FramesPerSecond() const { return framesPerSecond; }

    void OnEnable() override;
    void Update() override;

private:
    double windowStart = 0;
    std::int64_t frames = 0;
    double framesPerSecond = 0;
};

} // namespace Framework
