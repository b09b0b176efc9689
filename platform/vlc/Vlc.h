#pragma once
// Owning wrappers of libVLC's instance, media and media player, and the few
// library calls the media code makes. The library runs its own threads: the
// log, event and audio callbacks registered here are called on them, with the
// opaque data given at registration, so callers pass a key they can look up
// safely rather than a pointer that may dangle.
//
// Threads: create, configure and release these objects on one thread (the
// main thread); the callbacks run on library threads. Each wrapper owns its
// library object and releases it in its destructor; a MediaPlayer must go
// before the Instance it was made from, a Media may go at any time after it
// was set on a player (the player holds its own reference).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Vlc {

// The library's event numbers that the media code listens to.
enum EventType : int {
    MediaPlayerBuffering = 259,
    MediaPlayerPlaying = 260,
    MediaPlayerPaused = 261,
    MediaPlayerStopped = 262,
    MediaPlayerEndReached = 265,
    MediaPlayerEncounteredError = 266,
    MediaPlayerTimeChanged = 267,
    MediaPlayerPositionChanged = 268,
    MediaPlayerPausableChanged = 270,
    MediaPlayerLengthChanged = 273,
    MediaPlayerVout = 274,
    MediaPlayerMuted = 281,
    MediaPlayerUnmuted = 282,
    VlmMediaInstanceStatusError = 1546,
};

// One library event, with the member of the library's union that its type fills.
struct Event {
    int type = 0;
    const void* sender = nullptr;
    float newCache = 0;         // buffering: 0..100
    float newPosition = 0;      // position changed: 0..1
    std::int64_t newLength = 0; // length changed: milliseconds
    std::int64_t newTime = 0;   // time changed: milliseconds
    int newCount = 0;           // video output: number of outputs
    int newPausable = 0;        // pausable changed
};

// The library's media statistics, as it defines them.
struct MediaStats {
    int readBytes = 0;
    float inputBitrate = 0;
    int demuxReadBytes = 0;
    float demuxBitrate = 0;
    int demuxCorrupted = 0;
    int demuxDiscontinuity = 0;
    int decodedVideo = 0;
    int decodedAudio = 0;
    int displayedPictures = 0;
    int lostPictures = 0;
    int playedAbuffers = 0;
    int lostAbuffers = 0;
    int sentPackets = 0;
    int sentBytes = 0;
    float sendBitrate = 0;
};

using LogCallback = void (*)(void* data, int level, const char* format);
using EventCallback = void (*)(const Event& event, void* data);

// The library's PCM output: libVLC hands decoded audio to these instead of
// playing it. All run on the library's audio output thread.
struct AudioCallbacks {
    // format is four bytes (not terminated); return 0 to accept.
    int (*setup)(void* data, char* format, unsigned* rate, unsigned* channels) = nullptr;
    void (*cleanup)(void* data) = nullptr;
    void (*play)(void* data, const void* samples, unsigned count, std::int64_t pts) = nullptr;
    void (*pause)(void* data, std::int64_t pts) = nullptr;
    void (*resume)(void* data, std::int64_t pts) = nullptr;
    void (*flush)(void* data, std::int64_t pts) = nullptr;
};

// The library's clock, in microseconds; the time base of audio time stamps.
std::int64_t Clock();

class Instance {
public:
    // Null when the library refuses the arguments or cannot start.
    static std::unique_ptr<Instance> Create(const std::vector<std::string>& args);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    // Replaces the log callback; the library hands the format text unexpanded.
    void SetLog(LogCallback callback, void* data);
    // Returns once no log callback runs any more.
    void UnsetLog();
    void* native() const { return handle; }

private:
    explicit Instance(void* handle) : handle(handle) {}
    friend struct Trampolines;
    void* handle;
    LogCallback logCallback = nullptr;
    void* logData = nullptr;
    bool logSet = false;
};

class Media {
public:
    // A media for a location (URL); null when the library refuses it.
    static std::unique_ptr<Media> FromLocation(Instance& instance, const std::string& location);
    // A media for a local file path; null when the library refuses it.
    static std::unique_ptr<Media> FromPath(Instance& instance, const std::string& path);
    ~Media();
    Media(const Media&) = delete;
    Media& operator=(const Media&) = delete;

    void AddOption(const std::string& option);
    // False (stats untouched) when the library has none.
    bool GetStats(MediaStats& stats) const;
    void* native() const { return handle; }

private:
    explicit Media(void* handle) : handle(handle) {}
    void* handle;
};

class MediaPlayer {
public:
    // Null when the library cannot make one.
    static std::unique_ptr<MediaPlayer> Create(Instance& instance);
    // Detaches every event, then stops and releases the player; no callback
    // registered here runs after it returns.
    ~MediaPlayer();
    MediaPlayer(const MediaPlayer&) = delete;
    MediaPlayer& operator=(const MediaPlayer&) = delete;

    void SetMedia(Media& media);
    bool Play();
    // Toggles, as the library's pause does.
    void Pause();
    // Pauses or resumes; no effect on a player that cannot pause.
    void SetPause(bool paused);
    // Returns once the library stopped (the stopped event may come first).
    void Stop();
    void SetPosition(float position);
    // Milliseconds; on a media opened with ":input-fast-seek" it lands on a key frame.
    void SetTime(std::int64_t milliseconds);
    // 1 is normal speed; false when the library refuses the rate.
    bool SetRate(float rate);
    float Rate() const;
    void SetVolume(int volume);
    void SetMute(bool muted);

    // The library's readings; -1 where it has none (no media, no audio output).
    float Position() const;
    int Volume() const;
    std::int64_t LengthMs() const;
    std::int64_t TimeMs() const;
    // The pixel size of video output num; false (0 x 0) while there is none.
    bool VideoSize(unsigned num, unsigned& width, unsigned& height) const;

    void AttachEvent(int type, EventCallback callback, void* data);
    // Returns once no event callback runs any more.
    void DetachEvents();

    // Decoded PCM goes to callbacks instead of the audio output. Call before playing.
    void SetAudioCallbacks(const AudioCallbacks& callbacks, void* data);
    void* native() const { return handle; }

private:
    explicit MediaPlayer(void* handle) : handle(handle) {}
    friend struct Trampolines;
    struct Registration {
        int type;
        EventCallback callback;
        void* data;
    };
    struct AudioRegistration {
        AudioCallbacks callbacks;
        void* data;
    };
    void* handle;
    std::vector<std::unique_ptr<Registration>> registrations;
    std::unique_ptr<AudioRegistration> audio;
};

} // namespace Vlc
