#pragma once
// A scene component that plays one media URL (a file or a network stream)
// through libVLC: the decoded picture becomes an engine texture in the
// decoder's own planar format (I420 or NV12), the decoded
// sound optionally goes to a PCM buffer that the engine's audio thread reads,
// and the library's events (which arrive on its own threads) reach observers
// on the main thread through the Dispatcher, in the order they happened.
//
// Threads: everything here is main-thread API except GetPCMData (the engine's
// audio thread) and the library callbacks. Property changes made on library
// threads are stored at once (atomics); their events run on the main thread.
// The player owns its library instance, media player and media; teardown
// (disable, quit, destruction) releases them after detaching every callback.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "app/core/ComponentBase.h"
#include "media/VlcAudioBuffer.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/tasks/WeakPtr.h"
#include "platform/vlc/Vlc.h"

namespace Vlc {
class VideoSink;
}

namespace Nuvok::VirtualTour {

// The library's log levels, and None to log nothing.
enum class TLogLevel { Debug = 0, Notice = 2, Warning = 3, Error = 4, None = 255 };
// The render events of the headset's media surface; kept for the numbering.
enum class MediaSurfaceEventType { Initialize = 0, Shutdown = 1, Update = 2, Max_EventType = 3 };

// The library's numbers, under the names the player's code uses.
struct libvlc {
    using EventType = Vlc::EventType;
    using MediaStats = Vlc::MediaStats;
    // The thirteen events the player listens to, in the order it attaches them.
    static const std::vector<int>& PlayerEvents();
    // "[" + the event type + "]".
    static std::string ToString(const Vlc::Event& event);
};

class VlcPlayer : public Engine::ComponentT<VlcPlayer, ComponentBase> {
public:
    using TimeSpan = std::chrono::milliseconds;

    VlcPlayer();
    VlcPlayer(const VlcPlayer&) = delete;
    ~VlcPlayer() override;
    std::string_view TypeName() const override { return "VlcPlayer"; }

    // Settings, prepared before the first Play.
    std::string movieUrl = "https://media.nuvok.example/samples/sample.mp4";
    bool processAudio = false;
    TLogLevel vlcLogLevel = TLogLevel::Warning;

    // The player enabled last.
    static VlcPlayer* Instance() { return instance; }

    // False (and nothing changes) while playing or for a null url. Throws
    // std::runtime_error "cannot create vlc" when the library cannot start.
    bool Play(const std::optional<std::string>& url,
              const std::optional<std::vector<std::string>>& options = std::nullopt);
    void Play();
    void Pause();
    void Stop(bool cleanUpVideoProcessing);
    void Reload();

    float volume() const { return volumeValue.load(); }
    void SetVolume(float value);
    void Mute();
    void Unmute();
    float playbackPosition() const { return position.load(); }
    void SetPlaybackPosition(float value);
    Vlc::MediaStats Statistics() const;

    // The engine's audio thread.
    std::int64_t GetPCMData(std::span<float> data, std::int64_t lastIndex, TAudioChannels channels) {
        return audio->GetPCMData(data, lastIndex, channels);
    }
    VlcAudioBuffer& audioBuffer() { return *audio; }
    // The buffer shared, for a reader on the audio thread that must not
    // depend on when the player's component goes away.
    const std::shared_ptr<VlcAudioBuffer>& sharedAudioBuffer() const { return audio; }

    bool isPlaying() const { return playing.load(); }
    bool reloadRequested() const { return reload.load(); }
    bool initialized() const { return m_initialized; }
    bool paused() const { return pausedValue.load(); }
    bool stopped() const { return stoppedValue.load(); }
    bool muted() const { return mutedValue.load(); }
    bool pausable() const { return pausableValue.load(); }
    std::optional<TimeSpan> length() const;
    std::optional<TimeSpan> playbackTime() const;
    bool buffering() const { return bufferingValue.load(); }
    float bufferingPerc() const { return bufferingPercValue.load(); }
    bool videoOut() const { return videoOutValue.load(); }
    std::pair<int, int> videoSize() const { return {videoWidth.load(), videoHeight.load()}; }
    const std::shared_ptr<Engine::Texture2D>& nativeTexture() const { return texture; }
    bool HasInstance() const { return m_vlc != nullptr; }
    // The options the current media was opened with (what MediaOptions gave,
    // after "no-videotoolbox-zero-copy"); empty before the first media.
    const std::vector<std::string>& mediaOptions() const { return currentMediaOptions; }
    // Pictures the library handed to this player's memory output so far.
    std::uint64_t FramesDelivered() const;

    // The instance arguments: the configuration's "vlcArgs", else the built-in list.
    static std::vector<std::string> InstanceArguments();
    // The media options SetupMedia adds after "no-videotoolbox-zero-copy".
    static std::vector<std::string> MediaOptions(const std::optional<std::vector<std::string>>& options);
    // The location opened for a URL: blanks become "%20".
    static std::string MediaLocation(const std::string& url);
    // A URL as logged: without its query or fragment, which may carry a signature.
    static std::string LoggedUrl(const std::string& url);

    Engine::Event<bool> onPaused, onStopped, onMuted, onPausable, onBuffering, onVideoOut;
    Engine::Event<float> onVolume, onPlaybackPositionChanged, onBufferingPerc;
    Engine::Event<TimeSpan> onLength, onPlaybackTimeChanged;
    Engine::Event<std::shared_ptr<Engine::Texture2D>> onFrame;
    Engine::Event<> onEndReached, onVlcError, onMediaPlayerError, onDestroy;

    // Players registered with the library callbacks; for tests.
    static std::size_t RegisteredCount();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    void CreateVlcPlayer();
    void SetupMedia(const std::optional<std::vector<std::string>>& options);
    void InitializeVideoSurface();
    void CleanupVideoProcessing();
    // Takes the newest decoded picture, if any, into the texture.
    void TakePicture();
    void DestroyVlcPlayer();
    void UpdatePlaybackTime();
    void VlcLog(int level, const char* text);
    void HandleEvent(const Vlc::Event& event);
    void SetPaused(bool value);
    void SetMuted(bool value);
    void SetStopped(bool value, bool notify);
    // Runs fn on the main thread through the dispatcher, if this player still exists then.
    template <typename F> void Raise(F fn);

    // Library callbacks: data is the player's key in the registry.
    static void Vlc_Event(const Vlc::Event& event, void* data);
    static void OnLogCallback(void* data, int level, const char* format);
    static int OnAudioSetup(void* data, char* format, unsigned* rate, unsigned* channels);
    static void OnAudioCleanup(void* data);
    static void OnAudioPlay(void* data, const void* samples, unsigned count, std::int64_t pts);
    static void OnAudioPause(void* data, std::int64_t pts);
    static void OnAudioResume(void* data, std::int64_t pts);
    static void OnAudioFlush(void* data, std::int64_t pts);
    // Runs fn(player) with the registry read-locked, so the player cannot be
    // removed (and so destroyed) while a library thread uses it.
    template <typename F> static void WithPlayer(void* data, F fn);

    static inline VlcPlayer* instance = nullptr;
    static std::shared_mutex& RefsMutex();
    static std::unordered_map<int, VlcPlayer*>& m_refs();

    int m_meRef = 0;
    bool registered = false;
    std::unique_ptr<Vlc::Instance> m_vlc;
    std::unique_ptr<Vlc::MediaPlayer> m_mediaPlayer;
    std::unique_ptr<Vlc::Media> m_media;
    std::vector<std::string> currentMediaOptions;
    std::unique_ptr<Vlc::VideoSink> sink;
    std::shared_ptr<Engine::Texture2D> texture;
    std::shared_ptr<VlcAudioBuffer> audio = std::make_shared<VlcAudioBuffer>();
    bool m_initialized = false;
    bool everPlayed = false;

    std::atomic<bool> playing{false}, reload{false};
    std::atomic<bool> pausedValue{false}, stoppedValue{false}, mutedValue{false}, pausableValue{false};
    std::atomic<bool> bufferingValue{false}, videoOutValue{false};
    std::atomic<float> volumeValue{-1.0f}, position{0.0f}, bufferingPercValue{0.0f};
    static constexpr std::int64_t kUnknown = -1;
    std::atomic<std::int64_t> lengthMs{kUnknown}, playbackTimeMs{kUnknown};
    std::atomic<int> videoWidth{1}, videoHeight{1};
    std::atomic<int> logThreshold{static_cast<int>(TLogLevel::Warning)};

    // The library's stopped event; waited for at teardown.
    std::mutex stopMutex;
    std::condition_variable stopSignal;

    Engine::WeakPtr<VlcPlayer> weakSelf;
    Engine::WeakPtrFactory<VlcPlayer> weakFactory{this};
};

} // namespace Nuvok::VirtualTour
