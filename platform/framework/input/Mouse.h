#pragma once
// The physical mouse: buttons 0 (primary), 1 (secondary), 2 (middle), the
// position in screen pixels from the lower-left corner, and the scroll delta.
// Same frame rule as Keyboard: a change is seen from the next frame on;
// GetMouseButtonDown/Up and scrollDelta() hold for that one frame.
// Threads: main thread only; one process-wide mouse, owned by nobody.
#include "platform/engine/math/Math.h"

namespace Framework::Input {

class Mouse {
public:
    static void SetButton(int button, bool down);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);

    static Engine::Vector2 position();
    static void SetPosition(Engine::Vector2 value);

    static void Scroll(Engine::Vector2 delta);
    static Engine::Vector2 scrollDelta();

    static void Reset();
};

} // namespace Framework::Input
