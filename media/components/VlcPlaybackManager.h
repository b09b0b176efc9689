#pragma once
// Plays gallery entries on one VlcPlayer and reloads a stream that stalls:
// while playing, a stream that shows no buffering progress for
// maxBufferingDuration seconds (engine time) is reloaded, and again every
// maxBufferingDuration seconds after that.
//
// Before a play the address is checked: an http address must answer with a
// success status within 5 s, after the redirects it gives (to http or https,
// as many as the HTTP client allows). The check runs off the main thread and its
// answer comes back through the Dispatcher; an answer that arrives after a
// stop, a pause or a newer play is dropped. The stall timer starts when the
// answer starts the play, so the time the check took is not taken for a stall.
//
// Threads: main thread, except the check, which holds only a weak handle.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "media/VlcPlayer.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/engine/tasks/Task.h"
#include "platform/engine/tasks/WeakPtr.h"

namespace Net {
class HttpClient;
}

namespace Nuvok::VirtualTour {

class VlcPlaybackManager : public Engine::Component {
public:
    enum class State { NONE = 0, STOPPED = 1, PLAYING = 2 };

    std::string_view TypeName() const override { return "VlcPlaybackManager"; }

    Engine::Ref<VlcPlayer> vlcPlayer;
    float maxBufferingDuration = 3.0f;
    // The client of the connection check; null takes the shared one.
    Net::HttpClient* httpClient = nullptr;

    float BufferingPerc() const { return bufferingPercentage; }
    State state() const { return currentState; }
    double startBufferingTime() const { return bufferingStart; }
    double currBufferingTime() const { return bufferingFor; }
    // Answers of connection checks that came back, stale ones included.
    std::size_t CheckAnswers() const { return answers; }
    // The connection check of the last play has not answered yet.
    bool isCheckingConnection() const { return checking; }

    // The manager started last.
    static VlcPlaybackManager* Instance() { return instance; }
    // Raised whenever the player's playback time moves.
    static Engine::Event<>& playPositionChanged();

    // The projection format and the loop flag are not used.
    void play(int videoProjectionFormat, const std::string& url, bool loop);
    void pause();
    void stop();

    // Whether url may be played: false for an empty url; true without a probe
    // for any scheme but http; for http a success status (200 to 298) within
    // 5 s, judged at the end of its redirects to http or https (too many, or
    // one to another scheme, is a failure). The task completes on the context
    // that awaited it.
    static Engine::Task<bool> CheckConnection(std::string url, Net::HttpClient& client);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnConnectionChecked(const std::string& url, std::uint64_t play, bool available);
    static Engine::Task<void> CheckAndHandBack(Engine::WeakPtr<VlcPlaybackManager> manager, std::string url,
                                               std::uint64_t play, Net::HttpClient* client);

    static inline VlcPlaybackManager* instance = nullptr;

    float bufferingPercentage = 0.0f;
    double bufferingStart = 0.0;
    double bufferingFor = 0.0;
    State currentState = State::NONE;
    // Moves on every play, pause and stop; a check's answer for an older one is stale.
    std::uint64_t playCount = 0;
    // A check is on its way; the watchdog waits for its answer.
    bool checking = false;
    std::size_t answers = 0;
    std::vector<Engine::Connection> connections;

    Engine::WeakPtrFactory<VlcPlaybackManager> weakFactory{this};
};

} // namespace Nuvok::VirtualTour
