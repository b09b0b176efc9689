/*
 * Connects a video window to the video player service in both directions. PlayAsset opens the
 * source and marks the window as waiting; HandleVideoReady uses up that mark and calls the derived
 * class's OpenVideo. Update passes the current picture to the display and copies the player's
 * state to the playback bar, whose clicks and slider moves go back to the player. The service and
 * the frame source are looked up once in Awake, and each use checks for null.
 */
#include "capture/presenting/ui/UIBaseVideoPresentingWindow.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/core/InstanceLocator.h"
#include "app/interfaces/ISessionService.h"
#include "data/models/Asset.h"
#include "live/interfaces/IWebRTCConference.h"
#include "media/interfaces/IVideoFrameSource.h"
#include "media/interfaces/IVideoPlayerService.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Application.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Presenting::UI {

namespace {

bool SessionAllowsAssets() {
    auto* conference = Sessions::InstanceLocator<WebRTC::IWebRTCConference>::Find();
    // Without a conference the answer is no, which locks the slider and ignores seeks.
    return conference && conference->HasAccessToSessionAssets();
}

} // namespace

void UIBaseVideoPresentingWindow::Awake() {
    // This already runs ConfigureHeader, which subscribes to the playback bar before
    // videoPlayerService is set; the handlers therefore check the pointer when they run.
    UIBasePresentingWindow::Awake();
    auto* registry = Framework::ServiceRegistry::Instance();
    videoPlayerService = registry ? registry->TryGetService<VideoPlayer::IVideoPlayerService>() : nullptr;
    if (!videoPlayerService)
        return;
    videoPlayerService->Register(this);
    auto* provider = videoPlayerService->ActiveVideoPlayerProvider();
    // A null provider gives a null result here too. The source is not looked up again later.
    frameSource = dynamic_cast<VideoPlayer::IVideoFrameSource*>(provider);
    if (!frameSource && Engine::Application::IsDevelopmentBuild())
        Engine::Debug::LogError(
            fmt::format("{0} needs the media player of an active DefaultVideoPlayerProvider; "
                        "the video shows no picture.",
                        TypeName()));
}

void UIBaseVideoPresentingWindow::OnDestroy() {
    // Looked up again: at the application's end the registry may be gone before the scene.
    auto* registry = Framework::ServiceRegistry::Instance();
    if (auto* service = registry ? registry->TryGetService<VideoPlayer::IVideoPlayerService>() : nullptr)
        service->Unregister(this);
    videoPlayerService = nullptr;
    frameSource = nullptr;
    UIBasePresentingWindow::OnDestroy();
}

bool UIBaseVideoPresentingWindow::PlaybackControlsShown() const {
    auto* frame = window.Get();
    return frame && frame->HasPlaybackControls();
}

void UIBaseVideoPresentingWindow::ConfigureHeader() {
    UIBasePresentingWindow::ConfigureHeader();
    auto* frame = window.Get();
    if (!frame)
        return;
    frame->SetHasPlaybackControls(!(sessionService && sessionService->IsSpectator()));
    if (auto* playback = frame->Playback()) {
        playPauseSubscription = playback->PlayPauseClicked().Subscribe([this] { PlayPause_Click(); });
        timeSubscription = playback->PlaybackTimeChangedEvent().Subscribe(
            [this](float value) { PlaybackTime_Changed(value); });
    }
}

void UIBaseVideoPresentingWindow::ClearHeaderEvents() {
    UIBasePresentingWindow::ClearHeaderEvents();
    playPauseSubscription.Disconnect();
    timeSubscription.Disconnect();
}

void UIBaseVideoPresentingWindow::PlayPause_Click() {
    if (!videoPlayerService)
        return;
    // Decided by the player's own state rather than the button's, so it also fits when playback
    // was started or paused elsewhere.
    if (videoPlayerService->IsPlaying())
        videoPlayerService->Pause(false);
    else
        videoPlayerService->Play(false);
}

void UIBaseVideoPresentingWindow::PlaybackTime_Changed(float value) {
    // Access is asked for again at this moment, because PlayAsset set the slider's interactable
    // state only when the video was taken.
    if (!videoPlayerService || !SessionAllowsAssets())
        return;
    // The slider gives a fraction and the player works in milliseconds: 0.25 of 120000 seeks to
    // 30000.
    videoPlayerService->Seek(videoPlayerService->Duration() * value, false);
}

// 125900 ms is 125 whole seconds and gives "02:05". Hours are not split off, so 3725000 ms gives
// "62:05". Negative, infinite and NaN values give "00:00".
std::string UIBaseVideoPresentingWindow::TimeLabel(float milliseconds) {
    const double seconds = std::isfinite(milliseconds) && milliseconds > 0 ? milliseconds / 1000.0 : 0.0;
    const auto whole = static_cast<long long>(seconds);
    return fmt::format("{0:02}:{1:02}", whole / 60, whole % 60);
}

void UIBaseVideoPresentingWindow::Update() {
    UIBasePresentingWindow::Update();
    // Comes before the early returns below, so a spectator, who has no playback controls, still
    // gets the picture.
    if (frameSource)
        ShowFrameTexture(frameSource->FrameTexture());
    auto* frame = window.Get();
    auto* playback = frame && frame->HasPlaybackControls() ? frame->Playback() : nullptr;
    if (!playback || !videoPlayerService)
        return;
    playback->SetIsPlaying(videoPlayerService->IsPlaying());
    if (!videoPlayerService->IsVideoLoaded()) {
        playback->SetPlaybackTime(0);
        return;
    }
    // While the user drags, the slider and the time labels are left alone; otherwise each frame
    // would pull the slider back to the player's position.
    if (playback->IsSeeking())
        return;
    const float duration = videoPlayerService->Duration();
    // Capped so that a position slightly past the end never reads longer than the duration.
    const float current = std::min(videoPlayerService->CurrentTime(), duration);
    playback->SetCurrentTime(TimeLabel(current));
    playback->SetDuration(TimeLabel(duration));
    // A duration of 0 (a live stream, or not yet known) shows an empty slider, never NaN.
    playback->SetPlaybackTime(duration > 0 ? std::clamp(current / duration, 0.0f, 1.0f) : 0.0f);
}

void UIBaseVideoPresentingWindow::PlayAsset(const Core::Models::Asset& asset, bool autoPlay,
                                            float playbackTimeInSeconds) {
    auto* frame = window.Get();
    if (frame && frame->HasPlaybackControls())
        if (auto* playback = frame->Playback()) {
            playback->SetIsInteractable(SessionAllowsAssets());
            playback->SetIsPlaying(true);
        }
    ShowProgress(true);
    // Set before Open, so a ready report that comes during that call is not turned away by
    // HandleVideoReady.
    IsAwaitingVideoReady = true;
    if (!videoPlayerService)
        return;
    const std::string source =
        asset.LocalFilePath && !asset.LocalFilePath->empty() ? *asset.LocalFilePath : asset.Url.value_or("");
    videoPlayerService->Open(source, autoPlay);
    videoPlayerService->SetLoop(false);
    // Converts seconds to the player's milliseconds, 12.5 becoming 12500. Zero or less requests no
    // seek.
    if (playbackTimeInSeconds > 0)
        videoPlayerService->Seek(playbackTimeInSeconds * 1000.0f, true);
}

bool UIBaseVideoPresentingWindow::HandleVideoReady(Engine::Vector2 resolution) {
    // Turns away reports this window is not waiting for, such as a second one for the same video
    // or one after a close. The result tells the caller whether the report was used.
    if (!IsAwaitingVideoReady)
        return false;
    ShowProgress(false);
    IsAwaitingVideoReady = false;
    OpenVideo(resolution);
    return true;
}

std::shared_ptr<Engine::Texture2D> UIBaseVideoPresentingWindow::FrameTexture() const {
    return frameSource ? frameSource->FrameTexture() : nullptr;
}

} // namespace Corvane::Presenting::UI
