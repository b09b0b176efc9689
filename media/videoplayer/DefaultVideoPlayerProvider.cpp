/*
 * Implements the video player provider on top of a MediaPlayerComponent that it creates in
 * Initialize and destroys in Destroy. Initialize also hands the provider to the video player
 * service, which then sends its commands here. Open subscribes to the player's events, and the
 * first suitable one that comes with a picture size is passed back to the service as video ready.
 * Most calls first check that media is open, so before Open they do nothing or return a neutral
 * value.
 */
#include "media/videoplayer/DefaultVideoPlayerProvider.h"

#include "app/core/MediaPlayerExtensions.h"
#include "media/videoplayer/VideoPlayerService.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Resources.h"
#include "platform/engine/scene/World.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::VideoPlayer {

using Nuvok::VirtualTour::MediaControlExtensions;
using Nuvok::VirtualTour::MediaInfoExtensions;
using Vlc::MediaPlayerEventType;

DefaultVideoPlayerProvider::DefaultVideoPlayerProvider(VideoPlayerProviderProfile profile)
    : BaseDataProvider("DefaultVideoPlayerProvider"), videoPlayerTemplate(profile.VideoPlayerTemplate) {}

void DefaultVideoPlayerProvider::Initialize() {
    // Outside a running application, or without a registry, no player is created; mediaPlayer
    // stays empty and the other methods take their no-player paths.
    if (!Framework::ServiceRegistry::IsApplicationPlaying() || !Registry())
        return;
    // A template is cloned and must bring its own player component; without one, a bare object is
    // created and given the component.
    Engine::GameObject* instance = videoPlayerTemplate ? Engine::GameObject::Instantiate(*videoPlayerTemplate)
                                                       : Engine::GameObject::Create("VideoPlayer");
    if (!videoPlayerTemplate)
        instance->AddComponent<Vlc::MediaPlayerComponent>();
    instance->SetActive(true);
    // Keeps the player alive across scene loads, so Destroy has to remove it explicitly.
    Engine::CurrentWorld().DontDestroyOnLoad(instance);
    mediaPlayer = instance->GetComponent<Vlc::MediaPlayerComponent>();
    if (!mediaPlayer) {
        Engine::Debug::LogError(
            "DefaultVideoPlayerProvider's player template has no video player component.");
        Engine::GameObject::Destroy(instance);
        return;
    }
    // Drops handlers already attached to the player, for example by the template, before the
    // provider is announced.
    mediaPlayer->Events.Clear();
    videoPlayerService = Registry()->GetService<IVideoPlayerService>();
    if (videoPlayerService)
        videoPlayerService->SetVideoPlayerProvider(this);
}

void DefaultVideoPlayerProvider::Destroy() {
    eventListener.Disconnect();
    // ForgetVideoPlayerProvider is reached through the concrete class, so the step is skipped when
    // the service is null or another implementation. It comes before the player is closed, so the
    // service no longer points here by then.
    if (auto* service = dynamic_cast<VideoPlayerService*>(videoPlayerService))
        service->ForgetVideoPlayerProvider(this);
    if (auto* player = mediaPlayer.Get()) {
        player->CloseMedia();
        Engine::GameObject::Destroy(player->gameObject());
    }
    mediaPlayer.Reset();
}

// Guards the methods that use mediaPlayer directly: true means that the player object still exists
// and has media opened.
bool DefaultVideoPlayerProvider::MediaOpen() const {
    auto* player = mediaPlayer.Get();
    return player && player->MediaOpened();
}

bool DefaultVideoPlayerProvider::IsPlaying() const {
    return MediaOpen() && mediaPlayer->Control()->IsPlaying();
}

bool DefaultVideoPlayerProvider::IsPaused() const {
    return MediaOpen() && mediaPlayer->Control()->IsPaused();
}

bool DefaultVideoPlayerProvider::IsVideoLoaded() const {
    if (!MediaOpen())
        return false;
    auto* control = mediaPlayer->Control();
    auto* textures = mediaPlayer->TextureProducer();
    // Metadata and readiness to play are not enough: at least one frame must have reached the
    // texture, so that there is a picture to show.
    return control && control->HasMetaData() && control->CanPlay() && textures &&
           textures->GetTextureFrameCount() > 0;
}

float DefaultVideoPlayerProvider::Volume() const {
    auto* player = mediaPlayer.Get();
    // Full volume without a player, the same value the service reports without a provider.
    return player ? player->AudioVolume() : 1.0f;
}

void DefaultVideoPlayerProvider::SetVolume(float value) {
    if (auto* player = mediaPlayer.Get())
        player->SetAudioVolume(value);
}

float DefaultVideoPlayerProvider::CurrentTime() const {
    if (!MediaOpen())
        return 0;
    return static_cast<float>(MediaControlExtensions::GetCurrentTimeMs(*mediaPlayer->Control()));
}

float DefaultVideoPlayerProvider::Duration() const {
    if (!MediaOpen())
        return 0;
    return static_cast<float>(MediaInfoExtensions::GetDurationMs(*mediaPlayer->Info()));
}

std::shared_ptr<Engine::Texture2D> DefaultVideoPlayerProvider::FrameTexture() const {
    auto* player = mediaPlayer.Get();
    auto* producer = player ? player->TextureProducer() : nullptr;
    return producer ? producer->GetTexture() : nullptr;
}

Engine::Vector2 DefaultVideoPlayerProvider::FrameSize() const {
    auto* player = mediaPlayer.Get();
    auto* info = player ? player->Info() : nullptr;
    if (!info)
        return Engine::Vector2(0, 0);
    return Engine::Vector2(static_cast<float>(info->GetVideoWidth()),
                           static_cast<float>(info->GetVideoHeight()));
}

void DefaultVideoPlayerProvider::Open(const std::string& url, bool autoPlay) {
    auto* player = mediaPlayer.Get();
    if (!player)
        return;
    // LoggedLocation chooses the form of the URL that is logged; the URL itself goes only to
    // OpenMedia.
    Engine::Debug::Log("DefaultVideoPlayerProvider.Open " + Vlc::MediaPlayerComponent::LoggedLocation(url));
    player->Stop();
    // Subscribed before OpenMedia, so events raised while opening are not missed, and after Stop,
    // so the new listener does not see events that Stop raises directly.
    eventListener = player->Events.Subscribe(
        [this](Vlc::MediaPlayerComponent* source, MediaPlayerEventType type, Vlc::MediaPlayerErrorCode code) {
            MediaPlayer_Events(source, type, code);
        });
    player->OpenMedia(url, autoPlay);
}

void DefaultVideoPlayerProvider::Play() {
    if (!MediaOpen())
        return;
    mediaPlayer->Play();
    // Returns to normal speed when FastForward had set the rate to 2.
    mediaPlayer->Control()->SetPlaybackRate(1.0f);
}

void DefaultVideoPlayerProvider::FastForward() {
    if (!MediaOpen())
        return;
    // Starts playback first, so a paused video also runs on at double speed; Play brings the rate
    // back to 1.
    mediaPlayer->Play();
    mediaPlayer->Control()->SetPlaybackRate(2.0f);
}

void DefaultVideoPlayerProvider::Rewind() {
    if (!MediaOpen())
        return;
    // Undoes a rate of 2 left by FastForward. Play is not called here, unlike in FastForward.
    mediaPlayer->Control()->SetPlaybackRate(1.0f);
    mediaPlayer->Control()->Rewind(false);
}

void DefaultVideoPlayerProvider::Pause() {
    if (MediaOpen())
        mediaPlayer->Pause();
}

void DefaultVideoPlayerProvider::Seek(float timeStampMS) {
    // The argument is in milliseconds and is divided down to the seconds that SeekFast takes.
    if (MediaOpen())
        mediaPlayer->Control()->SeekFast(timeStampMS / millisecondsToSecondsDivider);
}

void DefaultVideoPlayerProvider::Stop() {
    if (!MediaOpen())
        return;
    mediaPlayer->Stop();
    mediaPlayer->CloseMedia();
    // Asked for after closing, when the media's textures may no longer be in use.
    Engine::Resources::UnloadUnusedAssets();
}

void DefaultVideoPlayerProvider::MediaPlayer_Events(Vlc::MediaPlayerComponent* player,
                                                    MediaPlayerEventType type, Vlc::MediaPlayerErrorCode) {
    // Any of these three may come first with a known size, so each is accepted; other events leave
    // the listener connected.
    if (type != MediaPlayerEventType::ReadyToPlay && type != MediaPlayerEventType::Started &&
        type != MediaPlayerEventType::FirstFrameReady)
        return;
    // A start can come before the library knows the picture's size: the
    // notification waits for an event that brings it.
    auto* info = player ? player->Info() : nullptr;
    if (!info || info->GetVideoWidth() <= 0 || info->GetVideoHeight() <= 0)
        return;
    // One notification for each Open: later events of the three kinds no longer arrive.
    // Disconnecting before the service is called also means that a handler which opens another
    // video keeps its new subscription.
    eventListener.Disconnect();
    // Each video starts at full volume, which replaces a volume set between Open and this event.
    player->SetAudioVolume(1.0f);
    if (videoPlayerService)
        videoPlayerService->RaiseVideoReady(Engine::Vector2(static_cast<float>(info->GetVideoWidth()),
                                                            static_cast<float>(info->GetVideoHeight())));
}

} // namespace Corvane::VideoPlayer
