/*
 * Counts the people in the session afresh on each update from the avatar records, so joins,
 * departures and late conference links need no events. The close button only asks the session UI
 * to close the map; the header does not hide itself.
 */
#include "live/seats/UIPlayerPositionMiniMapHeader.h"

#include <fmt/format.h>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "data/models/CorvaneSession.h"
#include "live/interfaces/INuvokAvatar.h"
#include "live/interfaces/ISessionUI.h"
#include "live/interfaces/WebRTCClient.h"
#include "live/photon/INuvokAvatarLocator.h"
#include "live/photon/PhotonManager.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace Corvane::Seats {

// The session is read once, when the header first wakes, so a later change of AllowSpectators is
// not picked up. Without a session the spectator elements are hidden.
void UIPlayerPositionMiniMapHeader::Awake() {
    auto* registry = Framework::ServiceRegistry::Instance();
    sessionService = registry ? registry->TryGetService<Sessions::ISessionService>() : nullptr;
    auto session = sessionService ? sessionService->CurrentSession() : nullptr;
    const bool spectatorsAllowed = session && session->AllowSpectators;
    for (auto& element : spectatorSpecificElements)
        if (auto* object = element.Get())
            object->SetActive(spectatorsAllowed);
    if (auto* button = closeButton.Get())
        closeClicked = button->onClick.Subscribe([this] { Close_Click(); });
}

// The subscription captures this, so it must end before the header is gone.
void UIPlayerPositionMiniMapHeader::OnDestroy() {
    closeClicked.Disconnect();
}

// With a local participant, a linked guide, a linked spectator and one avatar not yet linked, this
// shows 1 and 1. Without a PhotonManager both counts are 0.
void UIPlayerPositionMiniMapHeader::Update() {
    participants = 0;
    spectators = 0;
    auto* photon = Photon::PhotonManager::Instance();
    if (photon) {
        const bool localIsSpectator = sessionService && sessionService->IsSpectator();
        for (auto* avatar : photon->AvatarLocator().AvatarRecords()) {
            if (!avatar)
                continue;
            // The local avatar needs no conference link to count; its kind comes from the session
            // service rather than from a peer.
            if (avatar->IsLocal()) {
                ++(localIsSpectator ? spectators : participants);
                continue;
            }
            // Others count once their conference peer is linked; the guide never.
            if (!avatar->HasWebRTCBeenConnected())
                continue;
            // The peer can still be null here; such an avatar counts as a participant.
            auto peer = avatar->WebRTC_Client();
            if (peer && peer->IsHost)
                continue;
            ++(peer && peer->IsSpectator ? spectators : participants);
        }
    }
    if (auto* text = participantCountText.Get())
        text->SetText(fmt::format("{0}", participants));
    if (auto* text = spectatorCountText.Get())
        text->SetText(fmt::format("{0}", spectators));
}

void UIPlayerPositionMiniMapHeader::Open() {
    gameObject()->SetActive(true);
}

void UIPlayerPositionMiniMapHeader::Hide() {
    gameObject()->SetActive(false);
}

// The sound is optional. It plays at a point in the scene rather than from a source on the header,
// which may be about to close.
void UIPlayerPositionMiniMapHeader::Close_Click() {
    if (clickSound)
        Engine::AudioSource::PlayClipAtPoint(clickSound, transform()->position());
    if (auto* session = Sessions::InstanceLocator<Sessions::ISessionUI>::Find())
        session->CloseSeatMap();
}

} // namespace Corvane::Seats
