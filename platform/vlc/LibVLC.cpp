/*
 * Ties one library instance to the arguments it was made with and forwards its log messages to a
 * replaceable handler, which OnLog calls without taking logMutex.
 */
#include "platform/vlc/LibVLC.h"

#include <exception>

#include "platform/engine/base/Debug.h"

namespace Vlc {

std::shared_ptr<LibVLC> LibVLC::Create(std::vector<std::string> arguments) {
    auto vlc = Instance::Create(arguments);
    if (!vlc)
        return nullptr;
    // The constructor is private, which rules out std::make_shared. The arguments are moved only
    // now, after Instance::Create has used them.
    return std::shared_ptr<LibVLC>(new LibVLC(std::move(vlc), std::move(arguments)));
}

LibVLC::LibVLC(std::unique_ptr<Instance> vlc, std::vector<std::string> arguments)
    : vlc(std::move(vlc)), args(std::move(arguments)) {}

LibVLC::~LibVLC() {
    RemoveLogHandler();
}

void LibVLC::SetLogHandler(LogHandler handler) {
    std::lock_guard lock(logMutex);
    // Uninstall first: OnLog reads logHandler unlocked, so it may be replaced only while no
    // callback can run.
    vlc->UnsetLog();
    logHandler = std::move(handler);
    if (logHandler)
        vlc->SetLog(&LibVLC::OnLog, this);
}

void LibVLC::RemoveLogHandler() {
    std::lock_guard lock(logMutex);
    vlc->UnsetLog();
    logHandler = nullptr;
}

bool LibVLC::HasLogHandler() const {
    std::lock_guard lock(logMutex);
    return static_cast<bool>(logHandler);
}

void LibVLC::OnLog(void* data, int level, const char* format) {
    auto* self = static_cast<LibVLC*>(data);
    // An exception must not unwind into the library code that called this.
    try {
        self->logHandler(level, format ? format : "");
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    } catch (...) {
        Engine::Debug::LogException(std::current_exception());
    }
}

} // namespace Vlc
