/*
 * Runs a call: network events create, feed and end peer connections, and what those connections
 * report becomes signals to send or events for the owner. Update drives it all in a fixed order:
 * queued events, network events, peer reports, then a flush. A peer counts as accepted from its
 * first Connected state; only then does it get texts, and only then does its end raise CallEnded.
 * Handlers may dispose of or delete the call while an event is raised, so Update checks for that
 * after each step that can raise one.
 */
#include "platform/call/ConferenceCall.h"

#include <mutex>
#include <utility>
#include <variant>

#include "platform/call/CallSignal.h"
#include "platform/call/NewestFrame.h"
#include "platform/call/SignalingFrame.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/tasks/MainThread.h"

namespace Call {

// There is no default case, so a compiler can warn when a new enumerator is not handled. The last
// return serves values outside the enumeration.
const char* ToString(CallEventType type) {
    switch (type) {
    case CallEventType::Invalid:
        return "Invalid";
    case CallEventType::WaitForIncomingCall:
        return "WaitForIncomingCall";
    case CallEventType::ListeningFailed:
        return "ListeningFailed";
    case CallEventType::ConnectionFailed:
        return "ConnectionFailed";
    case CallEventType::CallAccepted:
        return "CallAccepted";
    case CallEventType::CallEnded:
        return "CallEnded";
    case CallEventType::FrameUpdate:
        return "FrameUpdate";
    case CallEventType::Message:
        return "Message";
    case CallEventType::ConfigurationComplete:
        return "ConfigurationComplete";
    case CallEventType::ConfigurationFailed:
        return "ConfigurationFailed";
    }
    return "Unknown";
}

namespace {

// The call and its peers belong to the main thread; the engine's threads only
// report into the mailbox.
void CheckThread() {
    ENGINE_CHECK_MAIN_THREAD("Call::ConferenceCall");
}

CallEventArgs Args(CallEventType type, ConnectionId id = ConnectionId::Invalid(), std::string text = {}) {
    CallEventArgs args;
    args.Type = type;
    args.ConnectionId = id;
    args.Text = std::move(text);
    return args;
}

} // namespace

struct TextReport {
    std::string text;
    bool reliable = true;
};

// What a peer connection reported, tagged with the peer it came from.
struct ConferenceCall::Report {
    ConnectionId id;
    // Tells apart two peers that had the same id one after the other. If an id disconnects and
    // connects again, reports left from the first peer carry the older number and HandleReport
    // drops them.
    std::uint64_t serial = 0;
    std::variant<SessionDescription, IceCandidate, PeerState, TextReport, std::shared_ptr<const VideoFrame>>
        what;
};

// The observer of one peer connection: queues, never calls into the call.
class ConferenceCall::Sink final : public IPeerObserver {
public:
    Sink(std::shared_ptr<Engine::Mailbox<Report>> box, ConnectionId id, std::uint64_t serial,
         Engine::TaskRunnerPtr mainThread)
        : box(std::move(box)), id(id), serial(serial), frames([this, mainThread = std::move(mainThread)] {
              // One report and one wake-up per waiting frame: the main thread's loop starts
              // its next frame at once, whose Update hands the frame over.
              Push(std::shared_ptr<const VideoFrame>());
              if (mainThread)
                  mainThread->Wake();
          }) {}

    void OnLocalDescription(SessionDescription description) override { Push(std::move(description)); }
    void OnLocalCandidate(IceCandidate candidate) override { Push(std::move(candidate)); }
    void OnStateChanged(PeerState state) override { Push(state); }
    void OnText(std::string text, bool reliable) override { Push(TextReport{std::move(text), reliable}); }
    // The picture does not travel in the report. The report holds a null frame as a mere notice,
    // and HandleReport fetches the picture through TakeFrame.
    void OnFrame(std::shared_ptr<const VideoFrame> frame) override { frames.Put(std::move(frame)); }
    std::shared_ptr<const VideoFrame> TakeFrame() { return frames.Take(); }

private:
    template <typename T> void Push(T value) { box->Push(Report{id, serial, std::move(value)}); }
    std::shared_ptr<Engine::Mailbox<Report>> box;
    ConnectionId id;
    std::uint64_t serial;
    // Declared last on purpose of order: its callback uses box, id and serial through this, so
    // they must be built before it and destroyed after it.
    NewestFrame frames;
};

ConferenceCall::ConferenceCall(NetworkConfig config, std::shared_ptr<INetwork> network,
                               std::shared_ptr<IMediaEngine> engine)
    : config(std::move(config)), network(std::move(network)), engine(std::move(engine)),
      reports(std::make_shared<Engine::Mailbox<Report>>()), mainThread(Engine::MainThreadRunner()) {}

ConferenceCall::~ConferenceCall() {
    Dispose();
}

// Only stores the settings and queues the event, so a handler attached after this returns still
// gets it from the next Update. Peers that exist already keep the settings they were created with.
void ConferenceCall::Configure(const MediaConfig& config) {
    CheckThread();
    if (disposed)
        return;
    media = config;
    pending.push_back(Args(CallEventType::ConfigurationComplete));
}

void ConferenceCall::Listen(const std::string& address) {
    CheckThread();
    if (disposed)
        return;
    network->StartServer(address);
}

// Returns whether the call can still be used. The weak pointer is taken before the handlers run
// and tested before disposed, because a handler may have deleted this object; after false, the
// caller must not touch a member.
bool ConferenceCall::Raise(CallEventArgs args) {
    const auto self = weakFactory.GetWeakPtr();
    CallEvent.Invoke(args);
    return self && !disposed;
}

void ConferenceCall::Update() {
    CheckThread();
    if (disposed)
        return;
    const auto self = weakFactory.GetWeakPtr();
    auto gone = [&self, this] { return !self || disposed; };

    // The flag is set further down, after ConfigurationComplete was raised, so Prepare runs one
    // Update later: raised in the first, prepared in the second. If a peer exists by then, the
    // flag is cleared and Prepare is skipped.
    if (std::exchange(prepareDue, false) && peers.empty())
        engine->Prepare(media);

    // Moved out before the handlers run: a handler that calls Configure adds to pending for the
    // next Update, not to the list being walked.
    auto early = std::move(pending);
    pending.clear();
    for (auto& args : early) {
        // Read before the move in the next statement, which gives args away.
        const bool configured = args.Type == CallEventType::ConfigurationComplete;
        if (!Raise(std::move(args)))
            return;
        prepareDue = prepareDue || configured;
    }

    network->Update();
    if (gone())
        return;
    NetworkEvent event;
    while (network->Dequeue(event)) {
        // HandleNetworkEvent does not pass on what Raise returned, so the check after it is what
        // stops this loop when a handler disposed of the call. The same holds for HandleReport
        // below.
        HandleNetworkEvent(event);
        if (gone())
            return;
    }
    // This copy keeps the mailbox alive even if a handler deletes the call during the loop.
    auto box = reports;
    for (auto& report : box->TakeAll()) {
        HandleReport(report);
        if (gone())
            return;
    }
    // Comes last so that it also covers the signals HandleReport has just sent.
    network->Flush();
}

// No case touches a member after Raise or EndPeer, because the call may be gone by then.
void ConferenceCall::HandleNetworkEvent(NetworkEvent& event) {
    switch (event.type) {
    case NetEventType::ServerInitialized:
        listening = true;
        serverConnection = event.connectionId;
        Raise(Args(CallEventType::WaitForIncomingCall, event.connectionId));
        break;
    case NetEventType::ServerInitFailed:
        listening = false;
        Raise(Args(CallEventType::ListeningFailed, event.connectionId,
                   "The signaling server refused to listen."));
        break;
    case NetEventType::ServerClosed:
        // Ignored unless the server was listening, so a close that follows a failed start does not
        // report ListeningFailed a second time.
        if (!listening)
            break;
        listening = false;
        serverConnection = ConnectionId::Invalid();
        Raise(Args(CallEventType::ListeningFailed, ConnectionId::Invalid(),
                   "The signaling server closed the room."));
        break;
    case NetEventType::NewConnection:
        // The call's own server connection is not a peer. A first data byte of 1 makes this side
        // send the offer; with empty data or another value it waits for the remote one.
        if (event.connectionId.IsValid() && event.connectionId != serverConnection)
            CreatePeer(event.connectionId, !event.data.empty() && event.data[0] == 1);
        break;
    case NetEventType::ConnectionFailed:
        Raise(Args(CallEventType::ConnectionFailed, event.connectionId, "The signaling connection failed."));
        break;
    case NetEventType::Disconnected:
        EndPeer(event.connectionId);
        break;
    case NetEventType::ReliableMessageReceived: {
        auto peer = peers.find(event.connectionId);
        if (peer == peers.end())
            break;
        // Anything but a call signal is the application's, which reads the network itself;
        // a signal that cannot be read is told, never its text (it may carry credentials).
        std::string problem;
        auto signal = CallSignal::Decode(event.data, &problem);
        if (!signal) {
            if (!problem.empty())
                Engine::Debug::LogWarning("[Call] A signal from " + event.connectionId.ToString() +
                                          " was dropped: " + problem + ".");
            break;
        }
        if (auto* description = std::get_if<SessionDescription>(&*signal))
            peer->second.connection->SetRemoteDescription(*description);
        else
            peer->second.connection->AddRemoteCandidate(std::get<IceCandidate>(*signal));
        break;
    }
    default:
        break;
    }
}

void ConferenceCall::CreatePeer(ConnectionId id, bool offers) {
    if (peers.count(id) != 0)
        return;
    // Given to both the sink and the peer, so that the peer's reports can be matched to it later.
    const std::uint64_t serial = nextSerial++;
    auto sink = std::make_shared<Sink>(reports, id, serial, mainThread);
    auto connection = engine->CreatePeerConnection({media, config.IceServers}, sink);
    // No event is raised for this. As no peer is stored, later messages from this id are ignored.
    if (!connection) {
        Engine::Debug::LogError("The media engine could not create a peer connection for " + id.ToString() +
                                ".");
        return;
    }
    auto& peer = peers[id];
    peer.connection = std::move(connection);
    peer.sink = std::move(sink);
    peer.serial = serial;
    peer.offers = offers;
    // A volume set before the peer existed was kept by SetVolume and takes effect here.
    if (auto volume = volumes.find(id); volume != volumes.end())
        peer.connection->SetVolume(volume->second);
    if (offers)
        peer.connection->CreateOffer();
}

// Safe for unknown ids, which do nothing. The peer is erased before Close and Raise, so a
// CallEnded handler no longer finds it in AcceptedConnections. Its volume is forgotten too, so a
// new peer with this id starts without it.
void ConferenceCall::EndPeer(ConnectionId id) {
    auto it = peers.find(id);
    if (it == peers.end())
        return;
    const bool accepted = it->second.accepted;
    // Moved out, as is the accepted flag copied above, because the erase destroys the peer while
    // both are still needed.
    auto connection = std::move(it->second.connection);
    peers.erase(it);
    volumes.erase(id);
    connection->Close();
    if (accepted)
        Raise(Args(CallEventType::CallEnded, id));
}

void ConferenceCall::SendSignal(ConnectionId id, const std::vector<std::uint8_t>& bytes) {
    network->SendData(id, bytes.data(), 0, bytes.size(), true);
}

void ConferenceCall::HandleReport(Report& report) {
    auto it = peers.find(report.id);
    if (it == peers.end() || it->second.serial != report.serial)
        return; // a peer that has ended since
    // Raise and EndPeer can invalidate this reference, so each branch makes them its last use of
    // the peer.
    Peer& peer = it->second;
    if (auto* description = std::get_if<SessionDescription>(&report.what)) {
        SendSignal(report.id, CallSignal::Encode(*description));
    } else if (auto* candidate = std::get_if<IceCandidate>(&report.what)) {
        SendSignal(report.id, CallSignal::Encode(*candidate));
    } else if (auto* state = std::get_if<PeerState>(&report.what)) {
        switch (*state) {
        case PeerState::Connected:
            // Connected can be reported again, for instance after an ICE restart; the flag keeps
            // CallAccepted to one per peer.
            if (!peer.accepted) {
                peer.accepted = true;
                Raise(Args(CallEventType::CallAccepted, report.id));
            }
            break;
        case PeerState::Failed:
            // Only the offering side tries again. With a limit of 2, the first two failures each
            // make a new offer and the third ends the peer; the count is not reset when the
            // connection recovers. The answering side ends the peer at its first failure.
            if (peer.offers && peer.restarts < config.MaxIceRestartCount) {
                ++peer.restarts;
                peer.connection->CreateOffer();
            } else {
                EndPeer(report.id);
            }
            break;
        case PeerState::Closed:
            EndPeer(report.id);
            break;
        default:
            break;
        }
    } else if (auto* text = std::get_if<TextReport>(&report.what)) {
        auto args = Args(CallEventType::Message, report.id, std::move(text->text));
        args.Reliable = text->reliable;
        Raise(std::move(args));
    } else {
        // Nothing waits if the frame was already taken, and then no event is raised.
        auto frame = peer.sink->TakeFrame();
        if (!frame)
            return;
        auto args = Args(CallEventType::FrameUpdate, report.id);
        args.Frame = std::move(frame);
        Raise(std::move(args));
    }
}

// An invalid id means all accepted peers. The result is true when at least one of them took the
// text.
bool ConferenceCall::Send(std::string_view text, bool reliable, ConnectionId id) {
    CheckThread();
    if (disposed)
        return false;
    bool sent = false;
    for (auto& [peerId, peer] : peers)
        if (peer.accepted && (!id.IsValid() || peerId == id))
            sent = peer.connection->SendText(text, reliable) || sent;
    return sent;
}

void ConferenceCall::SetVolume(double volume, ConnectionId id) {
    CheckThread();
    if (disposed)
        return;
    // Clamped to 0 to 1: -0.5 becomes 0 and 3 becomes 1. The value is stored even when no such
    // peer exists, for CreatePeer to apply.
    volume = volume < 0 ? 0 : (volume > 1 ? 1 : volume);
    volumes[id] = volume;
    if (auto it = peers.find(id); it != peers.end())
        it->second.connection->SetVolume(volume);
}

void ConferenceCall::SetMute(bool value) {
    CheckThread();
    if (disposed)
        return;
    muted = value;
    // Set on the engine and not peer by peer, so one call is enough however many peers there are.
    engine->SetSendMute(value);
}

std::vector<ConnectionId> ConferenceCall::AcceptedConnections() const {
    CheckThread();
    std::vector<ConnectionId> out;
    for (auto& [id, peer] : peers)
        if (peer.accepted)
            out.push_back(id);
    return out;
}

// Runs once; the flag is set first, so a nested or repeated call returns at once. The mailbox is
// closed before the connections, and peers end here without a CallEnded event.
void ConferenceCall::Dispose() {
    CheckThread();
    if (disposed)
        return;
    disposed = true;
    reports->Close();
    for (auto& [id, peer] : peers)
        peer.connection->Close();
    peers.clear();
    pending.clear();
    if (network)
        network->Dispose();
}

} // namespace Call
