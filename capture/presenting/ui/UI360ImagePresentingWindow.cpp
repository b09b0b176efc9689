/*
 * Loads a presented 360-degree picture in the background and puts it on the sphere once its
 * texture has arrived. An accepted request hides the frame, sets the title and starts LoadAsync
 * under a new request number, which OnClose raises as well. When the load ends, that number
 * decides whether the result still counts. Only a current, successful load opens the sphere, shows
 * the frame and sets the open flag.
 */
#include "capture/presenting/ui/UI360ImagePresentingWindow.h"

#include "app/core/InstanceLocator.h"
#include "capture/interfaces/IPresentingService.h"
#include "capture/interfaces/IScreenshotService.h"
#include "capture/presenting/ui/PictureLoading.h"
#include "data/models/Asset.h"
#include "platform/engine/scene/GameObject.h"

namespace Corvane::Presenting::UI {

void UI360ImagePresentingWindow::Awake() {
    // Base Update then leaves the frame's width and height alone during a minimize or maximize;
    // the sphere's Step runs instead.
    OverridesMinimizeMaximizeAnimation = true;
    UIBasePresentingWindow::Awake();
}

void UI360ImagePresentingWindow::AfterFirstFrame() {
    UIBasePresentingWindow::AfterFirstFrame();
    if (!IsOpen())
        sphere.AfterFirstFrame(*this);
}

void UI360ImagePresentingWindow::Update() {
    UIBasePresentingWindow::Update();
    sphere.Step(*this, screenshotService && screenshotService->IsPreviewing());
}

bool UI360ImagePresentingWindow::PresentationRequested(std::shared_ptr<Core::Models::Asset> asset, bool,
                                                       float) {
    if (!asset || !asset->IsImage() || !asset->Is360()) {
        OnClose();
        return false;
    }
    ShowFrame(false);
    if (auto* frame = window.Get())
        frame->SetTitle(TitleOf(*asset));
    if (tagalong)
        tagalong->MoveInFront();
    // With request at 3 this load carries 4; a second asset raises it to 5, and the first load
    // then ends without touching the window.
    Engine::FireAndForget(LoadAsync(asset, ++request));
    return true;
}

Engine::Task<void> UI360ImagePresentingWindow::LoadAsync(std::shared_ptr<Core::Models::Asset> asset,
                                                         std::uint64_t current) {
    co_await Engine::BindToOwner(Engine::Ref<UI360ImagePresentingWindow>(this));
    Engine::Ref<UI360ImagePresentingWindow> self(this);
    auto loading = LoadPictureAsync(std::move(asset), TypeName(), [self](bool shown) {
        if (self)
            self->ShowProgress(shown);
    });
    auto picture = co_await std::move(loading);
    // Comes before the failure check, so an outdated load that failed cannot close the newer
    // presentation.
    if (current != request)
        co_return;
    if (!picture) {
        LoadFailure();
        co_return;
    }
    texture = std::move(picture);
    sphere.SetTexture(texture);
    sphere.Open(*this);
    ShowFrame(true);
    SetIsOpen(true);
}

void UI360ImagePresentingWindow::OnMinimizeMaximize() {
    if (IsMinimized())
        sphere.Reattach(*this);
    UIBasePresentingWindow::OnMinimizeMaximize();
}

void UI360ImagePresentingWindow::OnClose() {
    // Raised before the open check, because a picture may still be loading while the window is not
    // yet open.
    ++request;
    ShowProgress(false);
    if (!IsOpen())
        return;
    IsMaximizing = IsMinimizing = false;
    ShowFrame(false);
    sphere.Show(false);
    sphere.SetTexture(nullptr);
    texture.reset();
    if (sphere.autoHide)
        sphere.autoHide->SetHiding(false);
    SetIsOpen(false);
}

void UI360ImagePresentingWindow::LoadFailure() {
    OnClose();
    if (presentingService)
        presentingService->StopPresenting(true);
    if (auto* kit = Sessions::InstanceLocator<Corvane::UI::IUIKit>::Find())
        kit->ShowNotice(loadFailureTitle, loadFailureMessage, "Button.Okay");
}

} // namespace Corvane::Presenting::UI
