/*
 * Hands each wait, by move, to whichever runtime is current at the call, and throws when there is
 * none.
 */
#include "platform/engine/tasks/FrameWaits.h"

#include "platform/engine/runtime/Runtime.h"

namespace Engine::detail {

bool AddWait(WaitEntry entry) {
    auto* runtime = Runtime::Current();
    if (!runtime)
        throw std::logic_error("No runtime: frame waits need a running Runtime.");
    return runtime->AddWait(std::move(entry));
}

} // namespace Engine::detail
