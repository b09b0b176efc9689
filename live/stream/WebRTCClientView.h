#pragma once
// The small video panel an avatar carries to show its participant's own
// camera: a landscape display (pictures turned 0, 90 and 180 degrees) and a
// portrait one (0 and 90), chosen by the orientation and rotation of the
// peer's last frame, and a no-video picture for a peer that switched its
// video off, unless it is sharing its stream with the session.
//
// A component of the avatar's panel; the avatar sets webClient. Main thread
// only.
#include <memory>
#include <string>
#include <string_view>

#include "live/interfaces/IWebRTCClientView.h"
#include "live/interfaces/WebRTCClient.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Image.h"

namespace Corvane::WebRTC {

class WebRTCClientView final : public Engine::ComponentT<WebRTCClientView>, public IWebRTCClientView {
public:
    static constexpr int defaultLandscapeRotation = 0;
    static constexpr int flippedLandscapeRotation = 180;
    static constexpr int portraitRotation = 90;

    std::string_view TypeName() const override { return "WebRTCClientView"; }

    // ---- scene settings ----
    Engine::Ref<Engine::GameObject> landscapeDisplay;
    Engine::Ref<Engine::UI::RawImage> landscapeImage;
    Engine::Ref<Engine::UI::RawImage> landscapeImage90;
    Engine::Ref<Engine::UI::RawImage> landscapeImage180;
    Engine::Ref<Engine::GameObject> landscapeNoVideo;
    Engine::Ref<Engine::GameObject> portraitDisplay;
    Engine::Ref<Engine::UI::RawImage> portraitImage;
    Engine::Ref<Engine::UI::RawImage> portraitImage90;
    Engine::Ref<Engine::GameObject> portraitNoVideo;

    // The participant's peer; set by the avatar.
    std::shared_ptr<WebRTCClient> webClient;

    const std::string& CurrentOrientation() const { return currentOrientation; }
    Engine::UI::RawImage* videoObject() const { return video.Get(); }
    // The room's shared stream is this peer's; false without a peer or a room client.
    bool IsPresenting() const;
    bool ShowVideoFrame(const std::shared_ptr<Engine::Texture2D>& texture) override;

    void Awake() override;
    void Update() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    void ShowLandscape();
    void ShowPortrait();
    void HideImages();

    std::string currentOrientation = std::string(WebRTCClient::WEB_CLIENT_ORIENTATION_LANDSCAPE);
    Engine::Ref<Engine::UI::RawImage> video;
};

} // namespace Corvane::WebRTC
