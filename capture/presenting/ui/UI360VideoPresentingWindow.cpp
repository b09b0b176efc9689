/*
 * Plays a 360-degree video on the sphere in two steps. An accepted request hides the frame and
 * passes the asset to PlayAsset; OpenVideo shows sphere and frame later, when the base accepts the
 * player's ready report. From then on Update lets the base deliver the picture and the playback
 * bar before the sphere takes its step.
 */
#include "capture/presenting/ui/UI360VideoPresentingWindow.h"

#include "capture/interfaces/IScreenshotService.h"
#include "data/models/Asset.h"

namespace Corvane::Presenting::UI {

void UI360VideoPresentingWindow::Awake() {
    OverridesMinimizeMaximizeAnimation = true;
    UIBaseVideoPresentingWindow::Awake();
}

void UI360VideoPresentingWindow::AfterFirstFrame() {
    UIBaseVideoPresentingWindow::AfterFirstFrame();
    if (!IsOpen())
        sphere.AfterFirstFrame(*this);
}

void UI360VideoPresentingWindow::Update() {
    UIBaseVideoPresentingWindow::Update();
    sphere.Step(*this, screenshotService && screenshotService->IsPreviewing());
}

bool UI360VideoPresentingWindow::PresentationRequested(std::shared_ptr<Core::Models::Asset> asset,
                                                       bool autoPlay, float playbackTimeInSeconds) {
    // An asset of another kind, or none, also closes a video that is open here.
    if (!asset || !asset->IsVideo() || !asset->Is360()) {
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

void UI360VideoPresentingWindow::OpenVideo(Engine::Vector2) {
    sphere.Open(*this);
    ShowFrame(true);
    SetIsOpen(true);
}

void UI360VideoPresentingWindow::ShowFrameTexture(const std::shared_ptr<Engine::Texture2D>& texture) {
    // Called from each base Update that has a frame source; comparing pointers keeps an unchanged
    // texture from being set again.
    if (texture == shown)
        return;
    shown = texture;
    sphere.SetTexture(texture);
}

void UI360VideoPresentingWindow::OnMinimizeMaximize() {
    if (IsMinimized())
        sphere.Reattach(*this);
    UIBaseVideoPresentingWindow::OnMinimizeMaximize();
}

void UI360VideoPresentingWindow::OnClose() {
    ShowProgress(false);
    // Cleared before the open check, so a ready report that arrives after a close cannot open the
    // window.
    IsAwaitingVideoReady = false;
    if (!IsOpen())
        return;
    IsMaximizing = IsMinimizing = false;
    ShowFrame(false);
    sphere.Show(false);
    if (sphere.autoHide)
        sphere.autoHide->SetHiding(false);
    SetIsOpen(false);
}

} // namespace Corvane::Presenting::UI
