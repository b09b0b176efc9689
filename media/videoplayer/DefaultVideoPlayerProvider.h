#pragma once
// The video player service's player: one video player component, made from
// the profile's template at initialisation and kept across scene loads,
// driven by the service's requests. Each Open arms one video-ready
// notification, raised on the first of the ready-to-play, started and
// first-frame events after it once the video's size is known.
//
// Main thread only. The registry owns the provider; the provider owns the
// player's object and destroys it with itself.
#include <string_view>

#include "media/interfaces/IVideoFrameSource.h"
#include "media/interfaces/IVideoPlayerService.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Object.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/Profile.h"
#include "platform/vlc/MediaPlayerComponent.h"

namespace Engine {
class GameObject;
}

namespace Corvane::VideoPlayer {

struct VideoPlayerProviderProfile {
    static constexpr std::string_view ProfileName = "VideoPlayerProviderProfile";
    // The player's object (prepared with the project, inactive in the base
    // scene, with a video player component); without one the provider makes
    // a plain player.
    Engine::GameObject* VideoPlayerTemplate = nullptr;
    void FromJson(const Framework::ProfileReader&) {}
};

class DefaultVideoPlayerProvider final : public Framework::BaseDataProvider,
                                         public IVideoPlayerProvider,
                                         public IVideoFrameSource {
public:
    explicit DefaultVideoPlayerProvider(VideoPlayerProviderProfile profile = {});

    void Initialize() override;
    void Destroy() override;

    bool IsPlaying() const override;
    bool IsPaused() const override;
    bool IsVideoLoaded() const override;
    bool Loop() const override { return loop; }
    void SetLoop(bool value) override { loop = value; }
    float Volume() const override;
    void SetVolume(float value) override;
    float CurrentTime() const override;
    float Duration() const override;
    void Open(const std::string& url, bool autoPlay) override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void Seek(float timeStampMS) override;
    void FastForward() override;
    void Rewind() override;

    // The media player's texture and video size.
    std::shared_ptr<Engine::Texture2D> FrameTexture() const override;
    Engine::Vector2 FrameSize() const override;

    Vlc::MediaPlayerComponent* MediaPlayer() const { return mediaPlayer.Get(); }

    static constexpr float millisecondsToSecondsDivider = 1000;

private:
    void MediaPlayer_Events(Vlc::MediaPlayerComponent* player, Vlc::MediaPlayerEventType type,
                            Vlc::MediaPlayerErrorCode code);
    bool MediaOpen() const;

    Engine::GameObject* videoPlayerTemplate;
    Engine::Ref<Vlc::MediaPlayerComponent> mediaPlayer;
    IVideoPlayerService* videoPlayerService = nullptr;
    // The provider's own flag; the player's looping is the template's.
    bool loop = false;
    // Armed by an Open, dropped by the first ready event: one connection, so
    // a second Open before the video is ready never doubles the notification.
    Engine::Connection eventListener;
};

} // namespace Corvane::VideoPlayer
