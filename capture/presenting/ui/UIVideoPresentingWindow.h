#pragma once
// Shows a flat video of the session in the floating window, at the video's
// own aspect once the player reports it ready. The scene sets videoDisplay
// (and the base's parts). Main thread only.
#include "capture/presenting/ui/UIBaseVideoPresentingWindow.h"

namespace Engine::UI {
class RawImage;
}

namespace Corvane::Presenting::UI {

class UIVideoPresentingWindow final
    : public Engine::ComponentT<UIVideoPresentingWindow, UIBaseVideoPresentingWindow> {
public:
    std::string_view TypeName() const override { return "UIVideoPresentingWindow"; }

    Engine::Ref<Engine::UI::RawImage> videoDisplay;

    bool PresentationRequested(std::shared_ptr<Core::Models::Asset> asset, bool autoPlay,
                               float playbackTimeInSeconds) override;
    using UIBaseVideoPresentingWindow::PresentationRequested;
    void OnClose() override;

protected:
    void OpenVideo(Engine::Vector2 resolution) override;
    void ShowFrameTexture(const std::shared_ptr<Engine::Texture2D>& texture) override;
};

} // namespace Corvane::Presenting::UI
