/*
 * Presents a flat video asset in the window. An accepted request sets the title and hands the
 * asset to PlayAsset; the window itself opens in OpenVideo, which takes its shape from the
 * resolution passed in. An asset that is missing, not a video or not flat closes the window and is
 * refused.
 */
#include "capture/presenting/ui/UIVideoPresentingWindow.h"

#include "data/models/Asset.h"
#include "platform/ui/Image.h"

namespace Corvane::Presenting::UI {

bool UIVideoPresentingWindow::PresentationRequested(std::shared_ptr<Core::Models::Asset> asset, bool autoPlay,
                                                    float playbackTimeInSeconds) {
    if (!asset || !asset->IsVideo() || !asset->Is2D()) {
        OnClose();
        return false;
    }
    ShowFrame(false);
    if (auto* frame = window.Get())
        frame->SetTitle(TitleOf(*asset));
    if (tagalong)
        tagalong->MoveInFront();
    PlayAsset(*asset, autoPlay, playbackTimeInSeconds);
    return true;
}

void UIVideoPresentingWindow::OpenVideo(Engine::Vector2 resolution) {
    // A 0 x 0 report keeps the last shape rather than a window of no height.
    if (resolution.x > 0 && resolution.y > 0)
        AspectRatio = resolution.y / resolution.x;
    OpenFlat();
}

void UIVideoPresentingWindow::ShowFrameTexture(const std::shared_ptr<Engine::Texture2D>& texture) {
    auto* display = videoDisplay.Get();
    // A texture already on the element is not set again, so repeated calls with the same one cost
    // nothing.
    if (display && display->texture() != texture)
        display->SetTexture(texture);
}

void UIVideoPresentingWindow::OnClose() {
    if (!IsOpen()) {
        // Still waiting for its video: stops waiting.
        ShowProgress(false);
        IsAwaitingVideoReady = false;
        return;
    }
    IsMaximizing = IsMinimizing = false;
    Engine::Ref<UIVideoPresentingWindow> self(this);
    // The waiting state is cleared only if the window is still closed when the callback runs, so
    // that a video opened meanwhile keeps its own.
    CloseFlat([self] {
        if (!self || self->IsOpen())
            return;
        self->ShowProgress(false);
        self->IsAwaitingVideoReady = false;
    });
    SetIsOpen(false);
}

} // namespace Corvane::Presenting::UI
