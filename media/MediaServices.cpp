/*
 * Wires the video player service and its two data providers into the registry, with the profiles
 * the registry loads for them. The service goes first, because both providers are registered
 * against the pointer it returns.
 */
#include "media/MediaServices.h"

#include "media/videoplayer/DefaultVideoPlayerProvider.h"
#include "media/videoplayer/SyncedPlaybackProvider.h"
#include "media/videoplayer/VideoPlayerService.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/ServiceRegistry.h"
#include "platform/vlc/MediaPlayerComponent.h"

namespace Corvane::Media {

namespace {

// The player's template, inactive in the scene that is active while the
// registry is built (the base scene), as a prefab is.
Engine::GameObject* MakeVideoPlayerTemplate() {
    auto* object = Engine::GameObject::Create("VideoPlayer");
    object->SetActive(false);
    object->AddComponent<Vlc::MediaPlayerComponent>();
    return object;
}

} // namespace

void RegisterServices(Framework::ServiceRegistry& registry) {
    auto* service = registry.RegisterService<VideoPlayer::VideoPlayerService>(
        registry.LoadProfile<VideoPlayer::VideoPlayerServiceProfile>());
    // Without a service there is nothing to attach the providers to, so not even the template
    // object is made.
    if (!service)
        return;
    auto player = registry.LoadProfile<VideoPlayer::VideoPlayerProviderProfile>();
    player.VideoPlayerTemplate = MakeVideoPlayerTemplate();
    registry.RegisterDataProvider<VideoPlayer::DefaultVideoPlayerProvider>(service, player);
    // This provider also takes the service by reference; the null check above makes the
    // dereference valid.
    registry.RegisterDataProvider<VideoPlayer::SyncedPlaybackProvider>(
        service, *service, registry.LoadProfile<VideoPlayer::SyncedPlaybackProviderProfile>());
}

} // namespace Corvane::Media
