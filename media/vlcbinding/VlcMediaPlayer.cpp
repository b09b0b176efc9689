/*
 * Opens a URL on a texture media player created on demand and copies its decoded pictures into an
 * engine texture. Play with a URL prepares the library, the player and its event forwarding,
 * clears the old texture, starts the media and then the UpdateTexture routine, which dereferences
 * the player without a check. The player must therefore exist before the routine starts, and the
 * routine must end before the player goes, an order Stop keeps. The other controls do nothing
 * without a player, and the getters then return zero.
 */
#include "media/vlcbinding/VlcMediaPlayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "media/VlcPlayer.h"
#include "media/core/NuvokConfig.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/tasks/FrameWaits.h"
#include "platform/engine/tasks/Routine.h"

namespace Nuvok::Video::Vlc {

namespace {
// An empty text counts as blank, since all_of is true for an empty range. The unsigned char
// parameter keeps bytes above 127 from reaching isspace as negative values, which is undefined.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}
} // namespace

const std::vector<std::string> VlcMediaPlayer::DefaultVlcArgs = {"--verbose=2", "--codec=mediacodec_ndk,all",
                                                                 "--no-lua", "--adaptive-logic=predictive",
                                                                 "--network-caching=500"};

std::mutex& VlcMediaPlayer::LibVLCFactory::Lock() {
    // Allocated once and never freed, like the shared instance it guards, so a late caller at
    // process exit still finds a valid mutex.
    static auto* mutex = new std::mutex();
    return *mutex;
}

std::shared_ptr<::Vlc::LibVLC>& VlcMediaPlayer::LibVLCFactory::Shared() {
    // Never destroyed: the instance is kept for the process, and no exit-time
    // release races a library thread that still logs.
    static auto* shared = new std::shared_ptr<::Vlc::LibVLC>();
    return *shared;
}

std::shared_ptr<::Vlc::LibVLC> VlcMediaPlayer::LibVLCFactory::Get() {
    std::lock_guard lock(Lock());
    auto& shared = Shared();
    if (!shared) {
        // A configured list replaces the defaults as a whole; the two are not merged.
        const auto& configured = VirtualTour::NuvokConfig::get().vlcArgs;
        shared = ::Vlc::LibVLC::Create(configured ? *configured : DefaultVlcArgs);
    }
    return shared;
}

void VlcMediaPlayer::LibVLCFactory::Reset() {
    // Declared outside the locked block, so if this was the last reference the library is released
    // after the mutex is unlocked and other Get callers do not wait for it. Components that
    // already hold the instance keep it alive.
    std::shared_ptr<::Vlc::LibVLC> dropped;
    {
        std::lock_guard lock(Lock());
        dropped = std::move(Shared());
    }
}

VlcMediaPlayer::~VlcMediaPlayer() {
    // The player's handlers raise this component's events: it goes first.
    mediaPlayer.reset();
    playerConnections.clear();
}

std::shared_ptr<::Vlc::LibVLC> VlcMediaPlayer::LibVLC() {
    if (!libVLC)
        libVLC = LibVLCFactory::Get();
    return libVLC;
}

void VlcMediaPlayer::Play(const std::string& url, const std::optional<std::vector<std::string>>& options) {
    // A signed link's query is a credential: it stays out of the log.
    Engine::Debug::Log("VlcPlayer.Play " + VirtualTour::VlcPlayer::LoggedUrl(url));
    if (IsBlank(url)) {
        Engine::Debug::LogError("VlcPlayer.Play ERROR - empty url");
        return;
    }
    auto lib = LibVLC();
    if (!lib) {
        Engine::Debug::LogError("VlcPlayer.Play ERROR - cannot create libVLC");
        return;
    }
    // A later Play reuses the player, so the four subscriptions below are made once per player and
    // each event is forwarded once.
    if (!mediaPlayer) {
        mediaPlayer = ::Vlc::TextureMediaPlayer::Create(lib);
        if (!mediaPlayer) {
            Engine::Debug::LogError("VlcPlayer.Play ERROR - cannot create the media player");
            return;
        }
        // Raised again on the library's thread, as they come.
        playerConnections.push_back(mediaPlayer->TimeChanged.Subscribe(
            [this](::Vlc::TextureMediaPlayer* sender, const ::Vlc::TimeChangedArgs& e) {
                TimeChanged.Invoke(sender, e);
            }));
        playerConnections.push_back(mediaPlayer->EncounteredError.Subscribe(
            [this](::Vlc::TextureMediaPlayer* sender, const ::Vlc::EmptyArgs& e) {
                EncounteredError.Invoke(sender, e);
            }));
        playerConnections.push_back(mediaPlayer->EndReached.Subscribe(
            [this](::Vlc::TextureMediaPlayer* sender, const ::Vlc::EmptyArgs& e) {
                EndReached.Invoke(sender, e);
            }));
        playerConnections.push_back(
            mediaPlayer->Stopped.Subscribe([this](::Vlc::TextureMediaPlayer* sender,
                                                  const ::Vlc::EmptyArgs& e) { Stopped.Invoke(sender, e); }));
    }
    // Clearing first gives listeners a null texture before the new media's first picture, and
    // makes the routine build a fresh texture, which may have another size.
    ResetTexture();
    {
        // Released at the end of this block: the player holds its own reference.
        auto media = ::Vlc::Media::FromLocation(lib->instance(), url);
        bool started = false;
        // A null media leaves started false and ends in the same warning as a refused start.
        if (media) {
            if (options)
                for (const auto& option : *options)
                    media->AddOption(option);
            started = mediaPlayer->Play(*media);
        }
        if (!started)
            Engine::Debug::LogWarning("VlcPlayer.Play ERROR - playback failed");
    }
    // One texture routine at a time, whatever number of Play calls.
    StopAllRoutines();
    // Runs even after a failed start; it then finds no new picture and waits from frame to frame.
    StartRoutine(UpdateTexture());
}

void VlcMediaPlayer::Play() {
    if (mediaPlayer)
        mediaPlayer->Play();
}

void VlcMediaPlayer::Pause() {
    if (mediaPlayer)
        mediaPlayer->Pause();
}

void VlcMediaPlayer::Stop() {
    if (!mediaPlayer)
        return;
    // The routine has to end first, because it uses the player on each pass and the player is
    // released below.
    StopAllRoutines();
    ResetTexture();
    // The subscriptions are still connected here, so a Stopped event raised by this call reaches
    // the component's listeners; they are dropped only after the player is gone.
    mediaPlayer->Stop();
    mediaPlayer.reset();
    playerConnections.clear();
}

VlcMediaPlayer::TimeSpan VlcMediaPlayer::Length() const {
    return TimeSpan(mediaPlayer ? mediaPlayer->Length() : 0);
}

VlcMediaPlayer::TimeSpan VlcMediaPlayer::PlaybackTime() const {
    return TimeSpan(mediaPlayer ? mediaPlayer->Time() : 0);
}

float VlcMediaPlayer::PlaybackPosition() const {
    return mediaPlayer ? mediaPlayer->Position() : 0.0f;
}

void VlcMediaPlayer::SetPlaybackPosition(float value) {
    if (mediaPlayer)
        mediaPlayer->SetPosition(value);
}

float VlcMediaPlayer::Volume() const {
    return mediaPlayer ? static_cast<float>(mediaPlayer->Volume()) / 100.0f : 0.0f;
}

void VlcMediaPlayer::SetVolume(float value) {
    // The library takes whole percents, so the value is rounded: 0.456 becomes 46, where a plain
    // cast would give 45. The range is not clamped here.
    if (mediaPlayer)
        mediaPlayer->SetVolume(static_cast<int>(std::lround(value * 100.0f)));
}

void VlcMediaPlayer::ResetTexture() {
    width = height = 0;
    // Drops only this component's reference; a listener that kept the pointer from TextureChanged
    // still holds a valid texture.
    tex.reset();
    TextureChanged.Invoke(this, nullptr);
}

Engine::Routine VlcMediaPlayer::UpdateTexture() {
    for (;;) {
        // Each pass handles at most one picture. The first one creates the texture and raises
        // TextureChanged; later ones replace the pixels in the same texture, without another
        // event.
        auto frame = mediaPlayer->CurrentFrame();
        // The picture size is asked of the library only for a new picture
        // that has no texture yet, not on every frame while none comes.
        if (frame.updated && tex) {
            tex->LoadPixelData(std::move(frame.texture), frame.width, frame.height, frame.format,
                               Engine::RowOrder::TopDown);
        } else if (frame.updated) {
            const auto [w, h] = mediaPlayer->Size(0);
            // While the library reports no size yet, the picture is skipped and a later one tries
            // again.
            if (w != 0 && h != 0) {
                Engine::Debug::Log(fmt::format("VLC texture size {0}x{1}", w, h));
                // These hold the size the library reports, while the texture below takes the
                // frame's own size, so the two may differ.
                width = static_cast<int>(w);
                height = static_cast<int>(h);
                // The texture is made on the picture itself, at the size the
                // decoder wrote it.
                tex = Engine::Texture2D::Create(frame.width, frame.height, frame.format,
                                                Engine::RowOrder::TopDown, std::move(frame.texture));
                tex->filterMode = Engine::FilterMode::Point;
                tex->Apply();
                TextureChanged.Invoke(this, tex);
            }
        }
        co_await Engine::WaitForEndOfFrame();
    }
}

void VlcMediaPlayer::OnEnable() {
    if (auto lib = LibVLC())
        lib->SetLogHandler([](int, const char* format) { Engine::Debug::Log(format); });
}

void VlcMediaPlayer::OnDisable() {
    // Stop comes before the library reference is released, since the player was created on that
    // library. Enabling again fetches the instance anew, but playback resumes only with a new Play
    // of a URL.
    Stop();
    if (libVLC)
        libVLC->RemoveLogHandler();
    libVLC.reset();
}

} // namespace Nuvok::Video::Vlc
