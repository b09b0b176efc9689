#pragma once
// Where the tour database lives and how the application identifies itself to it.
//
// The application id and REST API key are secrets of the deployment: they come
// from the settings file or the environment, never from the source, and are
// never logged. Current() is the process-wide value every repository built
// without explicit settings reads at construction; the application sets it at
// start-up, before the first repository exists. Until then it holds the values
// of the environment (CORVANE_KNACK_URL, CORVANE_KNACK_APP_ID,
// CORVANE_KNACK_API_KEY) over the defaults. Thread-safe.
#include <chrono>
#include <optional>
#include <string>

namespace Corvane::Core::Data {

struct KnackSettings {
    static constexpr const char* DefaultRestUrl = "https://api.knack.com/v1/";

    // The REST address; request paths are relative to it, so it ends with "v1/".
    std::string restUrl = DefaultRestUrl;
    std::string applicationId;
    std::string restApiKey;
    // Whole-request time-out; unset leaves the HTTP client's own.
    std::optional<std::chrono::milliseconds> requestTimeout;

    // The defaults, overridden by whichever of the three variables is set and not empty.
    static KnackSettings FromEnvironment();
    static KnackSettings Current();
    static void SetCurrent(KnackSettings settings);
};

} // namespace Corvane::Core::Data
