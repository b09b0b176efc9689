#include "live/LiveSession.h"

#include <nlohmann/json.hpp>

#include "app/core/InstanceLocator.h"
#include "capture/interfaces/IPresentingService.h"
#include "live/interfaces/IPhotonService.h"
#include "live/interfaces/IWebRTCConference.h"
#include "live/photon/PhotonManager.h"
#include "live/photon/PhotonRoomProperties.h"
#include "live/photon/PresentingServiceStandIn.h"
#include "live/stream/StreamScene.h"
#include "live/voice/Voice.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "live/webrtc/WebRTCGuestVisitorList.h"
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

    WebRTC::WebRTCConferenceSettings conference;
    if (const auto* section = registry.Settings().Find("WebRTCConferenceSettings");
        section && section->is_object())
        if (auto it = section->find("caFile"); it != section->end() && it->is_string())
            conference.caFile = it->get<std::string>();
    WebRTC::CorvaneWebRTCConference::SetSettings(conference);
    Sessions::InstanceLocator<WebRTC::IWebRTCConference>::SetFinder(
        []() -> WebRTC::IWebRTCConference* { return WebRTC::CorvaneWebRTCConference::Instance(); });
}

void BuildSessionScene(Engine::SceneBuildContext& ctx) {
    auto* object = ctx.CreateObject("PhotonManager");
    auto* properties = object->AddComponent<Photon::PhotonRoomProperties>();
    auto* manager = object->AddComponent<Photon::PhotonManager>();
    manager->roomProperties = properties;

    // After the room client: the participant list subscribes to it when it wakes.
    auto* conferenceObject = ctx.CreateObject("CorvaneWebRTCConference");
    auto* conference = conferenceObject->AddComponent<WebRTC::CorvaneWebRTCConference>();
    auto* list = conferenceObject->AddComponent<WebRTC::WebRTCGuestVisitorList>();
    list->conference = conference;
    WebRTC::BuildVoice(ctx);
    WebRTC::BuildStream(ctx);
}

} // namespace Corvane::Live
