/*
 * Shows the live frames of one participant. A request only records the connection and starts the
 * progress display; UpdateFrame opens the window when that connection's first frame comes in
 * through the conference event AfterFirstFrame subscribes to. Later frames go to one of three
 * elements by rotation, and a change of shape opens the window anew with the new aspect.
 */
#include "capture/presenting/ui/UIWebRTCPresentingWindow.h"

#include <cmath>

#include "app/core/InstanceLocator.h"
#include "live/interfaces/IWebRTCConference.h"
#include "live/interfaces/WebRTCClient.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace Corvane::Presenting::UI {

bool UIWebRTCPresentingWindow::PresentationRequested(std::shared_ptr<WebRTC::WebRTCClient> webRTCClient) {
    // A null client counts as taken but changes nothing, so the current participant stays.
    if (!webRTCClient)
        return true;
    if (auto* frame = window.Get())
        frame->SetTitle(webRTCClient->Username);
    // A repeated request for the same connection only renews the title; progress and the wait for
    // a first frame start for a new one alone.
    if (webRTCClient->id != connectionId) {
        connectionId = webRTCClient->id;
        if (tagalong)
            tagalong->MoveInFront();
        ShowProgress(true);
        awaitingFrame = true;
    }
    return true;
}

void UIWebRTCPresentingWindow::AfterFirstFrame() {
    UIBasePresentingWindow::AfterFirstFrame();
    if (auto* conference = Sessions::InstanceLocator<WebRTC::IWebRTCConference>::Find())
        frames = conference->UpdateFrameEvent().Subscribe(
            [this](Call::ConnectionId id, const Call::ProcessedFrame& frame) { UpdateFrame(id, frame); });
}

void UIWebRTCPresentingWindow::OnDestroy() {
    // The conference may have gone first with its scene; then there is nothing to leave.
    if (Sessions::InstanceLocator<WebRTC::IWebRTCConference>::Find())
        frames.Disconnect();
    else
        frames.Release();
    UIBasePresentingWindow::OnDestroy();
}

void UIWebRTCPresentingWindow::UpdateFrame(Call::ConnectionId id, const Call::ProcessedFrame& frame) {
    if (!connectionId.IsValid() || id != connectionId)
        return;
    const float width = static_cast<float>(frame.Width), height = static_cast<float>(frame.Height);
    float aspect = AspectRatio;
    // A frame turned by 90 degrees swaps its sides: 1280 x 720 gives 1280 / 720, about 1.78,
    // against 0.5625 when it is not turned. A zero divisor keeps the current aspect.
    if (frame.Rotation == portraitRotation) {
        if (height > 0)
            aspect = width / height;
    } else if (width > 0) {
        aspect = height / width;
    }
    const bool loading = awaitingFrame;
    // Closed and not waiting for a first frame: the participant's frames show nothing.
    if (!loading && !IsOpen())
        return;
    // The tolerance keeps float rounding from counting as a new shape, so a steady stream does not
    // call OpenFlat for each frame.
    if (loading || std::abs(aspect - AspectRatio) > 1e-6f) {
        ShowProgress(false);
        awaitingFrame = false;
        AspectRatio = aspect;
        OpenFlat(false);
    }
    auto show = [&](Engine::UI::RawImage* element, bool shown) {
        if (!element)
            return;
        element->gameObject()->SetActive(shown);
        if (shown)
            element->SetTexture(frame.Texture);
    };
    const bool portrait = frame.Rotation == portraitRotation;
    const bool flipped = frame.Rotation == flippedLandscapeRotation;
    // Exactly one of the three conditions holds for any rotation, so the elements of the other two
    // orientations are switched off; an unlisted rotation counts as plain landscape.
    show(landscapeImage.Get(), !portrait && !flipped);
    show(flippedLandscapeImage.Get(), flipped);
    show(portraitImage.Get(), portrait);
    // The element's width follows the frame's height, 720 for a 1280 x 720 frame, while its own y
    // size is kept.
    if (portrait)
        if (auto* rect = portraitImage
                             ? portraitImage->gameObject()->GetComponent<Engine::UI::RectTransform>()
                             : nullptr)
            rect->SetSizeDelta(Engine::Vector2(height, rect->sizeDelta().y));
}

void UIWebRTCPresentingWindow::OnClose() {
    if (!IsOpen()) {
        connectionId = Call::ConnectionId::Invalid();
        awaitingFrame = false;
        ShowProgress(false);
        return;
    }
    IsMaximizing = IsMinimizing = false;
    Engine::Ref<UIWebRTCPresentingWindow> self(this);
    CloseFlat([self] {
        if (self && !self->IsOpen())
            self->connectionId = Call::ConnectionId::Invalid();
    });
    SetIsOpen(false);
}

} // namespace Corvane::Presenting::UI
