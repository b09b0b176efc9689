#pragma once
// Registers media playback's registry system: the video player service with
// its player provider and its synchronised playback, from the settings file.
// The program calls it before the registry starts, beside the other
// subsystems' registrations.
namespace Framework {
class ServiceRegistry;
}

namespace Corvane::Media {

void RegisterServices(Framework::ServiceRegistry& registry);

} // namespace Corvane::Media
