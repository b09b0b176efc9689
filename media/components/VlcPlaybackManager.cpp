/*
 * Starts a stream only after its address has been checked, then watches it for a stall. play posts
 * the check to the pool, CheckAndHandBack awaits CheckConnection there and posts the answer
 * through the Dispatcher, and OnConnectionChecked starts the player on the main thread. playCount
 * ties an answer to its play, and checking holds Update's watchdog back until the answer is in.
 */
#include "media/components/VlcPlaybackManager.h"

#include <chrono>

#include "app/core/LogTags.h"
#include "media/core/Dispatcher.h"
#include "media/gallery/NuvokGallery.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/base/Utf8.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/tasks/Executor.h"
#include "platform/net/HttpClient.h"

namespace Nuvok::VirtualTour {
namespace {

constexpr std::chrono::milliseconds kProbeTimeout{5000};

void LogPlayer(const std::string& message) {
    Engine::Debug::Log(LogTags::TAG_VIDEO_PLAYER + " " + message);
}

} // namespace

Engine::Event<>& VlcPlaybackManager::playPositionChanged() {
    // Allocated once and never deleted, so a subscriber that goes away during static teardown
    // still finds the event.
    static auto* event = new Engine::Event<>();
    return *event;
}

void VlcPlaybackManager::Start() {
    instance = this;
}

void VlcPlaybackManager::OnDestroy() {
    // A manager destroyed after another one has started must not clear the newer one's entry.
    if (instance == this)
        instance = nullptr;
}

void VlcPlaybackManager::OnEnable() {
    auto* player = vlcPlayer.Get();
    if (!player)
        return;
    // The event is static, so the lambda needs no manager, and listeners hear the time changes of
    // whichever manager is enabled.
    connections.push_back(
        player->onPlaybackTimeChanged.Subscribe([](VlcPlayer::TimeSpan) { playPositionChanged().Invoke(); }));
    auto playbackError = [] { Engine::Debug::LogError(LogTags::TAG_VIDEO_PLAYER + " Video playback error"); };
    connections.push_back(player->onVlcError.Subscribe(playbackError));
    connections.push_back(player->onMediaPlayerError.Subscribe(playbackError));
    connections.push_back(player->onEndReached.Subscribe([] { Engine::Debug::Log("End reached"); }));
    connections.push_back(player->onStopped.Subscribe([](bool) { Engine::Debug::Log("Stopped"); }));
    connections.push_back(
        player->onBufferingPerc.Subscribe([this](float value) { bufferingPercentage = value; }));
}

void VlcPlaybackManager::OnDisable() {
    connections.clear();
}

void VlcPlaybackManager::play(int, const std::string& url, bool) {
    currentState = State::PLAYING;
    bufferingStart = Engine::Time::time();
    // The last play's progress says nothing about this one.
    bufferingPercentage = 0.0f;
    // With two quick plays the first carries 1 and the second 2; when the first answer arrives, 1
    // no longer equals playCount and it is dropped.
    const auto thisPlay = ++playCount;
    checking = true;
    LogPlayer("vlc play: " + Engine::EscapeForLog(VlcPlayer::LoggedUrl(url)));
    auto* client = httpClient ? httpClient : &Net::HttpClient::Default();
    auto weak = weakFactory.GetWeakPtr();
    // Runs on a pool thread, so it takes copies and the weak handle, not this: the manager may be
    // destroyed before the check ends.
    auto check = [weak, url, thisPlay, client] {
        Engine::FireAndForget(CheckAndHandBack(weak, url, thisPlay, client));
    };
    if (!Engine::PoolExecutor().Post(std::move(check))) {
        // A refused post brings no answer, so the flag is cleared here; left set, it would keep
        // Update from ever timing this play.
        checking = false;
        Engine::Debug::LogWarning("Video URL not available");
    }
}

Engine::Task<void> VlcPlaybackManager::CheckAndHandBack(Engine::WeakPtr<VlcPlaybackManager> manager,
                                                        std::string url, std::uint64_t play,
                                                        Net::HttpClient* client) {
    auto probe = CheckConnection(url, *client);
    const bool available = co_await probe;
    Dispatcher::Post([manager, url, play, available] {
        // The handle is resolved only here, on the main thread; if the manager is gone, the answer
        // is dropped.
        if (auto* self = manager.Get())
            self->OnConnectionChecked(url, play, available);
    });
}

void VlcPlaybackManager::OnConnectionChecked(const std::string& url, std::uint64_t play, bool available) {
    ++answers;
    // A stale answer leaves checking alone, because the flag may by now belong to a newer play
    // whose check is still on its way.
    if (play != playCount || currentState != State::PLAYING)
        return;
    checking = false;
    bufferingStart = Engine::Time::time();
    if (!available) {
        Engine::Debug::LogWarning("Video URL not available");
        return;
    }
    if (auto* player = vlcPlayer.Get())
        player->Play(url, NuvokGallery::get()->GetVlcOptions(url));
}

void VlcPlaybackManager::pause() {
    if (auto* player = vlcPlayer.Get())
        player->Pause();
    currentState = State::STOPPED;
    // Makes an answer still on its way stale even if play is called again before it arrives, when
    // the state alone would let it through.
    ++playCount;
    checking = false;
}

void VlcPlaybackManager::stop() {
    if (auto* player = vlcPlayer.Get())
        player->Stop(true);
    currentState = State::STOPPED;
    ++playCount;
    checking = false;
}

void VlcPlaybackManager::Update() {
    // One buffering report above 0 silences the watchdog until the player reports 0 again or a new
    // play resets the value.
    if (currentState != State::PLAYING || checking || bufferingPercentage > 0.0f)
        return;
    const double now = Engine::Time::time();
    bufferingFor = now - bufferingStart;
    // With the default of 3 s and a start at 10.0, an update at 13.1 reloads and restarts the
    // timer there, so the next reload comes after 16.1.
    if (bufferingFor > maxBufferingDuration) {
        LogPlayer(" reload");
        if (auto* player = vlcPlayer.Get())
            player->Reload();
        bufferingStart = now;
    }
}

// The address is taken by value because the coroutine can outlive the caller's string; scheme
// below is a view into this copy.
Engine::Task<bool> VlcPlaybackManager::CheckConnection(std::string url, Net::HttpClient& client) {
    if (url.empty())
        co_return false;
    const auto colon = url.find(':');
    const std::string_view scheme =
        colon == std::string::npos ? std::string_view() : std::string_view(url).substr(0, colon);
    if (!Engine::Utf8::EqualsIgnoreCase(scheme, "http"))
        co_return true;
    Net::HttpRequest request;
    request.url = url;
    request.timeout = kProbeTimeout;
    request.connectTimeout = kProbeTimeout;
    // The status is all the check needs: a live stream's body never ends.
    request.headersOnly = true;
    // A stream that moved answers from its new address; the client follows
    // http and https only, and only so far (its redirect limit).
    request.followRedirects = true;
    auto sending = client.SendAsync(std::move(request));
    Net::HttpResponse response;
    try {
        response = co_await sending;
    } catch (const std::exception&) {
        // A request that throws counts as unavailable, so CheckAndHandBack still posts an answer
        // and checking gets cleared.
        co_return false;
    }
    co_return response.error == Net::HttpError::None&& response.status >= 200 && response.status <= 298;
}

} // namespace Nuvok::VirtualTour
