#pragma once
// The application service as the screens see it (version label, start-up facts).
#include <string>

namespace Corvane {

class IAppService {
public:
    virtual ~IAppService() = default;
    // True when a configuration file with text was found at start.
    virtual bool IsSideLoaded() const = 0;
    virtual bool IsDevelopmentBuild() const = 0;
    // "v" and the build version, with "-alpha" appended in development builds.
    virtual std::string AppVersion() const = 0;
};

} // namespace Corvane
