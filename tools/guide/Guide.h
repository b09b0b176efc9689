#pragma once
// corvane-guide's side of a session: listens in the session's conference room
// as the host, streams a generated 360-degree test picture and a tone, and
// sends each guest what the conference's server side would (the host
// announcement, the session information, active speakers, and a disconnect
// on request). It has no room actor number, and never asks for one. It owns
// the seat map: it learns each guest's actor number from its
// "GET_PHOTON_ID", seats it on the first free seat (unless told not to),
// answers its "SEAT_REQUEST"s, frees a leaver's seat and tells every guest
// the map whenever it changes. It logs each guest it accepts, the picture
// each sends, whether any is heard, each seat change and each guest's end,
// so whoever runs it sees who is in the tour.
//
// Threads: the thread that calls Update (the program's loop, or a test);
// owns its call and its signalling network.
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/webrtc/SeatMap.h"
#include "platform/call/ConnectionId.h"
#include "platform/call/GstMediaEngine.h"
#include "platform/call/ICall.h"
#include "platform/call/ICallFactory.h"
#include "platform/engine/base/Event.h"
#include "tools/guide/SeatAssignments.h"

namespace Guide {

struct GuideOptions {
    std::string signalingUrl;
    std::string room;
    // The value of "photonId" in the host announcement.
    std::string photonId = "guide";
    std::string sessionId;
    std::string userId = "guide";
    // Room user ids announced as active speakers; none sends no "ACTIVE_SPEAKERS".
    std::vector<std::string> activeSpeakers;
    int width = 1920;
    int height = 960;
    int frameRate = 30;
    // Tone frequency in hertz.
    double tone = 440;
    // What the picture's encoder aims at, kilobits a second; unset: the media engine's choice
    // for the picture's size and rate.
    std::optional<int> bitrateKbps;
    // Opens the data channels with every guest it offers to, as a conference that asks for
    // them does.
    bool dataChannels = false;
    // Pins ICE to these local addresses (tests: 127.0.0.1).
    std::vector<std::string> iceAddresses;
    // Seats each guest on the first free seat once its actor number is known.
    bool autoSeat = true;
    // The seats of the guests' session scene.
    int seatCount = Corvane::Core::WebRTC::SeatMap::SeatCount;
    // After the signalling server went, how long the guide waits before each
    // try to listen again.
    std::chrono::milliseconds relistenPause{1000};
    // One line for each guest accepted, what it sends, and its end; called on the thread
    // that calls Update. None logs nothing.
    std::function<void(const std::string&)> log;
};

// The texts the guide sends, as the guests read them.
std::string HostBroadcastText(const std::string& photonId);
std::string SessionInformationText(const std::string& sessionId, const std::string& userId);
std::string ActiveSpeakersText(const std::vector<std::string>& userIds);
std::string DisconnectText(const std::string& reason);

class GuideHost {
public:
    // Without a call factory the guide makes its calls over real media (a
    // test picture and a tone); with one (loopback media in tests) it uses it.
    explicit GuideHost(GuideOptions options, std::shared_ptr<Call::ICallFactory> callFactory = nullptr);
    ~GuideHost();
    GuideHost(const GuideHost&) = delete;
    GuideHost& operator=(const GuideHost&) = delete;

    void Start();
    // Pumps the call; greets every guest whose call came up. Once the guide
    // has listened, a lost signalling server is waited for: it listens again
    // when the server is back.
    void Update();
    // Sends "DISCONNECT" with the reason to every guest (or one).
    void SendDisconnect(const std::string& reason, Call::ConnectionId id = Call::ConnectionId::Invalid());
    std::vector<Call::ConnectionId> Guests() const { return guests; }
    // Who sits where.
    const SeatAssignments& Seats() const { return seatMap; }
    // The actor number a guest announced, if any.
    std::optional<std::int32_t> ActorOf(Call::ConnectionId id) const;
    bool IsListening() const { return listening; }
    // It never could listen (the server it was given does not answer).
    bool Failed() const { return failed; }

private:
    void Listen();
    void LoseSignalling();
    void SendText(Call::ConnectionId id, const std::string& text);
    void Log(const std::string& line) const;
    void Greet(Call::ConnectionId id);
    void Watch(const Call::CallEventArgs& frame);
    void End(Call::ConnectionId id);
    void ListenToGuests();
    void OnGuestMessage(Call::ConnectionId id, const std::string& text);
    void OnActorNumber(Call::ConnectionId id, std::int32_t actor);
    void OnSeatRequest(Call::ConnectionId id, const std::string& text);
    void BroadcastSeats();
    bool IsGuestActor(std::int32_t actor) const;
    class Network;

    // What the guide has seen of one guest.
    struct Guest {
        std::chrono::steady_clock::time_point since;
        int width = 0;
        int height = 0;
        std::size_t frames = 0;
    };

    GuideOptions options;
    std::shared_ptr<Call::ICallFactory> factory;
    std::shared_ptr<Call::GstMediaEngine> engine;
    std::shared_ptr<Network> network;
    std::unique_ptr<Call::ICall> call;
    // The call's events, raised while it is pumped, handled after.
    std::vector<Call::CallEventArgs> happened;
    Engine::Connection subscription;
    std::vector<Call::ConnectionId> guests;
    std::map<Call::ConnectionId, Guest> seen;
    // The guests' application messages (texts behind one blank), in arrival order.
    std::vector<std::pair<Call::ConnectionId, std::string>> messages;
    // Each guest's actor number, as its "GET_PHOTON_ID" announced it.
    std::map<Call::ConnectionId, std::int32_t> actors;
    SeatAssignments seatMap;
    // The guests' voices reach one mix, measured over a second at a time.
    std::chrono::steady_clock::time_point levelSince;
    double levelPeak = 0;
    bool hearing = false;
    bool listening = false;
    bool everListened = false;
    // The signalling server is gone and not back yet.
    bool lost = false;
    std::chrono::steady_clock::time_point retryAt;
    bool failed = false;
};

} // namespace Guide
