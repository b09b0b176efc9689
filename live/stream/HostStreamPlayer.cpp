/*
 * Shows the host's video on a sphere around the local participant's seat. The conference supplies
 * two things: a message that tells which connection is the host's, and frames, of which only that
 * connection's reach the sphere's material. Visibility is decided apart from the frames, once per
 * Update, from the room's properties and tour state. The sphere's active flag is the only record
 * of whether the player is open, and a seat change moves this object to the new seat.
 */
#include "live/stream/HostStreamPlayer.h"

#include "app/core/FadeRenderer.h"
#include "app/core/InstanceLocator.h"
#include "app/interfaces/SessionState.h"
#include "capture/interfaces/IPresentingService.h"
#include "live/interfaces/IPlayerPositionService.h"
#include "live/photon/PhotonManager.h"
#include "live/photon/PhotonRoomProperties.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::WebRTC {

void HostStreamPlayer::Awake() {
    SingletonComponent::Awake();
    if (auto* registry = Framework::ServiceRegistry::Instance())
        presentingService = registry->TryGetService<Presenting::IPresentingService>();
    SubscribeToConference();
    // Starts hidden, so IsOpen answers false until Update first shows the sphere.
    if (auto* sphere = sphereRenderer.Get())
        sphere->gameObject()->SetActive(false);
}

void HostStreamPlayer::SubscribeToConference() {
    // Update calls this each frame, so a live connection must end it early. Testing the frame
    // subscription is enough, because the host subscription is made right after it.
    if (frameSubscription.IsConnected())
        return;
    if (!nuvokWebRTCConference)
        nuvokWebRTCConference = CorvaneWebRTCConference::Instance();
    if (auto* conference = nuvokWebRTCConference.Get()) {
        Engine::Ref<HostStreamPlayer> self = this;
        // The handler captures a Ref instead of this and tests it, so a call that comes after the
        // player is gone does nothing.
        frameSubscription = conference->OnUpdateFrame.Subscribe(
            [self](Call::ConnectionId id, const Call::ProcessedFrame& frame) {
                if (self)
                    self->OnUpdateFrame(id, frame);
            });
        hostSubscription = conference->OnIs360MessageRecieved.Subscribe([self](Call::ConnectionId id) {
            if (self)
                self->OnIs360MessageRecieved(id);
        });
    }
}

void HostStreamPlayer::Start() {
    if (auto* seats = Sessions::InstanceLocator<Seats::IPlayerPositionService>::Find()) {
        Engine::Ref<HostStreamPlayer> self = this;
        seatSubscription = seats->LocalPlayerPositionChanged.Subscribe([self] {
            if (self)
                self->FollowLocalSeat();
        });
    }
}

void HostStreamPlayer::OnDestroy() {
    frameSubscription = {};
    hostSubscription = {};
    seatSubscription = {};
    SingletonComponent::OnDestroy();
}

bool HostStreamPlayer::IsOpen() const {
    auto* sphere = sphereRenderer.Get();
    return sphere && sphere->gameObject()->activeSelf();
}

void HostStreamPlayer::OnIs360MessageRecieved(Call::ConnectionId id) {
    // The latest message wins: frames of the connection named before are ignored from here on.
    hostVideoConnectionId = id;
}

bool HostStreamPlayer::IsPresenting360Asset() const {
    // Without a presenting service nothing is presented.
    return presentingService && presentingService->IsPresenting360Asset();
}

void HostStreamPlayer::OnUpdateFrame(Call::ConnectionId id, const Call::ProcessedFrame& frame) {
    // Frames that arrive before the host is known are dropped, since the stored id is not valid
    // yet. While a 360 asset is presented the material is left alone.
    if (id != hostVideoConnectionId || !hostVideoConnectionId.IsValid() || IsPresenting360Asset() ||
        !frame.Texture)
        return;
    auto* sphere = sphereRenderer.Get();
    auto material = sphere ? sphere->Material() : nullptr;
    // The texture is set only when it differs, so frames that reuse one texture cost no material
    // change.
    if (material && material->mainTexture() != frame.Texture)
        material->SetMainTexture(frame.Texture);
}

void HostStreamPlayer::Update() {
    // A conference added to the scene after this player is found here.
    SubscribeToConference();
    // Until a host is known the visibility is not touched, and the sphere stays as Awake left it.
    if (!hostVideoConnectionId.IsValid())
        return;
    auto* manager = Photon::PhotonManager::Instance();
    auto* properties = manager ? manager->Properties() : nullptr;
    if (properties && properties->IsInRightPhotonPropertyRoomName())
        ToggleVisibility(properties->RoomTourState() != Sessions::SessionState::TOUR_ENDED);
    else
        ToggleVisibility(false);
}

void HostStreamPlayer::ToggleVisibility(bool visible) {
    auto* sphere = sphereRenderer.Get();
    if (!sphere || IsOpen() == visible)
        return;
    // Activated before the fade-in starts, as the sphere may still be inactive from Awake or an
    // earlier fade-out.
    sphere->gameObject()->SetActive(true);
    if (visible) {
        sphere->FadeIn({});
        return;
    }
    Engine::Ref<UI::FadeRenderer> fading = sphere;
    // Deactivation waits for the end of the fade, so IsOpen stays true while the sphere fades out.
    sphere->FadeOut([fading] {
        if (fading)
            fading->gameObject()->SetActive(false);
    });
}

void HostStreamPlayer::FollowLocalSeat() {
    auto* seats = Sessions::InstanceLocator<Seats::IPlayerPositionService>::Find();
    if (!seats)
        return;
    // Only the position is taken over; the rotation stays as it is.
    transform()->SetPosition(seats->LocalPlayerPosition().position);
}

} // namespace Corvane::WebRTC
