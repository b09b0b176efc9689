/*
 * Drives one libVLC player: the first Play builds the instance and player, later ones reuse them,
 * and DestroyVlcPlayer takes them down so that another Play can build anew. Library callbacks
 * carry an integer key, not a pointer, and WithPlayer looks the player up by it, so a callback for
 * an unregistered player does nothing. Event handlers update the state at once and post the
 * listener calls through Dispatcher. Pictures take another path: the sink collects them and
 * LateUpdate moves the newest into the texture.
 */
#include "media/VlcPlayer.h"

#include <algorithm>
#include <cctype>
#include <random>
#include <stdexcept>

#include <fmt/format.h>

#include "media/core/Dispatcher.h"
#include "media/core/NuvokConfig.h"
#include "platform/engine/audio/AudioEngine.h"
#include "platform/engine/base/Debug.h"
#include "platform/vlc/VideoSink.h"

namespace Nuvok::VirtualTour {

namespace {
// A teardown does not hang on a library that never reports its stop.
constexpr auto kStopWait = std::chrono::seconds(2);

// The key itself travels in the pointer's bits; the pointer is never dereferenced or freed.
void* KeyData(int key) {
    return reinterpret_cast<void*>(static_cast<std::intptr_t>(key));
}
int DataKey(void* data) {
    return static_cast<int>(reinterpret_cast<std::intptr_t>(data));
}

bool StartsWithNoCase(const std::string& text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}
} // namespace

const std::vector<int>& libvlc::PlayerEvents() {
    using namespace Vlc;
    // The events CreateVlcPlayer attaches. Each needs its case in HandleEvent, or it ends in the
    // warning for unexpected types.
    static const std::vector<int> events = {MediaPlayerVout,
                                            MediaPlayerBuffering,
                                            MediaPlayerLengthChanged,
                                            MediaPlayerPlaying,
                                            MediaPlayerPausableChanged,
                                            MediaPlayerPaused,
                                            MediaPlayerStopped,
                                            MediaPlayerMuted,
                                            MediaPlayerUnmuted,
                                            MediaPlayerPositionChanged,
                                            MediaPlayerEndReached,
                                            VlmMediaInstanceStatusError,
                                            MediaPlayerEncounteredError};
    return events;
}

std::string libvlc::ToString(const Vlc::Event& event) {
    return fmt::format("[{0}]", event.type);
}

std::shared_mutex& VlcPlayer::RefsMutex() {
    // Never freed, like the table it guards, so that a late callback can still lock it.
    static auto* mutex = new std::shared_mutex();
    return *mutex;
}

std::unordered_map<int, VlcPlayer*>& VlcPlayer::m_refs() {
    // Never destroyed: a library thread may look a key up during exit.
    static auto* refs = new std::unordered_map<int, VlcPlayer*>();
    return *refs;
}

std::size_t VlcPlayer::RegisteredCount() {
    std::shared_lock lock(RefsMutex());
    return m_refs().size();
}

template <typename F> void VlcPlayer::WithPlayer(void* data, F fn) {
    // The shared lock is held while fn runs, so DestroyVlcPlayer, which needs it exclusively,
    // cannot unregister the player in the middle of a callback. For the same reason fn must not
    // create or destroy a player: it would wait for its own lock.
    std::shared_lock lock(RefsMutex());
    auto it = m_refs().find(DataKey(data));
    if (it != m_refs().end())
        fn(*it->second);
}

template <typename F> void VlcPlayer::Raise(F fn) {
    // Captures a weak pointer, so a call still queued when the player goes away is dropped.
    Dispatcher::Post([weak = weakSelf, fn = std::move(fn)]() mutable {
        if (VlcPlayer* self = weak.Get())
            fn(*self);
    });
}

VlcPlayer::VlcPlayer() {
    weakSelf = weakFactory.GetWeakPtr();
}

VlcPlayer::~VlcPlayer() {
    DestroyVlcPlayer();
}

std::optional<VlcPlayer::TimeSpan> VlcPlayer::length() const {
    const auto v = lengthMs.load();
    // The marker value becomes an empty optional, so an unknown length differs from a length of
    // zero.
    return v == kUnknown ? std::nullopt : std::optional<TimeSpan>(TimeSpan(v));
}

std::optional<VlcPlayer::TimeSpan> VlcPlayer::playbackTime() const {
    const auto v = playbackTimeMs.load();
    return v == kUnknown ? std::nullopt : std::optional<TimeSpan>(TimeSpan(v));
}

std::uint64_t VlcPlayer::FramesDelivered() const {
    return sink ? sink->FramesDelivered() : 0;
}

std::vector<std::string> VlcPlayer::InstanceArguments() {
    // A configured list replaces the built-in arguments entirely; the two are not merged.
    if (const auto& args = NuvokConfig::get().vlcArgs)
        return *args;
    return {"--no-audio-time-stretch", "-vv", "--audio-resampler",        "soxr", "--avcodec-skip-frame", "2",
            "--avcodec-skip-idct",     "2",   "--avcodec-skiploopfilter", "4",    "aout=opensles_android"};
}

std::vector<std::string> VlcPlayer::MediaOptions(const std::optional<std::vector<std::string>>& options) {
    static const std::string codec = ":codec=mediacodec_ndk,mediacodec_jni,all";
    // No list and an empty list differ: the first gets the caching defaults and the codec, the
    // second only the codec. A caller's own codec option, in any letter case, is kept and nothing
    // is added.
    if (!options)
        return {":file-caching=1500", ":network-caching=500", codec};
    std::vector<std::string> result = *options;
    const bool hasCodec = std::any_of(options->begin(), options->end(),
                                      [](const auto& o) { return StartsWithNoCase(o, ":codec="); });
    if (!hasCodec)
        result.push_back(codec);
    return result;
}

std::string VlcPlayer::MediaLocation(const std::string& url) {
    std::string out;
    out.reserve(url.size());
    for (char c : url) {
        // Only spaces are escaped: "a b.mp4" becomes "a%20b.mp4", and a "%20" already present is
        // not encoded twice.
        if (c == ' ')
            out += "%20";
        else
            out += c;
    }
    return out;
}

std::string VlcPlayer::LoggedUrl(const std::string& url) {
    // Cuts the text at the first "?" or "#", so the query and fragment stay out of the log line.
    const auto cut = url.find_first_of("?#");
    return cut == std::string::npos ? url : url.substr(0, cut);
}

bool VlcPlayer::Play(const std::optional<std::string>& url,
                     const std::optional<std::vector<std::string>>& options) {
    Engine::Debug::Log("VlcPlayer.Play " + (url ? LoggedUrl(*url) : std::string()));
    // A running player refuses a new address; the caller has to stop it first.
    if (playing.load()) {
        Engine::Debug::Log("VlcPlayer.Play SKIP! for debug");
        return false;
    }
    if (!url) {
        Engine::Debug::LogError("VlcPlayer.Play ERROR - null url");
        return false;
    }
    movieUrl = *url;
    // The order matters: the surface and the media both need the player made here, and the sink
    // has to be attached before playback starts. Creation may throw std::runtime_error, which
    // passes on to the caller.
    if (!m_vlc)
        CreateVlcPlayer();
    InitializeVideoSurface();
    SetupMedia(options);
    Play();
    return true;
}

void VlcPlayer::Play() {
    if (m_mediaPlayer) {
        // A new play may stop again: the stop of the previous one is history.
        SetStopped(false, false);
        // Tells DestroyVlcPlayer that there is a stop to wait for; a player that never played
        // would have none to report.
        everPlayed = true;
        m_mediaPlayer->Play();
    }
    // Set at once, without waiting for the library. Its later playing event finds the paused flag
    // already false and raises nothing.
    playing = true;
    SetPaused(false);
}

void VlcPlayer::Pause() {
    if (m_mediaPlayer)
        m_mediaPlayer->Pause();
    SetPaused(true);
}

void VlcPlayer::Stop(bool cleanUpVideoProcessing) {
    // Cleared before the library confirms, so a Play that follows directly is not refused.
    playing = false;
    reload = false;
    if (m_mediaPlayer)
        m_mediaPlayer->Stop();
    if (cleanUpVideoProcessing)
        CleanupVideoProcessing();
}

void VlcPlayer::Reload() {
    if (!playing.load())
        return;
    // Keeps the surface and the texture, and the media is not set up again. Stop also clears the
    // reload flag, which lets LateUpdate take pictures again.
    Stop(false);
    Play();
}

void VlcPlayer::SetVolume(float value) {
    if (volumeValue.load() == value)
        return;
    volumeValue = value;
    // The library counts in percent: 0.5 is sent as 50.
    if (m_mediaPlayer)
        m_mediaPlayer->SetVolume(static_cast<int>(value * 100.0f));
    Raise([value](VlcPlayer& p) { p.onVolume.Invoke(value); });
}

void VlcPlayer::Mute() {
    if (m_mediaPlayer)
        m_mediaPlayer->SetMute(true);
    SetMuted(true);
}

void VlcPlayer::Unmute() {
    if (m_mediaPlayer)
        m_mediaPlayer->SetMute(false);
    SetMuted(false);
}

void VlcPlayer::SetPlaybackPosition(float value) {
    if (m_mediaPlayer)
        m_mediaPlayer->SetPosition(value);
    // Stored right away, so the position and the time derived from it are current before the
    // library's own event arrives.
    position = value;
    Raise([value](VlcPlayer& p) { p.onPlaybackPositionChanged.Invoke(value); });
    if (lengthMs.load() != kUnknown)
        UpdatePlaybackTime();
}

Vlc::MediaStats VlcPlayer::Statistics() const {
    Vlc::MediaStats stats;
    if (playing.load() && m_media)
        m_media->GetStats(stats);
    return stats;
}

void VlcPlayer::SetPaused(bool value) {
    // The exchange lets only a real change through: when Pause and the library's paused event both
    // report true, listeners hear it once.
    if (pausedValue.exchange(value) != value)
        Raise([value](VlcPlayer& p) { p.onPaused.Invoke(value); });
}

void VlcPlayer::SetMuted(bool value) {
    if (mutedValue.exchange(value) != value)
        Raise([value](VlcPlayer& p) { p.onMuted.Invoke(value); });
}

void VlcPlayer::SetStopped(bool value, bool notify) {
    {
        // The flag changes under the mutex that DestroyVlcPlayer waits with; otherwise the change
        // could fall between its check and its sleep, and the wake-up would be lost.
        std::lock_guard lock(stopMutex);
        if (stoppedValue.exchange(value) == value)
            notify = false;
    }
    if (value)
        stopSignal.notify_all();
    if (notify)
        Raise([value](VlcPlayer& p) { p.onStopped.Invoke(value); });
}

void VlcPlayer::UpdatePlaybackTime() {
    const auto len = lengthMs.load();
    if (len == kUnknown)
        return;
    // The position is a fraction of the length: 0.25 of 200000 ms gives 50000 ms.
    const auto ms =
        static_cast<std::int64_t>(static_cast<double>(len) * static_cast<double>(position.load()));
    playbackTimeMs = ms;
    Raise([ms](VlcPlayer& p) { p.onPlaybackTimeChanged.Invoke(TimeSpan(ms)); });
}

void VlcPlayer::CreateVlcPlayer() {
    lengthMs = kUnknown;
    playbackTimeMs = kUnknown;
    SetPaused(true);
    SetMuted(false);
    logThreshold = static_cast<int>(vlcLogLevel);

    {
        // The key is registered before the library gets it, so the first callback already finds
        // the player.
        std::unique_lock lock(RefsMutex());
        std::random_device rd;
        int key = static_cast<int>(std::uniform_int_distribution<int>(0, 2147483646)(rd));
        // Steps down past keys in use: with 7 and 6 taken, a drawn 7 becomes 5.
        while (m_refs().count(key))
            key = key - 1;
        m_meRef = key;
        m_refs()[key] = this;
        registered = true;
    }

    m_vlc = Vlc::Instance::Create(InstanceArguments());
    if (!m_vlc) {
        // With no instance yet, this only takes the key out of the table again.
        DestroyVlcPlayer();
        throw std::runtime_error("cannot create vlc");
    }
    m_vlc->SetLog(&OnLogCallback, KeyData(m_meRef));
    m_mediaPlayer = Vlc::MediaPlayer::Create(*m_vlc);
    if (!m_mediaPlayer) {
        DestroyVlcPlayer();
        throw std::runtime_error("cannot create vlc");
    }
    if (processAudio) {
        // Set before the callbacks are handed over, because the buffer's Setup reads the rate when
        // the library asks for a format.
        audio->SetOutputRate(Engine::AudioSettings::outputSampleRate());
        Vlc::AudioCallbacks callbacks;
        callbacks.setup = &OnAudioSetup;
        callbacks.cleanup = &OnAudioCleanup;
        callbacks.play = &OnAudioPlay;
        callbacks.pause = &OnAudioPause;
        callbacks.resume = &OnAudioResume;
        callbacks.flush = &OnAudioFlush;
        m_mediaPlayer->SetAudioCallbacks(callbacks, KeyData(m_meRef));
    }
    for (int type : libvlc::PlayerEvents())
        m_mediaPlayer->AttachEvent(type, &Vlc_Event, KeyData(m_meRef));
}

void VlcPlayer::SetupMedia(const std::optional<std::vector<std::string>>& options) {
    auto media = Vlc::Media::FromLocation(*m_vlc, MediaLocation(movieUrl));
    if (!media) {
        Engine::Debug::LogError("VlcPlayer cannot open " + LoggedUrl(movieUrl));
        return;
    }
    // Options go on the media before the player receives it, so they apply from its opening.
    media->AddOption("no-videotoolbox-zero-copy");
    currentMediaOptions = MediaOptions(options);
    for (const auto& option : currentMediaOptions)
        media->AddOption(option);
    m_mediaPlayer->SetMedia(*media);
    // The player holds its own reference; ours of the previous media goes.
    m_media = std::move(media);
}

void VlcPlayer::InitializeVideoSurface() {
    // The flag opens the way for pictures. CleanupVideoProcessing closes it but keeps the sink, so
    // a later call only sets the flag again.
    if (m_initialized || !m_mediaPlayer)
        return;
    if (!sink) {
        // The callback captures this, so the sink must not outlive the player; DestroyVlcPlayer
        // resets it.
        sink = std::make_unique<Vlc::VideoSink>(
            [this](std::string_view offered, unsigned width, unsigned height) {
                videoWidth = static_cast<int>(width);
                videoHeight = static_cast<int>(height);
                // The decoder's planes go to the texture as they are: the sphere
                // and the windows sample planar textures, and a conversion to RGBA
                // would cost more than the decoding.
                return Vlc::VideoSink::DecoderPlanes(offered, width, height);
            });
        sink->Attach(*m_mediaPlayer);
    }
    if (!movieUrl.empty())
        m_initialized = true;
}

void VlcPlayer::CleanupVideoProcessing() {
    m_initialized = false;
    // Without a texture the next picture creates one, and onFrame is raised for it.
    texture.reset();
}

void VlcPlayer::LateUpdate() {
    if (!m_initialized || !sink)
        return;
    // VlcLog sets the flag on a pts_delay message; pictures are held back until Stop, Reload or a
    // teardown clears it.
    if (reload.load() && playing.load()) {
        Engine::Debug::Log("Reloading on pts_delay");
        return;
    }
    TakePicture();
}

void VlcPlayer::TakePicture() {
    auto frame = sink ? sink->TakeNewest() : std::nullopt;
    if (!frame)
        return;
    // While the size stays the same the pixels go into the existing texture, and onFrame is not
    // raised: listeners hear only of a new texture object.
    if (texture && texture->width() == frame->width && texture->height() == frame->height) {
        texture->LoadPixelData(std::move(frame->pixels), frame->width, frame->height, frame->format,
                               Engine::RowOrder::TopDown);
        return;
    }
    texture = Engine::Texture2D::Create(frame->width, frame->height, frame->format, Engine::RowOrder::TopDown,
                                        std::move(frame->pixels));
    onFrame.Invoke(texture);
}

void VlcPlayer::DestroyVlcPlayer() {
    reload = false;
    // Makes repeated calls harmless: disabling, quitting, destroying and the destructor all come
    // here, and after the first there is no instance left.
    if (!m_vlc) {
        if (registered) {
            std::unique_lock lock(RefsMutex());
            m_refs().erase(m_meRef);
            registered = false;
        }
        return;
    }
    try {
        // Waits only for a stop that is still to come; one reported earlier will not be signalled
        // again.
        if (m_mediaPlayer && everPlayed && !stoppedValue.load()) {
            m_mediaPlayer->Stop();
            // Locked only after Stop returns, because a stop event reported during that call needs
            // the same mutex in SetStopped.
            std::unique_lock lock(stopMutex);
            if (!stopSignal.wait_for(lock, kStopWait, [this] { return stoppedValue.load(); }))
                Engine::Debug::LogWarning("VlcPlayer: the library did not report its stop in time");
        }
        playing = false;
        onDestroy.Invoke();
        CleanupVideoProcessing();
        // Taken down from the user to the used: events first, then the player, the sink it
        // delivers to, the media, and the instance last.
        if (m_mediaPlayer)
            m_mediaPlayer->DetachEvents();
        m_mediaPlayer.reset();
        sink.reset();
        m_media.reset();
        m_vlc.reset();
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
    {
        // The entry goes last, since the stop event awaited above reaches this object through the
        // table. The exclusive lock also waits for callbacks still running, and this step is
        // reached even when the teardown above threw.
        std::unique_lock lock(RefsMutex());
        m_refs().erase(m_meRef);
        registered = false;
    }
    everPlayed = false;
}

void VlcPlayer::OnEnable() {
    // The player enabled last becomes the shared instance.
    instance = this;
}
void VlcPlayer::OnDisable() {
    DestroyVlcPlayer();
}

void VlcPlayer::OnApplicationQuit() {
    ComponentBase::OnApplicationQuit();
    DestroyVlcPlayer();
}

void VlcPlayer::OnDestroy() {
    DestroyVlcPlayer();
    // Another player may have taken the place since; then it is left alone.
    if (instance == this)
        instance = nullptr;
}

void VlcPlayer::VlcLog(int level, const char* text) {
    const std::string line = text ? text : "";
    // Checked before the threshold, so the flag is set even when the line itself is not logged.
    // Only the flag changes here, as this runs inside a library callback.
    if (level == 4 && line.find("pts_delay") != std::string::npos)
        reload = true;
    if (level >= logThreshold.load()) {
        if (level <= 2)
            Engine::Debug::Log("[VLC] " + line);
        else
            Engine::Debug::LogWarning("[VLC] " + line);
    }
}

void VlcPlayer::OnLogCallback(void* data, int level, const char* format) {
    // The library calling this is C code, which an exception must not unwind through.
    try {
        WithPlayer(data, [&](VlcPlayer& p) { p.VlcLog(level, format); });
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void VlcPlayer::Vlc_Event(const Vlc::Event& event, void* data) {
    try {
        WithPlayer(data, [&](VlcPlayer& p) { p.HandleEvent(event); });
    } catch (const std::exception& e) {
        Engine::Debug::LogException(e);
    }
}

void VlcPlayer::HandleEvent(const Vlc::Event& event) {
    using namespace Vlc;
    // Runs inside WithPlayer, with the table's lock held, so listeners are not called here: Raise
    // posts the calls for later.
    switch (event.type) {
    case MediaPlayerVout: {
        const bool value = event.newCount != 0;
        videoOutValue = value;
        Raise([value](VlcPlayer& p) { p.onVideoOut.Invoke(value); });
        break;
    }
    case MediaPlayerBuffering: {
        const float perc = event.newCache;
        bufferingPercValue = perc;
        // The library's cache value runs from 0 to 100.
        const bool value = perc < 100.0f;
        bufferingValue = value;
        Raise([perc](VlcPlayer& p) { p.onBufferingPerc.Invoke(perc); });
        Raise([value](VlcPlayer& p) { p.onBuffering.Invoke(value); });
        break;
    }
    case MediaPlayerLengthChanged: {
        const auto ms = event.newLength;
        lengthMs = ms;
        Raise([ms](VlcPlayer& p) { p.onLength.Invoke(TimeSpan(ms)); });
        // Position events that came before the length could not give a time, so it is worked out
        // now.
        UpdatePlaybackTime();
        break;
    }
    case MediaPlayerPlaying:
        SetPaused(false);
        break;
    case MediaPlayerPaused:
        SetPaused(true);
        break;
    case MediaPlayerMuted:
        SetMuted(true);
        break;
    case MediaPlayerUnmuted:
        SetMuted(false);
        break;
    case MediaPlayerPausableChanged: {
        const bool value = event.newPausable != 0;
        pausableValue = value;
        Raise([value](VlcPlayer& p) { p.onPausable.Invoke(value); });
        break;
    }
    case MediaPlayerStopped:
        // Also covers a stop nobody asked for here. It comes before SetStopped, which may wake a
        // waiting teardown.
        playing = false;
        SetStopped(true, true);
        break;
    case MediaPlayerPositionChanged: {
        const float value = event.newPosition;
        position = value;
        Raise([value](VlcPlayer& p) { p.onPlaybackPositionChanged.Invoke(value); });
        if (lengthMs.load() != kUnknown)
            UpdatePlaybackTime();
        break;
    }
    case MediaPlayerEndReached:
        // The library reports the end once its last picture is out, but the
        // texture takes pictures late in a frame: the last one goes in first,
        // so a listener that stops or replays on the end still had it.
        Raise([](VlcPlayer& p) {
            // The same conditions as in LateUpdate, checked when the posted call runs and not when
            // the event came.
            if (p.m_initialized && !(p.reload.load() && p.playing.load()))
                p.TakePicture();
            p.onEndReached.Invoke();
        });
        break;
    case VlmMediaInstanceStatusError:
        Engine::Debug::LogError("vlc error!");
        Raise([](VlcPlayer& p) { p.onVlcError.Invoke(); });
        break;
    case MediaPlayerEncounteredError:
        Engine::Debug::LogError("Media player error!");
        Raise([](VlcPlayer& p) { p.onMediaPlayerError.Invoke(); });
        break;
    default:
        Engine::Debug::LogWarning(fmt::format("unexpected event type: {0}", event.type));
        break;
    }
}

int VlcPlayer::OnAudioSetup(void* data, char* format, unsigned* rate, unsigned* channels) {
    // Stays -1 when the key is no longer registered; the library takes any result but 0 as a
    // refusal and plays no sound.
    int result = -1;
    WithPlayer(data, [&](VlcPlayer& p) { result = p.audio->Setup(format, rate, channels); });
    return result;
}
void VlcPlayer::OnAudioCleanup(void* data) {
    WithPlayer(data, [](VlcPlayer& p) { p.audio->Cleanup(); });
}
void VlcPlayer::OnAudioPlay(void* data, const void* samples, unsigned count, std::int64_t pts) {
    // The buffer may raise its reset event from here when it rolls, on this thread and with the
    // table's lock held, so subscribers must not create or destroy a player.
    WithPlayer(data, [&](VlcPlayer& p) { p.audio->Play(samples, count, pts); });
}
void VlcPlayer::OnAudioPause(void* data, std::int64_t) {
    WithPlayer(data, [](VlcPlayer& p) { p.audio->Pause(); });
}
void VlcPlayer::OnAudioResume(void* data, std::int64_t) {
    WithPlayer(data, [](VlcPlayer& p) { p.audio->Resume(); });
}
void VlcPlayer::OnAudioFlush(void* data, std::int64_t) {
    // Raises the reset event each time, under the same restriction as in OnAudioPlay.
    WithPlayer(data, [](VlcPlayer& p) { p.audio->Flush(); });
}

} // namespace Nuvok::VirtualTour
