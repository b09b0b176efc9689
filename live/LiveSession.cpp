/*
 * Connects the live session to the application in two stages. RegisterServices copies
 * configuration from the registry into the classes that need it and installs finders;
 * BuildSessionScene creates the room client, the conference and the objects around them. The
 * finders look up the current instance when they are called, so they can be installed before the
 * scene exists.
 */
#include "live/LiveSession.h"

#include "app/core/InstanceLocator.h"
#include "live/avatars/AvatarServices.h"
#include "live/chat/ChatGui.h"
#include "live/chat/ChatScene.h"
#include "live/interfaces/IPhotonService.h"
#include "live/interfaces/IWebRTCConference.h"
#include "live/interfaces/IWebRTCGuestVisitorList.h"
#include "live/narration/SessionNarration.h"
#include "live/photon/PhotonManager.h"
#include "live/photon/PhotonRoomProperties.h"
#include "live/seats/PlayerPositionController.h"
#include "live/seats/SeatScene.h"
#include "live/stats/VirtualTourStatsController.h"
#include "live/stream/StreamScene.h"
#include "live/ui/ProfileScene.h"
#include "live/ui/SessionUIScene.h"
#include "live/ui/StatusScene.h"
#include "live/voice/Voice.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "live/webrtc/WebRTCGuestVisitorList.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/SceneManager.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Live {

// Each settings struct is filled from the registry and then handed to a static setter, because no
// component exists yet that could hold it.
void RegisterServices(Framework::ServiceRegistry& registry) {
    Photon::PhotonClientSettings settings;
    registry.Settings().Apply(settings);
    Photon::PhotonManager::SetClientSettings(settings);
    Nuvok::VirtualTour::PhotonChatSettings chat;
    registry.Settings().Apply(chat);
    Nuvok::VirtualTour::ChatGui::SetChatSettings(chat);
    // The lambda captures no pointer. It asks for the instance on every call, so it neither needs
    // a manager now nor keeps an old one after the scene changes.
    Sessions::InstanceLocator<Photon::IPhotonService>::SetFinder(
        []() -> Photon::IPhotonService* { return Photon::PhotonManager::Instance(); });
    WebRTC::RegisterVoiceServices(registry);
    Avatars::RegisterAvatarServices(registry);

    WebRTC::WebRTCConferenceSettings conference;
    registry.Settings().Apply(conference);
    WebRTC::CorvaneWebRTCConference::SetSettings(conference);
    Sessions::InstanceLocator<WebRTC::IWebRTCConference>::SetFinder(
        []() -> WebRTC::IWebRTCConference* { return WebRTC::CorvaneWebRTCConference::Instance(); });
    Seats::PlayerPositionController::Install();
    Sessions::InstanceLocator<WebRTC::IWebRTCGuestVisitorList>::SetFinder(
        []() -> WebRTC::IWebRTCGuestVisitorList* { return WebRTC::WebRTCGuestVisitorList::Instance(); });
}

// The order of the builders matters: the room client comes first, then the conference with its
// list, and the session UI closes the sequence.
void BuildSessionScene(Engine::SceneBuildContext& ctx) {
    auto* object = ctx.CreateObject("PhotonManager");
    // The property reader is added before the manager so that the manager can be given its pointer
    // directly.
    auto* properties = object->AddComponent<Photon::PhotonRoomProperties>();
    auto* manager = object->AddComponent<Photon::PhotonManager>();
    manager->roomProperties = properties;
    // The avatar side is tied to the room client here, ahead of BuildAvatars, while the manager's
    // pointer is at hand.
    Avatars::AttachToRoomClient(*manager);

    // After the room client: the participant list subscribes to it when it wakes.
    auto* conferenceObject = ctx.CreateObject("CorvaneWebRTCConference");
    auto* conference = conferenceObject->AddComponent<WebRTC::CorvaneWebRTCConference>();
    auto* list = conferenceObject->AddComponent<WebRTC::WebRTCGuestVisitorList>();
    // The list gets its conference by pointer; both components share one object.
    list->conference = conference;
    Seats::BuildSeats(ctx);
    Avatars::BuildAvatars(ctx);
    WebRTC::BuildVoice(ctx);
    WebRTC::BuildStream(ctx);
    ctx.CreateObject("VirtualTourStatsController")
        ->AddComponent<Nuvok::VirtualTour::VirtualTourStatsController>();
    Nuvok::VirtualTour::BuildChat(ctx);
    UI::BuildProfileWindow(ctx);
    UI::BuildStatus(ctx);
    ctx.CreateObject("SessionNarration")->AddComponent<WebRTC::SessionNarration>();
    // Last: it takes over the panels the builders above made.
    UI::BuildSessionUI(ctx);
}

} // namespace Corvane::Live
