#include "data/repository/KnackSettings.h"

#include <cstdlib>
#include <mutex>

namespace Corvane::Core::Data {
namespace {

std::mutex& CurrentMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<KnackSettings>& CurrentValue() {
    static std::optional<KnackSettings> value;
    return value;
}

void ReadVariable(const char* name, std::string& target) {
    const char* value = std::getenv(name);
    if (value && *value)
        target = value;
}

} // namespace

KnackSettings KnackSettings::FromEnvironment() {
    KnackSettings settings;
    ReadVariable("CORVANE_KNACK_URL", settings.restUrl);
    ReadVariable("CORVANE_KNACK_APP_ID", settings.applicationId);
    ReadVariable("CORVANE_KNACK_API_KEY", settings.restApiKey);
    return settings;
}

KnackSettings KnackSettings::Current() {
    std::lock_guard lock(CurrentMutex());
    auto& value = CurrentValue();
    if (!value)
        value = FromEnvironment();
    return *value;
}

void KnackSettings::SetCurrent(KnackSettings settings) {
    std::lock_guard lock(CurrentMutex());
    CurrentValue() = std::move(settings);
}

} // namespace Corvane::Core::Data
