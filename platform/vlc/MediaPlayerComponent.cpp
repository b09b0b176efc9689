/*
 * Plays one media at a time through libVLC and brings its results to the thread that calls Update.
 * The library's event callback only pushes a note into the shared mailbox and wakes the runner;
 * Update drains the notes, Handle turns them into state and events, and TakeFrame then moves the
 * newest picture into the texture. OpenMedia builds the media, player, mailbox and sink, and
 * CloseMedia takes them down and raises epoch. Code that goes on after raising an event compares
 * epoch first, because a handler may have closed or reopened the media.
 */
#include "platform/vlc/MediaPlayerComponent.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/vlc/LibVLC.h"
#include "platform/vlc/VideoSink.h"

namespace Vlc {

namespace {

// One library instance for every player of the process, never released: no
// exit-time release races a library thread that still runs.
std::shared_ptr<LibVLC> SharedLibrary() {
    static std::mutex mutex;
    static auto* shared = new std::shared_ptr<LibVLC>();
    std::lock_guard lock(mutex);
    // A failed creation leaves the pointer null, so the next OpenMedia tries again.
    if (!*shared)
        *shared = LibVLC::Create({"--quiet", "--no-lua", "--no-video-title-show"});
    return *shared;
}

bool IsUrl(const std::string& pathOrUrl) {
    return pathOrUrl.find("://") != std::string::npos;
}

} // namespace

// A copy takes over the settings but no media or player; it has to open its own.
MediaPlayerComponent::MediaPlayerComponent(const MediaPlayerComponent& other)
    : Engine::ComponentT<MediaPlayerComponent>(), loop(other.loop), volume(other.volume) {}

MediaPlayerComponent::~MediaPlayerComponent() {
    CloseMedia();
}

// Cuts a URL at its query or fragment, which may carry private data: one ending in "a.mp4?k=1#t"
// is logged up to "a.mp4". A local path stays whole, since '?' and '#' can be part of a file name.
std::string MediaPlayerComponent::LoggedLocation(const std::string& pathOrUrl) {
    if (!IsUrl(pathOrUrl))
        return pathOrUrl;
    const auto cut = pathOrUrl.find_first_of("?#");
    return cut == std::string::npos ? pathOrUrl : pathOrUrl.substr(0, cut);
}

// True means that playback was requested, not that the media decodes; a later failure arrives as
// an Error event with DecodeFailed. A refusal returns false and leaves everything closed.
bool MediaPlayerComponent::OpenMedia(const std::string& pathOrUrl, bool autoPlay) {
    CloseMedia();
    location = pathOrUrl;
    auto refuse = [this](const char* why) {
        Engine::Debug::LogError("MediaPlayerComponent cannot open " + LoggedLocation(location) + ": " + why);
        CloseMedia();
        // Set after the clean-up, so that the Error event is raised by the next Update and not
        // from inside this call.
        refusedPending = true;
        return false;
    };
    if (location.empty())
        return refuse("no location");
    lib = SharedLibrary();
    if (!lib)
        return refuse("the video library does not start");
    media = IsUrl(location) ? Media::FromLocation(lib->instance(), location)
                            : Media::FromPath(lib->instance(), location);
    if (!media)
        return refuse("the video library refuses it");
    // Seeks land on key frames: the followers of a presentation seek often,
    // and a fast seek costs no decoding up to the exact time.
    media->AddOption(":input-fast-seek");
    player = MediaPlayer::Create(lib->instance());
    if (!player)
        return refuse("the video library makes no player");
    shared = std::make_unique<Shared>();
    // Without a current runtime, wake stays empty and notes simply wait for the next Update.
    if (auto* runtime = Engine::Runtime::Current())
        shared->wake = runtime->Runner();
    // The sink and the events are attached before Play, so that neither the first picture nor the
    // first state change is missed.
    sink = std::make_unique<VideoSink>();
    sink->Attach(*player);
    for (int type : {MediaPlayerPlaying, MediaPlayerPaused, MediaPlayerStopped, MediaPlayerEndReached,
                     MediaPlayerEncounteredError, MediaPlayerVout, MediaPlayerLengthChanged})
        player->AttachEvent(type, &MediaPlayerComponent::OnLibraryEvent, shared.get());
    player->SetMedia(*media);
    ApplyVolume();
    if (!player->Play())
        return refuse("the video library does not play it");
    // The library's own start-paused shows no picture: a media opened paused
    // plays up to its first picture and pauses there.
    pauseOnFirstFrame = !autoPlay;
    playing = autoPlay;
    paused = !autoPlay;
    return true;
}

void MediaPlayerComponent::CloseMedia() {
    // Raised on every call, even with nothing open, so any comparison with an earlier value
    // notices it.
    ++epoch;
    // The player goes first: its release detaches the callbacks and joins
    // the decoder, which write into the sink and the mailbox.
    player.reset();
    media.reset();
    sink.reset();
    shared.reset();
    hasMetaData = readyRaised = playing = paused = finished = failed = pauseOnFirstFrame = false;
    rate = 1.0f;
    videoWidth = videoHeight = 0;
    frameCount = 0;
    // Negative means that no seek is waiting; 0 is a real target.
    pendingSeekMs = -1;
    texture.reset();
}

// Runs on a library thread, so it touches the mailbox alone and never the component's own fields.
void MediaPlayerComponent::OnLibraryEvent(const Event& event, void* data) {
    auto* target = static_cast<Shared*>(data);
    Note note;
    switch (event.type) {
    case MediaPlayerPlaying:
        note = Note::Playing;
        break;
    case MediaPlayerPaused:
        note = Note::Paused;
        break;
    case MediaPlayerStopped:
        note = Note::Stopped;
        break;
    case MediaPlayerEndReached:
        note = Note::EndReached;
        break;
    case MediaPlayerEncounteredError:
        note = Note::Error;
        break;
    case MediaPlayerVout:
        note = Note::Vout;
        break;
    case MediaPlayerLengthChanged:
        note = Note::LengthChanged;
        break;
    default:
        return;
    }
    target->notes.Push(note);
    if (target->wake)
        target->wake->Wake();
}

void MediaPlayerComponent::Play() {
    if (!player || failed)
        return;
    // Without this, a play requested before the first picture would be undone when TakeFrame
    // pauses on that picture.
    pauseOnFirstFrame = false;
    if (finished) {
        Restart();
        return;
    }
    player->Play();
    playing = true;
    paused = false;
}

void MediaPlayerComponent::Pause() {
    if (!player || failed || finished)
        return;
    pauseOnFirstFrame = false;
    player->SetPause(true);
    playing = false;
    paused = true;
}

void MediaPlayerComponent::Stop() {
    if (!player)
        return;
    player->Stop();
    // The media and the last texture are kept, so a later Play can start it again. A failed state
    // also stays until the media is closed.
    playing = paused = finished = false;
}

void MediaPlayerComponent::Restart() {
    // An ended input ignores a play: the library starts the media again only
    // from the stopped state.
    player->Stop();
    finished = false;
    player->Play();
    playing = true;
    paused = false;
}

void MediaPlayerComponent::SetAudioVolume(float value) {
    volume = std::clamp(value, 0.0f, 1.0f);
    ApplyVolume();
}

void MediaPlayerComponent::ApplyVolume() {
    // The library counts in percent: 0.5 becomes 50, and a requested 1.7 was already clamped to 1
    // and becomes 100.
    if (player)
        player->SetVolume(static_cast<int>(std::lround(volume * 100.0f)));
}

double MediaPlayerComponent::GetCurrentTime() const {
    if (!player)
        return 0;
    const auto ms = player->TimeMs();
    // Zero and negative readings, such as the library's -1 for an unknown time, are reported as 0;
    // 1500 ms gives 1.5.
    return ms > 0 ? static_cast<double>(ms) / 1000.0 : 0.0;
}

double MediaPlayerComponent::GetDuration() const {
    if (!player)
        return 0;
    const auto ms = player->LengthMs();
    return ms > 0 ? static_cast<double>(ms) / 1000.0 : 0.0;
}

// Negative times go to the start and 2.5 becomes 2500 ms. A seek that cannot be applied yet waits
// in pendingSeekMs until Handle sees a Playing or Paused note; a newer one replaces it, so 2 s
// followed by 5 s leaves 5000.
void MediaPlayerComponent::SeekFast(double seconds) {
    if (!player || failed || !std::isfinite(seconds))
        return;
    const auto ms = static_cast<std::int64_t>(std::max(0.0, seconds) * 1000.0);
    if (finished) {
        pendingSeekMs = ms;
        // Read before Restart, which clears the flag.
        const bool wasPaused = paused;
        Restart();
        if (wasPaused)
            Pause();
        return;
    }
    if (!hasMetaData) {
        pendingSeekMs = ms;
        return;
    }
    player->SetTime(ms);
}

void MediaPlayerComponent::SetPlaybackRate(float value) {
    // Written as a negated comparison so that NaN is refused along with zero and negative rates.
    if (!player || !(value > 0.0f) || !std::isfinite(value))
        return;
    if (player->SetRate(value))
        rate = value;
}

void MediaPlayerComponent::Rewind(bool pause) {
    if (!player || failed)
        return;
    // An ended input has to be restarted rather than sought, and that also sets it playing;
    // otherwise the play state is left alone unless pause is set.
    if (finished)
        Restart();
    else
        player->SetTime(0);
    if (pause)
        Pause();
}

void MediaPlayerComponent::Raise(MediaPlayerEventType type, MediaPlayerErrorCode code) {
    Events.Invoke(this, type, code);
}

void MediaPlayerComponent::ReadVideoSize() {
    unsigned width = 0, height = 0;
    // The fields change only when both dimensions are known, so a failed query keeps the earlier
    // size.
    if (player && player->VideoSize(0, width, height) && width != 0 && height != 0) {
        videoWidth = static_cast<int>(width);
        videoHeight = static_cast<int>(height);
    }
}

void MediaPlayerComponent::Handle(Note note) {
    switch (note) {
    case Note::LengthChanged:
        // MetaDataReady is raised once per opened media, by whichever comes first: a length change
        // or a Playing or Paused note.
        if (!hasMetaData) {
            hasMetaData = true;
            Raise(MediaPlayerEventType::MetaDataReady);
        }
        break;
    case Note::Playing:
    case Note::Paused: {
        const std::uint64_t current = epoch;
        if (!hasMetaData) {
            hasMetaData = true;
            Raise(MediaPlayerEventType::MetaDataReady);
            // A handler that closed the media has reset player, which the lines below dereference.
            if (epoch != current)
                return;
        }
        if (pendingSeekMs >= 0) {
            player->SetTime(pendingSeekMs);
            pendingSeekMs = -1;
        }
        // While the first picture is awaited the library really plays, yet the component reports
        // paused and holds Started back.
        if (note == Note::Paused || pauseOnFirstFrame) {
            playing = false;
            paused = true;
            break;
        }
        playing = true;
        paused = false;
        // Applied again because libVLC can lose a volume set before its audio output exists.
        ApplyVolume();
        Raise(MediaPlayerEventType::Started);
        break;
    }
    case Note::Vout:
        ReadVideoSize();
        // If the size is still unknown here, TakeFrame raises ReadyToPlay with the first picture
        // instead.
        if (videoWidth != 0 && !readyRaised) {
            readyRaised = true;
            Raise(MediaPlayerEventType::ReadyToPlay);
        }
        break;
    case Note::EndReached:
        // A looping media never raises FinishedPlaying; the Playing note after the restart raises
        // Started again.
        if (loop) {
            Restart();
            break;
        }
        finished = true;
        playing = false;
        Raise(MediaPlayerEventType::FinishedPlaying);
        break;
    case Note::Error:
        // Repeated errors of one opened media are logged and raised once.
        if (failed)
            break;
        failed = true;
        playing = paused = false;
        Engine::Debug::LogError("MediaPlayerComponent cannot play " + LoggedLocation(location));
        Raise(MediaPlayerEventType::Error, MediaPlayerErrorCode::DecodeFailed);
        break;
    case Note::Stopped:
        // A stop of this device's own asking was applied when it was asked;
        // the library's stop after an error or a restart changes nothing more.
        break;
    }
}

void MediaPlayerComponent::TakeFrame() {
    if (!sink)
        return;
    auto newest = sink->TakeNewest();
    if (!newest)
        return;
    // With unchanged size and format the same texture object is refilled, so its holders see the
    // new picture. Any change makes a new object, which holders must fetch again.
    if (texture && texture->width() == newest->width && texture->height() == newest->height &&
        texture->format() == newest->format)
        texture->LoadPixelData(std::move(newest->pixels), newest->width, newest->height, newest->format,
                               Engine::RowOrder::TopDown);
    else
        texture = Engine::Texture2D::Create(newest->width, newest->height, newest->format,
                                            Engine::RowOrder::TopDown, std::move(newest->pixels));
    ++frameCount;
    // The rest is done once per opened media, as CloseMedia sets the count back to zero.
    if (frameCount != 1)
        return;
    if (pauseOnFirstFrame) {
        pauseOnFirstFrame = false;
        player->SetPause(true);
    }
    const std::uint64_t current = epoch;
    // Takes the picture's own size when no Vout note has supplied one, so that ReadyToPlay
    // handlers find a size set.
    if (videoWidth == 0) {
        videoWidth = newest->width;
        videoHeight = newest->height;
    }
    if (!readyRaised) {
        readyRaised = true;
        Raise(MediaPlayerEventType::ReadyToPlay);
        if (epoch != current)
            return;
    }
    Raise(MediaPlayerEventType::FirstFrameReady);
}

void MediaPlayerComponent::Update() {
    // Comes before the player check, because a refused open leaves no player.
    if (refusedPending) {
        refusedPending = false;
        Raise(MediaPlayerEventType::Error, MediaPlayerErrorCode::LoadFailed);
    }
    if (!player)
        return;
    // Read after the refusal event, whose handler may have opened another media; this update then
    // goes on with that one.
    const std::uint64_t current = epoch;
    // The notes are moved into a local list, so a handler that closes the media and frees the
    // mailbox does not disturb the loop. Notes left over then belong to the closed player and are
    // dropped.
    auto notes = shared->notes.TakeAll();
    for (Note note : notes) {
        Handle(note);
        if (epoch != current)
            return;
    }
    TakeFrame();
}

void MediaPlayerComponent::OnDestroy() {
    // The destructor closes once more, which is harmless because closing with nothing open only
    // resets fields.
    CloseMedia();
}

} // namespace Vlc
