#pragma once
// Shows a 360-degree picture of the session on a sphere around the viewer,
// with the window frame kept as a header that hides itself after a while.
// Minimizing shrinks the sphere into a small ball at the window's anchor.
// A picture that does not load closes the window, stops the presentation
// here and tells the guest; a picture that arrives after a close or a newer
// asset is dropped.
//
// The scene sets sphere (with its parts) and the base's parts. Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "capture/presenting/ui/PresentationSphere.h"
#include "capture/presenting/ui/UIBasePresentingWindow.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/tasks/Task.h"

namespace Corvane::Presenting::UI {

class UI360ImagePresentingWindow final
    : public Engine::ComponentT<UI360ImagePresentingWindow, UIBasePresentingWindow> {
public:
    std::string_view TypeName() const override { return "UI360ImagePresentingWindow"; }

    PresentationSphere sphere;
    std::string loadFailureTitle = "Cannot load image";
    std::string loadFailureMessage = "There was an error loading the selected asset.";

    bool PresentationRequested(std::shared_ptr<Core::Models::Asset> asset, bool autoPlay,
                               float playbackTimeInSeconds) override;
    bool PresentationRequested(std::shared_ptr<WebRTC::WebRTCClient>) override { return false; }
    bool IsMinimized() const override { return sphere.IsMinimized(); }
    void OnClose() override;
    void OnMinimizeMaximize() override;

    const std::shared_ptr<Engine::Texture2D>& Texture() const { return texture; }

    void Awake() override;
    void Update() override;

protected:
    void AfterFirstFrame() override;

private:
    Engine::Task<void> LoadAsync(std::shared_ptr<Core::Models::Asset> asset, std::uint64_t request);
    void LoadFailure();

    std::shared_ptr<Engine::Texture2D> texture;
    std::uint64_t request = 0;
};

} // namespace Corvane::Presenting::UI
