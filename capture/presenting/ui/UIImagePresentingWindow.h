#pragma once
// Shows a flat picture of the session: takes an image asset with the 2D
// layout, reads its local copy or downloads its address, decodes it on the
// pool and shows it in the window at its own aspect. A picture that does not
// load closes the window, stops the presentation here and tells the guest in
// the shared dialog. A picture that arrives after the window was closed or
// given a newer asset is dropped.
//
// The scene sets image (and the base's parts). Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "capture/presenting/ui/UIBasePresentingWindow.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/Task.h"

namespace Engine::UI {
class RawImage;
}

namespace Corvane::Presenting::UI {

class UIImagePresentingWindow final
    : public Engine::ComponentT<UIImagePresentingWindow, UIBasePresentingWindow> {
public:
    static constexpr const char* LoadFailureTitle = "Cannot load image";
    static constexpr const char* LoadFailureMessage = "There was an error loading the selected asset.";

    std::string_view TypeName() const override { return "UIImagePresentingWindow"; }

    Engine::Ref<Engine::UI::RawImage> image;
    std::string loadFailureTitle = LoadFailureTitle;
    std::string loadFailureMessage = LoadFailureMessage;

    bool PresentationRequested(std::shared_ptr<Core::Models::Asset> asset, bool autoPlay,
                               float playbackTimeInSeconds) override;
    bool PresentationRequested(std::shared_ptr<WebRTC::WebRTCClient>) override { return false; }
    void OnClose() override;

    // The picture shown now; null while none is.
    const std::shared_ptr<Engine::Texture2D>& Texture() const { return texture; }

private:
    Engine::Task<void> LoadAsync(std::shared_ptr<Core::Models::Asset> asset, std::uint64_t request);
    void ShowPicture(std::shared_ptr<Engine::Texture2D> picture);
    void ReleaseTexture();
    void LoadFailure();

    std::shared_ptr<Engine::Texture2D> texture;
    // Moves with every request and close: a load that returns to another one is stale.
    std::uint64_t request = 0;
};

} // namespace Corvane::Presenting::UI
