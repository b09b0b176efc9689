#pragma once
// Registers presenting and capture's registry systems and their providers:
// the file service with its default file access provider and name validator,
// the asset library (its secrets from the environment or the credential
// store) and the presenting service. The program calls it before the
// registry starts, so the services that look these up in their Initialize
// find them.
namespace Framework {
class ServiceRegistry;
}

namespace Corvane::Capture {

void RegisterServices(Framework::ServiceRegistry& registry);

} // namespace Corvane::Capture
