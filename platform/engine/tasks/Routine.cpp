#include "platform/engine/tasks/Routine.h"

#include "platform/engine/base/Debug.h"

namespace Engine {

void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const OperationCanceled&) {
        // Ended because its component was disabled or destroyed.
    } catch (...) {
        Debug::LogException(std::current_exception());
    }
}

} // namespace Engine
