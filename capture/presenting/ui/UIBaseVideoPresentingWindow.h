#pragma once
// The base of the video windows: plays the presented video through the video
// player service, opens when the service reports the video ready, and drives
// the frame's playback bar (play and pause mirrored to the room, the time
// slider only where the session allows session assets, the times as
// minutes:seconds). The picture is the active player provider's frame
// texture; a provider that offers none shows no picture (an error in
// development builds).
//
// Main thread only.
#include <memory>
#include <string>

#include "capture/presenting/ui/UIBasePresentingWindow.h"
#include "media/interfaces/IVideoPlayerServiceHandler.h"
#include "platform/engine/images/Texture.h"

namespace Corvane::VideoPlayer {
class IVideoPlayerService;
class IVideoFrameSource;
} // namespace Corvane::VideoPlayer

namespace Corvane::Presenting::UI {

class UIBaseVideoPresentingWindow : public UIBasePresentingWindow,
                                    public VideoPlayer::IVideoPlayerServiceHandler {
public:
    bool IsAwaitingVideoReady = false;

    bool HandleVideoReady(Engine::Vector2 resolution) override;
    // A participant's stream is the participant window's: an open video stays.
    bool PresentationRequested(std::shared_ptr<WebRTC::WebRTCClient>) override { return false; }

    void ConfigureHeader() override;
    void ClearHeaderEvents() override;

    void PlayPause_Click();
    // The slider's value where the user let go, 0..1.
    void PlaybackTime_Changed(float value);

    // "{0:00}:{1:00}": whole minutes and whole seconds of the milliseconds.
    static std::string TimeLabel(float milliseconds);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

protected:
    // The video kinds' part of taking an asset: plays it from its local copy or address.
    void PlayAsset(const Core::Models::Asset& asset, bool autoPlay, float playbackTimeInSeconds);
    // The active provider's picture; null without one (or a provider of another kind).
    std::shared_ptr<Engine::Texture2D> FrameTexture() const;
    // Sets the picture on the display when it changed.
    virtual void ShowFrameTexture(const std::shared_ptr<Engine::Texture2D>&) {}
    // What the kind does when its video is ready.
    virtual void OpenVideo(Engine::Vector2 resolution) = 0;
    bool PlaybackControlsShown() const;

    VideoPlayer::IVideoPlayerService* videoPlayerService = nullptr;

private:
    VideoPlayer::IVideoFrameSource* frameSource = nullptr;
    Engine::Connection playPauseSubscription;
    Engine::Connection timeSubscription;
};

} // namespace Corvane::Presenting::UI
