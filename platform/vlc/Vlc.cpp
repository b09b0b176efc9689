/*
 * Wraps libVLC's C handles in objects that release them on destruction; the Create and From
 * functions return null when the library gives no handle. Calls go straight through, with the
 * library's status codes turned into bool. Callbacks come back through Trampolines, which cast the
 * library's opaque pointer to the object or record registered with it. Those records must outlive
 * their registration, so the destructors detach or unset callbacks before anything is freed.
 */
#include "platform/vlc/Vlc.h"

#include <vlc/vlc.h>

namespace Vlc {

// The library's callback signatures, forwarding to ours.
struct Trampolines {
    // Hands on the format string unexpanded: the argument list is not forwarded, so placeholders
    // such as %s arrive as they stand.
    static void Log(void* data, int level, const libvlc_log_t*, const char* format, va_list) {
        auto* instance = static_cast<Instance*>(data);
        if (instance->logCallback)
            instance->logCallback(instance->logData, level, format);
    }

    // Runs on the library's thread. The payload is a union, so only the member that belongs to the
    // event's type may be read; for other types just the type and sender are filled in. The Event
    // lives on this stack frame, so a callback that needs it later must copy it.
    static void OnEvent(const libvlc_event_t* event, void* data) {
        auto* reg = static_cast<MediaPlayer::Registration*>(data);
        Event e;
        e.type = event->type;
        e.sender = event->p_obj;
        switch (event->type) {
        case libvlc_MediaPlayerBuffering:
            e.newCache = event->u.media_player_buffering.new_cache;
            break;
        case libvlc_MediaPlayerPositionChanged:
            e.newPosition = event->u.media_player_position_changed.new_position;
            break;
        case libvlc_MediaPlayerLengthChanged:
            e.newLength = event->u.media_player_length_changed.new_length;
            break;
        case libvlc_MediaPlayerTimeChanged:
            e.newTime = event->u.media_player_time_changed.new_time;
            break;
        case libvlc_MediaPlayerVout:
            e.newCount = event->u.media_player_vout.new_count;
            break;
        case libvlc_MediaPlayerPausableChanged:
            e.newPausable = event->u.media_player_pausable_changed.new_pausable;
            break;
        default:
            break;
        }
        reg->callback(e, reg->data);
    }

    static MediaPlayer::AudioRegistration* Audio(void* data) {
        return static_cast<MediaPlayer::AudioRegistration*>(data);
    }
    static int Setup(void** opaque, char* format, unsigned* rate, unsigned* channels) {
        auto* a = Audio(*opaque);
        // Zero means success to the library, so without a setup callback the format it proposed
        // stands.
        return a->callbacks.setup ? a->callbacks.setup(a->data, format, rate, channels) : 0;
    }
    static void Cleanup(void* opaque) {
        auto* a = Audio(opaque);
        if (a->callbacks.cleanup)
            a->callbacks.cleanup(a->data);
    }
    static void Play(void* opaque, const void* samples, unsigned count, int64_t pts) {
        auto* a = Audio(opaque);
        // Each audio callback is optional; without this one the samples are dropped.
        if (a->callbacks.play)
            a->callbacks.play(a->data, samples, count, pts);
    }
    static void Pause(void* opaque, int64_t pts) {
        auto* a = Audio(opaque);
        if (a->callbacks.pause)
            a->callbacks.pause(a->data, pts);
    }
    static void Resume(void* opaque, int64_t pts) {
        auto* a = Audio(opaque);
        if (a->callbacks.resume)
            a->callbacks.resume(a->data, pts);
    }
    static void Flush(void* opaque, int64_t pts) {
        auto* a = Audio(opaque);
        if (a->callbacks.flush)
            a->callbacks.flush(a->data, pts);
    }
};

namespace {
// Handles are held as untyped pointers, and these three casts restore the type. Nothing checks the
// kind, so each handle must go through its own cast.
libvlc_instance_t* I(void* h) {
    return static_cast<libvlc_instance_t*>(h);
}
libvlc_media_t* M(void* h) {
    return static_cast<libvlc_media_t*>(h);
}
libvlc_media_player_t* P(void* h) {
    return static_cast<libvlc_media_player_t*>(h);
}
} // namespace

// Microseconds on the library's own clock.
std::int64_t Clock() {
    return libvlc_clock();
}

std::unique_ptr<Instance> Instance::Create(const std::vector<std::string>& args) {
    // These pointers borrow the strings in args, which stay alive through the call to libvlc_new.
    std::vector<const char*> argv;
    argv.reserve(args.size());
    for (const auto& a : args)
        argv.push_back(a.c_str());
    libvlc_instance_t* handle = libvlc_new(static_cast<int>(argv.size()), argv.data());
    if (!handle)
        return nullptr;
    return std::unique_ptr<Instance>(new Instance(handle));
}

Instance::~Instance() {
    // The log callback is given this object, so it must be gone before the instance is released.
    UnsetLog();
    libvlc_release(I(handle));
}

void Instance::SetLog(LogCallback callback, void* data) {
    // Any earlier callback is removed first, so the two fields never change while the library may
    // be reading them. They are filled before libvlc_log_set because messages can arrive from
    // other threads as soon as it is called.
    UnsetLog();
    logCallback = callback;
    logData = data;
    libvlc_log_set(I(handle), &Trampolines::Log, this);
    logSet = true;
}

// Does nothing when no log is set, so SetLog and the destructor can call it freely. The library
// waits here for a log call under way, so calling this from inside the log callback would
// deadlock.
void Instance::UnsetLog() {
    if (!logSet)
        return;
    libvlc_log_unset(I(handle));
    logSet = false;
}

std::unique_ptr<Media> Media::FromLocation(Instance& instance, const std::string& location) {
    // Expects a URL with its scheme; a plain file path goes through FromPath. Neither opens the
    // media yet, so a missing file or dead address shows up only once it is played.
    libvlc_media_t* handle = libvlc_media_new_location(I(instance.native()), location.c_str());
    if (!handle)
        return nullptr;
    return std::unique_ptr<Media>(new Media(handle));
}

std::unique_ptr<Media> Media::FromPath(Instance& instance, const std::string& path) {
    libvlc_media_t* handle = libvlc_media_new_path(I(instance.native()), path.c_str());
    if (!handle)
        return nullptr;
    return std::unique_ptr<Media>(new Media(handle));
}

Media::~Media() {
    // Drops this object's reference only; a player that was given the media holds its own.
    libvlc_media_release(M(handle));
}

// Options are read when a player opens the media, so add them before playing.
void Media::AddOption(const std::string& option) {
    libvlc_media_add_option(M(handle), option.c_str());
}

bool Media::GetStats(MediaStats& stats) const {
    libvlc_media_stats_t s{};
    // On failure the caller's stats are left untouched.
    if (!libvlc_media_get_stats(M(handle), &s))
        return false;
    stats.readBytes = s.i_read_bytes;
    stats.inputBitrate = s.f_input_bitrate;
    stats.demuxReadBytes = s.i_demux_read_bytes;
    stats.demuxBitrate = s.f_demux_bitrate;
    stats.demuxCorrupted = s.i_demux_corrupted;
    stats.demuxDiscontinuity = s.i_demux_discontinuity;
    stats.decodedVideo = s.i_decoded_video;
    stats.decodedAudio = s.i_decoded_audio;
    stats.displayedPictures = s.i_displayed_pictures;
    stats.lostPictures = s.i_lost_pictures;
    stats.playedAbuffers = s.i_played_abuffers;
    stats.lostAbuffers = s.i_lost_abuffers;
    stats.sentPackets = s.i_sent_packets;
    stats.sentBytes = s.i_sent_bytes;
    stats.sendBitrate = s.f_send_bitrate;
    return true;
}

std::unique_ptr<MediaPlayer> MediaPlayer::Create(Instance& instance) {
    libvlc_media_player_t* handle = libvlc_media_player_new(I(instance.native()));
    if (!handle)
        return nullptr;
    return std::unique_ptr<MediaPlayer>(new MediaPlayer(handle));
}

MediaPlayer::~MediaPlayer() {
    // Detached before the stop, so the events that stopping causes do not reach handlers whose
    // owner is being destroyed. The audio record is a member and goes only after this body, when
    // no audio callback can use it any more.
    DetachEvents();
    // Stopping first joins the decoder and output threads, so no audio or
    // video callback runs once the release returns.
    libvlc_media_player_stop(P(handle));
    libvlc_media_player_release(P(handle));
}

void MediaPlayer::SetMedia(Media& media) {
    libvlc_media_player_set_media(P(handle), M(media.native()));
}
bool MediaPlayer::Play() {
    // True means that playback was launched, not that the media could be opened; a later failure
    // arrives as an error event.
    return libvlc_media_player_play(P(handle)) == 0;
}
// Toggles: a second call resumes. SetPause sets a definite state and can be repeated without harm.
void MediaPlayer::Pause() {
    libvlc_media_player_pause(P(handle));
}
void MediaPlayer::SetPause(bool paused) {
    libvlc_media_player_set_pause(P(handle), paused ? 1 : 0);
}
void MediaPlayer::Stop() {
    // Waits for the playback threads to end, so calling it from an event callback, which may run
    // on one of them, can deadlock.
    libvlc_media_player_stop(P(handle));
}
void MediaPlayer::SetPosition(float position) {
    // A fraction of the length, not a time: 0.25 in a media of 80000 ms is 20000 ms.
    libvlc_media_player_set_position(P(handle), position);
}
void MediaPlayer::SetTime(std::int64_t milliseconds) {
    libvlc_media_player_set_time(P(handle), milliseconds);
}
bool MediaPlayer::SetRate(float rate) {
    return libvlc_media_player_set_rate(P(handle), rate) == 0;
}
float MediaPlayer::Rate() const {
    return libvlc_media_player_get_rate(P(handle));
}
void MediaPlayer::SetVolume(int volume) {
    // A percentage where 100 is the nominal level.
    libvlc_audio_set_volume(P(handle), volume);
}
void MediaPlayer::SetMute(bool muted) {
    libvlc_audio_set_mute(P(handle), muted ? 1 : 0);
}
float MediaPlayer::Position() const {
    return libvlc_media_player_get_position(P(handle));
}
int MediaPlayer::Volume() const {
    return libvlc_audio_get_volume(P(handle));
}
std::int64_t MediaPlayer::LengthMs() const {
    return libvlc_media_player_get_length(P(handle));
}
std::int64_t MediaPlayer::TimeMs() const {
    return libvlc_media_player_get_time(P(handle));
}
bool MediaPlayer::VideoSize(unsigned num, unsigned& width, unsigned& height) const {
    width = height = 0;
    if (libvlc_video_get_size(P(handle), num, &width, &height) != 0) {
        // Cleared again because a failed call may have written one of them; callers see either a
        // full size or 0 x 0.
        width = height = 0;
        return false;
    }
    return true;
}

void MediaPlayer::AttachEvent(int type, EventCallback callback, void* data) {
    // The library keeps the record's address, so it lives on the heap, where growth of the
    // registrations vector cannot move it. When the attach fails the record is freed on return and
    // the event is simply not delivered; the caller is not told.
    auto reg = std::make_unique<Registration>(Registration{type, callback, data});
    libvlc_event_manager_t* manager = libvlc_media_player_event_manager(P(handle));
    if (libvlc_event_attach(manager, static_cast<libvlc_event_type_t>(type), &Trampolines::OnEvent,
                            reg.get()) == 0)
        registrations.push_back(std::move(reg));
}

void MediaPlayer::DetachEvents() {
    libvlc_event_manager_t* manager = libvlc_media_player_event_manager(P(handle));
    // The library sends events under the manager's lock, so a detach returns
    // only after a callback under way has finished.
    for (auto& reg : registrations)
        libvlc_event_detach(manager, static_cast<libvlc_event_type_t>(reg->type), &Trampolines::OnEvent,
                            reg.get());
    registrations.clear();
}

// Call it before playing. The library holds the address of this record and passes it to every
// audio callback, so it is kept as a member for the player's lifetime. The null argument is the
// drain callback, which the library lets a caller omit.
void MediaPlayer::SetAudioCallbacks(const AudioCallbacks& callbacks, void* data) {
    audio = std::make_unique<AudioRegistration>(AudioRegistration{callbacks, data});
    libvlc_audio_set_callbacks(P(handle), &Trampolines::Play, &Trampolines::Pause, &Trampolines::Resume,
                               &Trampolines::Flush, nullptr, audio.get());
    libvlc_audio_set_format_callbacks(P(handle), &Trampolines::Setup, &Trampolines::Cleanup);
}

} // namespace Vlc
