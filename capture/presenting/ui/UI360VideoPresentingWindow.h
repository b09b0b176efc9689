#pragma once
// Shows a 360-degree video of the session on a sphere around the viewer,
// with the window frame kept as a header (title, minimize, close and the
// playback bar) that hides itself after a while. Minimizing shrinks the
// sphere into a small ball at the window's anchor.
//
// The scene sets sphere (with its parts) and the base's parts. Main thread only.
#include "capture/presenting/ui/PresentationSphere.h"
#include "capture/presenting/ui/UIBaseVideoPresentingWindow.h"

namespace Corvane::Presenting::UI {

class UI360VideoPresentingWindow final
    : public Engine::ComponentT<UI360VideoPresentingWindow, UIBaseVideoPresentingWindow> {
public:
    std::string_view TypeName() const override { return "UI360VideoPresentingWindow"; }

    PresentationSphere sphere;

    bool PresentationRequested(std::shared_ptr<Core::Models::Asset> asset, bool autoPlay,
                               float playbackTimeInSeconds) override;
    using UIBaseVideoPresentingWindow::PresentationRequested;
    bool IsMinimized() const override { return sphere.IsMinimized(); }
    void OnClose() override;
    void OnMinimizeMaximize() override;

    void Awake() override;
    void Update() override;

protected:
    void AfterFirstFrame() override;
    void OpenVideo(Engine::Vector2 resolution) override;
    void ShowFrameTexture(const std::shared_ptr<Engine::Texture2D>& texture) override;

private:
    std::shared_ptr<Engine::Texture2D> shown;
};

} // namespace Corvane::Presenting::UI
