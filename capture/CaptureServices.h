#pragma once
// Registers presenting and capture's registry systems and their providers:
// the file service with its default file access provider and name validator,
// the asset library (its secrets from the environment or the credential
// store), the presenting service and the screenshot service, with the finders
// through which the in-session UI reaches the screenshot controller and the
// asset carousel. The program calls it before the registry starts, so the
// services that look these up in their Initialize find them.
namespace Framework {
class ServiceRegistry;
}
namespace Engine {
class SceneBuildContext;
}

namespace Corvane::Capture {

void RegisterServices(Framework::ServiceRegistry& registry);
// The session scene's capture objects: the screenshot controller, the
// presentation windows and the asset carousel.
void BuildSessionScene(Engine::SceneBuildContext& ctx);

} // namespace Corvane::Capture
