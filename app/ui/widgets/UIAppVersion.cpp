/*
 * Fills the label once, in Awake, so a service registered after that does not change the text.
 */
#include "app/ui/widgets/UIAppVersion.h"

#include "app/services/IAppService.h"
#include "platform/engine/runtime/Application.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/ui/Text.h"

namespace Nuvok::VirtualTour {

void UIAppVersion::Awake() {
    auto* label = GetComponent<Engine::UI::Text>();
    if (!label)
        return;
    // Stays null when there is no registry or no such service, and both cases fall back to the
    // build version.
    Corvane::IAppService* appService = nullptr;
    if (auto* registry = Framework::ServiceRegistry::Instance())
        appService = registry->GetService<Corvane::IAppService>();
    label->SetText(appService ? appService->AppVersion() : "v" + Engine::Application::Version());
}

} // namespace Nuvok::VirtualTour
