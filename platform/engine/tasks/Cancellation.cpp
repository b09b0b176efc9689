/*
 * Sorts a caught exception: a cancellation is rethrown so unwinding continues, while any other is
 * logged and ends here, letting the caller go on.
 */
#include "platform/engine/tasks/Cancellation.h"

#include "platform/engine/base/Debug.h"

namespace Engine {

void RethrowCancelOrLog(std::exception_ptr e, std::string_view errorLine) {
    if (!e)
        return;
    try {
        std::rethrow_exception(e);
    } catch (const OperationCanceled&) {
        throw;
    } catch (...) {
        if (!errorLine.empty())
            Debug::LogError(errorLine);
        Debug::LogException(std::current_exception());
    }
}

} // namespace Engine
