#pragma once
// A second, simpler VLC player component over the binding layer: all copies
// share one library instance (LibVLCFactory), a Play opens a URL with
// options, the newest decoded picture becomes an engine texture at the end
// of every frame, and the library's time, error, end and stop events are
// raised again unchanged. VlcMovieTexture shows its texture on a mesh. The
// player of the gallery and the presentations is VlcPlayer; nothing in the
// application calls this one, a scene or a control binds it.
//
// Threads: a main-thread component, except LibVLCFactory::Get (any thread)
// and the four library events, which are raised on the library's threads
// (Stopped also inside Stop): their handlers must be safe there. The
// component owns its media player from the first Play to Stop or disabling;
// the shared instance stays in the factory for the process.
#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/base/Event.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/tasks/Routine.h"
#include "platform/vlc/LibVLC.h"
#include "platform/vlc/LibraryEvent.h"
#include "platform/vlc/TextureMediaPlayer.h"

namespace Nuvok::Video::Vlc {

class VlcMediaPlayer : public Engine::ComponentT<VlcMediaPlayer> {
public:
    using TimeSpan = std::chrono::milliseconds;
    using TimeChangedEvent = ::Vlc::LibraryEvent<::Vlc::TextureMediaPlayer*, const ::Vlc::TimeChangedArgs&>;
    using PlayerEvent = ::Vlc::LibraryEvent<::Vlc::TextureMediaPlayer*, const ::Vlc::EmptyArgs&>;

    // The instance arguments when the configuration gives none.
    static const std::vector<std::string> DefaultVlcArgs;

    // One library instance for the process, created on the first request.
    class LibVLCFactory {
    public:
        // Any thread. Null while the library refuses to start (a later call tries again).
        static std::shared_ptr<::Vlc::LibVLC> Get();
        // Drops the factory's instance, so the next Get creates one; for tests.
        static void Reset();

    private:
        static std::mutex& Lock();
        static std::shared_ptr<::Vlc::LibVLC>& Shared();
    };

    VlcMediaPlayer() = default;
    VlcMediaPlayer(const VlcMediaPlayer&) = delete;
    ~VlcMediaPlayer() override;
    std::string_view TypeName() const override { return "VlcMediaPlayer"; }

    // The shared instance, fetched once while enabled.
    std::shared_ptr<::Vlc::LibVLC> LibVLC();

    void Play(const std::string& url, const std::optional<std::vector<std::string>>& options = std::nullopt);
    void Play();
    void Pause();
    void Stop();

    TimeSpan Length() const;
    TimeSpan PlaybackTime() const;
    float PlaybackPosition() const;
    void SetPlaybackPosition(float value);
    // 0..1.
    float Volume() const;
    void SetVolume(float value);

    int videoWidth() const { return width; }
    int videoHeight() const { return height; }
    const std::shared_ptr<Engine::Texture2D>& texture() const { return tex; }
    bool HasMediaPlayer() const { return mediaPlayer != nullptr; }

    // Main thread: the texture, or none after a reset.
    Engine::Event<VlcMediaPlayer*, std::shared_ptr<Engine::Texture2D>> TextureChanged;
    // The library's threads.
    TimeChangedEvent TimeChanged;
    PlayerEvent EncounteredError;
    PlayerEvent EndReached;
    PlayerEvent Stopped;

    void OnEnable() override;
    void OnDisable() override;

private:
    void ResetTexture();
    Engine::Routine UpdateTexture();

    std::shared_ptr<::Vlc::LibVLC> libVLC;
    int width = 0;
    int height = 0;
    std::shared_ptr<Engine::Texture2D> tex;
    std::vector<Engine::Connection> playerConnections;
    // Last, so it goes before the events it raises into.
    std::unique_ptr<::Vlc::TextureMediaPlayer> mediaPlayer;
};

} // namespace Nuvok::Video::Vlc
