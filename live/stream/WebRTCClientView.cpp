/*
 * Picks which of the panel's pictures shows the peer's video and switches the rest off. Update
 * compares the peer's orientation with the one last shown and, on a change, lets ShowLandscape or
 * ShowPortrait point video at the picture for the peer's rotation; it then shows that picture or
 * the no-video one. ShowVideoFrame puts textures on whatever video points at, so it returns false
 * until an Update with a peer has chosen a picture.
 */
#include "live/stream/WebRTCClientView.h"

#include "live/photon/PhotonManager.h"
#include "live/photon/PhotonRoomProperties.h"
#include "platform/engine/scene/GameObject.h"

namespace Corvane::WebRTC {

namespace {

void SetActive(Engine::GameObject* object, bool active) {
    if (object)
        object->SetActive(active);
}

void SetActive(Engine::UI::RawImage* image, bool active) {
    if (image)
        image->gameObject()->SetActive(active);
}

// Points a reference at the object the map gives for it in a new instance. A reference field added
// to this class needs its own call in RemapReferences.
template <typename T> void Remap(Engine::Ref<T>& ref, const Engine::InstantiateMap& map) {
    ref = map.Map(ref.Get());
}

} // namespace

void WebRTCClientView::Awake() {
    HideImages();
    SetActive(landscapeNoVideo.Get(), false);
    SetActive(portraitNoVideo.Get(), false);
    // Landscape matches the initial currentOrientation, so the panel is consistent before a peer
    // is set.
    SetActive(landscapeDisplay.Get(), true);
    SetActive(portraitDisplay.Get(), false);
}

void WebRTCClientView::RemapReferences(const Engine::InstantiateMap& map) {
    Remap(landscapeDisplay, map);
    Remap(landscapeImage, map);
    Remap(landscapeImage90, map);
    Remap(landscapeImage180, map);
    Remap(landscapeNoVideo, map);
    Remap(portraitDisplay, map);
    Remap(portraitImage, map);
    Remap(portraitImage90, map);
    Remap(portraitNoVideo, map);
    Remap(video, map);
}

bool WebRTCClientView::IsPresenting() const {
    if (!webClient || !webClient->UserId)
        return false;
    auto* manager = Photon::PhotonManager::Instance();
    auto* properties = manager ? manager->Properties() : nullptr;
    if (!properties)
        return false;
    // Both ids must be present: a room without a sharer has an empty value here, which matches no
    // peer.
    const auto& sharing = properties->WebRTCSharingUserId();
    return sharing && *sharing == *webClient->UserId;
}

bool WebRTCClientView::ShowVideoFrame(const std::shared_ptr<Engine::Texture2D>& texture) {
    auto* image = video.Get();
    if (!image)
        return false;
    image->SetTexture(texture);
    return true;
}

void WebRTCClientView::HideImages() {
    SetActive(landscapeImage.Get(), false);
    SetActive(landscapeImage90.Get(), false);
    SetActive(landscapeImage180.Get(), false);
    SetActive(portraitImage.Get(), false);
    SetActive(portraitImage90.Get(), false);
}

void WebRTCClientView::ShowLandscape() {
    HideImages();
    switch (webClient->rotation) {
    case flippedLandscapeRotation:
        video = landscapeImage180;
        break;
    case portraitRotation:
        video = landscapeImage90;
        break;
    case defaultLandscapeRotation:
        video = landscapeImage;
        break;
    default:
        // Any other turn keeps the picture that showed last.
        break;
    }
    SetActive(landscapeDisplay.Get(), true);
    SetActive(portraitDisplay.Get(), false);
}

void WebRTCClientView::ShowPortrait() {
    HideImages();
    // Portrait has two pictures, so a rotation of 0 or 180 both take the unturned one.
    video = webClient->rotation == portraitRotation ? portraitImage90 : portraitImage;
    SetActive(landscapeDisplay.Get(), false);
    SetActive(portraitDisplay.Get(), true);
}

void WebRTCClientView::Update() {
    if (!webClient)
        return;
    // An unset video also forces a choice, since the first frame's orientation may equal the
    // initial landscape value.
    if (!video || webClient->CurrentOrientation != currentOrientation) {
        currentOrientation = webClient->CurrentOrientation;
        if (currentOrientation == WebRTCClient::WEB_CLIENT_ORIENTATION_LANDSCAPE)
            ShowLandscape();
        else
            ShowPortrait();
    }
    if (IsPresenting() || !webClient->isVideoDisable) {
        // Needed after a switch too: HideImages has just turned the chosen picture off, and this
        // turns it on again in the same frame.
        SetActive(video.Get(), true);
        SetActive(landscapeNoVideo.Get(), false);
        SetActive(portraitNoVideo.Get(), false);
    } else {
        SetActive(video.Get(), false);
        const bool landscape = currentOrientation == WebRTCClient::WEB_CLIENT_ORIENTATION_LANDSCAPE;
        SetActive(landscapeNoVideo.Get(), landscape);
        SetActive(portraitNoVideo.Get(), !landscape);
    }
}

} // namespace Corvane::WebRTC
