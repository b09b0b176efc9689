#include "live/LiveSession.h"

#include <nlohmann/json.hpp>

#include "app/core/InstanceLocator.h"
#include "capture/interfaces/IPresentingService.h"
#include "live/interfaces/IPhotonService.h"
#include "live/photon/PhotonManager.h"
#include "live/photon/PhotonRoomProperties.h"
#include "live/photon/PresentingServiceStandIn.h"
#include "live/stream/StreamScene.h"
#include "live/voice/Voice.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Live {

void RegisterServices(Framework::ServiceRegistry& registry) {
    Photon::PhotonClientSettings settings;
    if (const auto* section = registry.Settings().Find("PhotonClientSettings");
        section && section->is_object()) {
        if (auto it = section->find("caFile"); it != section->end() && it->is_string())
            settings.caFile = it->get<std::string>();
        if (auto it = section->find("clientPlatform"); it != section->end() && it->is_number_integer()) {
            const int platform = it->get<int>();
            if (platform >= 0 && platform <= 2)
                settings.clientPlatform = static_cast<AppPlatform>(platform);
        }
    }
    Photon::PhotonManager::SetClientSettings(settings);
    if (!registry.TryGetService<Presenting::IPresentingService>())
        registry.RegisterService<Photon::PresentingServiceStandIn>();
    Sessions::InstanceLocator<Photon::IPhotonService>::SetFinder(
        []() -> Photon::IPhotonService* { return Photon::PhotonManager::Instance(); });
    WebRTC::RegisterVoiceServices(registry);
}

void BuildSessionScene(Engine::SceneBuildContext& ctx) {
    auto* object = ctx.CreateObject("PhotonManager");
    auto* properties = object->AddComponent<Photon::PhotonRoomProperties>();
    auto* manager = object->AddComponent<Photon::PhotonManager>();
    manager->roomProperties = properties;
    WebRTC::BuildVoice(ctx);
    WebRTC::BuildStream(ctx);
}

} // namespace Corvane::Live
