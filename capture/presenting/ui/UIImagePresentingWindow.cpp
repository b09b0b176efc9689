/*
 * Loads a flat image asset in the background and shows it once it has arrived. A request sets the
 * title and starts LoadAsync; the window opens in ShowPicture after the load, while an empty
 * result goes to LoadFailure. Every accepted request and every close moves the shared counter, so
 * a load that comes back with an older number gives up.
 */
#include "capture/presenting/ui/UIImagePresentingWindow.h"

#include "app/core/InstanceLocator.h"
#include "capture/interfaces/IPresentingService.h"
#include "capture/presenting/ui/PictureLoading.h"
#include "data/models/Asset.h"
#include "platform/ui/Image.h"

namespace Corvane::Presenting::UI {

bool UIImagePresentingWindow::PresentationRequested(std::shared_ptr<Core::Models::Asset> asset, bool, float) {
    if (!asset || !asset->IsImage() || !asset->Is2D()) {
        OnClose();
        return false;
    }
    ShowFrame(false);
    if (auto* frame = window.Get())
        frame->SetTitle(TitleOf(*asset));
    if (tagalong)
        tagalong->MoveInFront();
    // Raised before the load starts: with request at 4 the new load carries 5, and one still
    // waiting with 4 no longer matches.
    Engine::FireAndForget(LoadAsync(asset, ++request));
    return true;
}

Engine::Task<void> UIImagePresentingWindow::LoadAsync(std::shared_ptr<Core::Models::Asset> asset,
                                                      std::uint64_t current) {
    co_await Engine::BindToOwner(Engine::Ref<UIImagePresentingWindow>(this));
    Engine::Ref<UIImagePresentingWindow> self(this);
    auto loading = LoadPictureAsync(std::move(asset), TypeName(), [self](bool shown) {
        if (self)
            self->ShowProgress(shown);
    });
    auto picture = co_await std::move(loading);
    // The window was closed or given a newer picture meanwhile: this one is dropped.
    if (current != request)
        co_return;
    if (!picture) {
        LoadFailure();
        co_return;
    }
    ShowPicture(std::move(picture));
}

void UIImagePresentingWindow::ShowPicture(std::shared_ptr<Engine::Texture2D> picture) {
    ReleaseTexture();
    texture = std::move(picture);
    const float width = static_cast<float>(texture->width());
    // Height over width, so 1600 x 900 gives 0.5625; a width of 0 keeps the previous aspect.
    AspectRatio = width > 0 ? static_cast<float>(texture->height()) / width : AspectRatio;
    if (auto* element = image.Get())
        element->SetTexture(texture);
    OpenFlat();
}

void UIImagePresentingWindow::ReleaseTexture() {
    if (auto* element = image.Get())
        element->SetTexture(nullptr);
    texture.reset();
}

void UIImagePresentingWindow::OnClose() {
    // Comes before the open check, so that a load begun while the window is still closed is
    // cancelled too.
    ++request;
    ShowProgress(false);
    if (!IsOpen())
        return;
    IsMaximizing = IsMinimizing = false;
    Engine::Ref<UIImagePresentingWindow> self(this);
    // The texture goes only in the callback, and only if the window is not open by then, which
    // keeps a picture shown by a reopening in between.
    CloseFlat([self] {
        if (self && !self->IsOpen())
            self->ReleaseTexture();
    });
    SetIsOpen(false);
}

void UIImagePresentingWindow::LoadFailure() {
    OnClose();
    if (presentingService)
        presentingService->StopPresenting(true);
    if (auto* kit = Sessions::InstanceLocator<Corvane::UI::IUIKit>::Find())
        kit->ShowNotice(loadFailureTitle, loadFailureMessage, "Button.Okay");
}

} // namespace Corvane::Presenting::UI
