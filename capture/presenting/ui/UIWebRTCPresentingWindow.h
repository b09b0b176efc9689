#pragma once
// Shows one participant's live video: takes every participant request, opens
// with the participant's first decoded frame and follows the frames' shape
// and rotation (a portrait element turned 90 degrees, a landscape one turned
// 180, or the plain one). Refuses every asset without closing, so a picture
// already open stays.
//
// The scene sets the three image elements (and the base's parts). It follows
// the conference's frames from its start and stops when destroyed, if the
// conference still exists. Main thread only.
#include <memory>

#include "capture/presenting/ui/UIBasePresentingWindow.h"
#include "platform/call/ConnectionId.h"
#include "platform/call/FrameProcessor.h"

namespace Engine::UI {
class RawImage;
}

namespace Corvane::Presenting::UI {

class UIWebRTCPresentingWindow final
    : public Engine::ComponentT<UIWebRTCPresentingWindow, UIBasePresentingWindow> {
public:
    static constexpr int portraitRotation = 90;
    static constexpr int flippedLandscapeRotation = 180;

    std::string_view TypeName() const override { return "UIWebRTCPresentingWindow"; }

    Engine::Ref<Engine::UI::RawImage> landscapeImage;
    Engine::Ref<Engine::UI::RawImage> flippedLandscapeImage;
    Engine::Ref<Engine::UI::RawImage> portraitImage;

    bool PresentationRequested(std::shared_ptr<Core::Models::Asset>, bool, float) override { return false; }
    bool PresentationRequested(std::shared_ptr<WebRTC::WebRTCClient> webRTCClient) override;
    void OnClose() override;

    // The shown participant's connection; invalid when none.
    Call::ConnectionId ShownConnection() const { return connectionId; }
    void UpdateFrame(Call::ConnectionId id, const Call::ProcessedFrame& frame);

    void OnDestroy() override;

protected:
    void AfterFirstFrame() override;

private:
    Call::ConnectionId connectionId;
    // Taken, and its first frame not yet shown.
    bool awaitingFrame = false;
    Engine::Connection frames;
};

} // namespace Corvane::Presenting::UI
