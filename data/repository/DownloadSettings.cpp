#include "data/repository/DownloadSettings.h"

#include <mutex>

namespace Corvane::Core::Data {
namespace {

std::mutex& CurrentMutex() {
    static std::mutex mutex;
    return mutex;
}

DownloadSettings& CurrentValue() {
    static DownloadSettings value;
    return value;
}

} // namespace

DownloadSettings DownloadSettings::Current() {
    std::lock_guard lock(CurrentMutex());
    return CurrentValue();
}

void DownloadSettings::SetCurrent(DownloadSettings settings) {
    std::lock_guard lock(CurrentMutex());
    CurrentValue() = settings;
}

} // namespace Corvane::Core::Data
