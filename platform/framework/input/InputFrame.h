#pragma once
// The frame rule shared by Keyboard and Mouse: an edge made now is seen by the
// frame that runs next. The runtime counts a frame up as it begins, so during
// frame N the count reads N and the next frame is N + 1, whether the change is
// made inside a frame or between two.
// Threads: main thread only; Keyboard and Mouse own their frames.
#include <cstdint>

#include "platform/engine/runtime/Runtime.h"

namespace Framework::Input::detail {

inline std::int64_t NextFrame() {
    return Engine::Time::frameCount() + 1;
}
inline std::int64_t ThisFrame() {
    return Engine::Time::frameCount();
}

struct ButtonState {
    bool held = false;
    std::int64_t downFrame = -1;
    std::int64_t upFrame = -1;

    void Set(bool down) {
        if (down == held)
            return;
        held = down;
        (down ? downFrame : upFrame) = NextFrame();
    }
};

} // namespace Framework::Input::detail
