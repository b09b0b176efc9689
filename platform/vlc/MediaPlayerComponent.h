#pragma once
// The video player component that the video player service's provider
// drives: it opens a local file or a URL (HTTP, HLS), plays, pauses, stops,
// seeks to key frames, changes the rate, rewinds, loops, sets the volume, and
// makes each newest decoded picture its texture. Its events, of the kinds
// below, are raised on the main thread in its Update, from what the
// library's threads reported since the frame before.
//
// Control(), Info() and TextureProducer() are the component itself while a
// media is open, and null otherwise.
//
// Threads: a main-thread component; the library's callbacks only hand notes
// to a mailbox and wake the frame loop. It owns its library player from an
// Open to the Close (or its destruction); all players share one library
// instance kept for the process. A copy (Instantiate) takes the settings
// only, never the media.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/base/Event.h"
#include "platform/engine/images/Texture.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/tasks/Mailbox.h"
#include "platform/engine/tasks/TaskRunner.h"
#include "platform/vlc/LibVLC.h"
#include "platform/vlc/VideoSink.h"
#include "platform/vlc/Vlc.h"

namespace Vlc {

// The kinds of the player's events, numbered as the provider reads them.
enum class MediaPlayerEventType : int {
    MetaDataReady = 0,   // the media's length and tracks are known
    ReadyToPlay = 1,     // the video's size is known and it can play
    Started = 2,         // playback started (again)
    FirstFrameReady = 3, // the first picture after an Open is the texture
    FinishedPlaying = 4, // the end was reached (not raised while looping)
    Error = 5,           // the library could not open or play the media
};

enum class MediaPlayerErrorCode : int {
    None = 0,
    LoadFailed = 100,   // the library refused the location
    DecodeFailed = 200, // the library met an error while playing
};

// Playback of the open media; times in seconds.
class IMediaControl {
public:
    virtual ~IMediaControl() = default;
    virtual bool HasMetaData() const = 0;
    virtual bool CanPlay() const = 0;
    virtual bool IsPlaying() const = 0;
    virtual bool IsPaused() const = 0;
    virtual bool IsFinished() const = 0;
    virtual double GetCurrentTime() const = 0;
    // To the key frame nearest the time.
    virtual void SeekFast(double seconds) = 0;
    virtual float GetPlaybackRate() const = 0;
    virtual void SetPlaybackRate(float rate) = 0;
    // Back to the start; keeps playing unless pause.
    virtual void Rewind(bool pause) = 0;
};

// What is known of the open media.
class IMediaInfo {
public:
    virtual ~IMediaInfo() = default;
    // Seconds; 0 while unknown (a live stream).
    virtual double GetDuration() const = 0;
    virtual int GetVideoWidth() const = 0;
    virtual int GetVideoHeight() const = 0;
};

// The decoded pictures.
class ITextureProducer {
public:
    virtual ~ITextureProducer() = default;
    // Pictures taken as the texture since the Open.
    virtual std::int64_t GetTextureFrameCount() const = 0;
    // Null until the first picture.
    virtual std::shared_ptr<Engine::Texture2D> GetTexture() const = 0;
};

class MediaPlayerComponent final : public Engine::ComponentT<MediaPlayerComponent>,
                                   private IMediaControl,
                                   private IMediaInfo,
                                   private ITextureProducer {
public:
    using EventHandler = Engine::Event<MediaPlayerComponent*, MediaPlayerEventType, MediaPlayerErrorCode>;

    MediaPlayerComponent() = default;
    MediaPlayerComponent(const MediaPlayerComponent& other);
    ~MediaPlayerComponent() override;
    std::string_view TypeName() const override { return "MediaPlayerComponent"; }

    // ---- settings, copied with the template ----
    // Starts again at the end instead of finishing.
    bool loop = false;

    // An absolute path or a URL (anything with "://"); false, with one error
    // logged and an Error event in the next Update, when the library refuses it.
    bool OpenMedia(const std::string& pathOrUrl, bool autoPlay);
    void CloseMedia();
    bool MediaOpened() const { return player != nullptr; }
    void Play();
    void Pause();
    // Stops playing and keeps the media open (Play starts it again).
    void Stop();

    // 0..1, kept while no media or audio output exists.
    float AudioVolume() const { return volume; }
    void SetAudioVolume(float value);

    IMediaControl* Control() { return player ? this : nullptr; }
    IMediaInfo* Info() { return player ? this : nullptr; }
    ITextureProducer* TextureProducer() { return player ? this : nullptr; }

    EventHandler Events;

    // A URL without its query and fragment, as every player logs one (signed links).
    static std::string LoggedLocation(const std::string& pathOrUrl);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    // What the library's threads hand over.
    enum class Note { Playing, Paused, Stopped, EndReached, Error, Vout, LengthChanged };
    struct Shared {
        Engine::Mailbox<Note> notes;
        Engine::TaskRunnerPtr wake;
    };
    static void OnLibraryEvent(const Event& event, void* data);

    bool HasMetaData() const override { return hasMetaData; }
    bool CanPlay() const override { return player != nullptr && !failed; }
    bool IsPlaying() const override { return playing; }
    bool IsPaused() const override { return paused; }
    bool IsFinished() const override { return finished; }
    double GetCurrentTime() const override;
    void SeekFast(double seconds) override;
    float GetPlaybackRate() const override { return rate; }
    void SetPlaybackRate(float value) override;
    void Rewind(bool pause) override;
    double GetDuration() const override;
    int GetVideoWidth() const override { return videoWidth; }
    int GetVideoHeight() const override { return videoHeight; }
    std::int64_t GetTextureFrameCount() const override { return frameCount; }
    std::shared_ptr<Engine::Texture2D> GetTexture() const override { return texture; }

    void Raise(MediaPlayerEventType type, MediaPlayerErrorCode code = MediaPlayerErrorCode::None);
    void Handle(Note note);
    void TakeFrame();
    void ReadVideoSize();
    void Restart();
    void ApplyVolume();

    std::string location;
    bool hasMetaData = false;
    bool readyRaised = false;
    bool playing = false;
    bool paused = false;
    bool finished = false;
    bool failed = false;
    bool refusedPending = false;
    bool pauseOnFirstFrame = false;
    // Moves on every open and close, so an event handler that closes or
    // reopens the media ends the dispatch of the old media's notes.
    std::uint64_t epoch = 0;
    float volume = 1.0f;
    float rate = 1.0f;
    int videoWidth = 0;
    int videoHeight = 0;
    std::int64_t frameCount = 0;
    // A seek asked of a finished media waits for it to play again.
    std::int64_t pendingSeekMs = -1;
    std::shared_ptr<Engine::Texture2D> texture;

    std::shared_ptr<LibVLC> lib;
    std::unique_ptr<Shared> shared;
    std::unique_ptr<VideoSink> sink;
    std::unique_ptr<Media> media;
    // Last: released first, which detaches the callbacks before what they use goes.
    std::unique_ptr<MediaPlayer> player;
};

} // namespace Vlc
