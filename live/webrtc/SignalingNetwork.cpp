/*
 * Puts application texts and the call's own signalling on one WebSocket link and sorts them apart
 * again on reading. SendCustomMessage marks a text with a leading blank and passes it to SendData;
 * Dequeue reads events until one concerns the call and raises CustomMessage for the texts it meets
 * on the way. When the base network reports that its server is up, Dequeue also sends the join
 * text built by JoinMessageText. SendData and RaiseCustomMessage mask a text for the log only.
 */
#include "live/webrtc/SignalingNetwork.h"

#include <fmt/format.h>

#include "app/core/LogDetail.h"
#include "app/interfaces/IAuthenticationService.h"
#include "app/interfaces/ISessionService.h"
#include "data/webrtc/ClientJoinSignalMessage.h"
#include "data/webrtc/guest/GuestJoinSignalMessageData.h"
#include "live/photon/PhotonManager.h"
#include "live/webrtc/SignalLogText.h"
#include "platform/call/Utf16.h"
#include "platform/engine/base/Debug.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::WebRTC {

namespace {

// Null when there is no registry or no such service, so callers check the result before use.
template <typename I> I* Lookup() {
    auto* registry = Framework::ServiceRegistry::Instance();
    return registry ? registry->TryGetService<I>() : nullptr;
}

// Compared with the raw text, not with parsed JSON: {"information":1} matches as well, while {
// "info":1} with a blank after the brace does not.
constexpr std::string_view kInfoPrefix = "{\"info";

// The signalling traffic is the log file's matter: the console shows it only
// when asked for detail, so a session's console is not buried under SDP
// bodies and candidates. Only the line is marked, not what the message
// triggers.
void LogSignal(const std::string& text) {
    Nuvok::VirtualTour::LogDetail::Scope detail;
    Engine::Debug::Log(text);
}
void LogSignalWarning(const std::string& text) {
    Nuvok::VirtualTour::LogDetail::Scope detail;
    Engine::Debug::LogWarning(text);
}

} // namespace

// Works without a room or services: each missing source just leaves its field unset here, and
// without a session service the device counts as no spectator.
std::string SignalingNetwork::JoinMessageText() {
    auto data = std::make_shared<Core::WebRTC::Guest::GuestJoinSignalMessageData>();
    if (auto* photon = Photon::PhotonManager::Instance()) {
        data->UserId = std::to_string(photon->LocalActorNumber());
        // The actor number is sent as decimal text even outside a room; the session user id needs
        // a room with a local player.
        if (photon->InRoom())
            if (auto local = photon->Client().LocalPlayer())
                data->SessionUserId = local->UserId();
    }
    if (auto* authentication = Lookup<IAuthenticationService>())
        data->Username = authentication->Username();
    auto* sessions = Lookup<Sessions::ISessionService>();
    data->IsSpectator = sessions && sessions->IsSpectator();
    Core::WebRTC::ClientJoinSignalMessage message;
    message.Data = std::move(data);
    return message.ToJson();
}

// The blank is what makes a receiving Dequeue keep the text from its call: "hi" travels as " hi"
// and is raised there as "hi".
bool SignalingNetwork::SendCustomMessage(Call::ConnectionId id, std::string_view text) {
    std::string framed;
    framed.reserve(text.size() + 1);
    framed += ' ';
    framed += text;
    const auto bytes = Call::Utf16LE::Encode(framed);
    return SendData(id, bytes.data(), 0, bytes.size(), true);
}

bool SignalingNetwork::SendData(Call::ConnectionId id, const std::uint8_t* data, std::size_t offset,
                                std::size_t length, bool reliable) {
    // Decoding and masking work on a copy for the log; the bytes are sent unchanged. A null
    // pointer skips only the log line.
    if (data)
        LogSignal("Sending via signaling: " +
                  MaskSignalText(Call::Utf16LE::DecodeLenient({data + offset, length})));
    return WebsocketNetwork::SendData(id, data, offset, length, reliable);
}

void SignalingNetwork::RaiseCustomMessage(Call::ConnectionId id, const std::string& text) {
    LogSignal("Custom message received: " + MaskSignalText(text));
    CustomMessage(id, text);
}

// True hands one event to the call. Application texts are used up inside the loop, so false means
// that the base queue is drained, not that nothing was received.
bool SignalingNetwork::Dequeue(Call::NetworkEvent& evt) {
    while (WebsocketNetwork::Dequeue(evt)) {
        LogSignal("Signaling Event received: " + evt.ToString());
        if (evt.type == Call::NetEventType::NewConnection)
            LogSignalWarning("New signaling connection established with id" + evt.connectionId.ToString());

        std::optional<std::string> text;
        // Events other than reliable messages keep this value and always reach the call.
        bool forCall = true;
        if (evt.type == Call::NetEventType::ReliableMessageReceived) {
            text = Call::Utf16LE::Decode(evt.data);
            // Bytes that do not decode leave text empty and forCall true; so below the branch text
            // always has a value.
            forCall = !text || !(text->starts_with(' ') || text->starts_with(kInfoPrefix));
        }
        if (forCall) {
            if (text)
                RaiseCustomMessage(evt.connectionId, *text);
            if (evt.type == Call::NetEventType::ServerInitialized)
                SendCustomMessage(evt.connectionId, JoinMessageText());
            return true;
        }
        // Only one blank is the mark: "  a" with two blanks is raised as " a".
        RaiseCustomMessage(evt.connectionId, text->starts_with(' ') ? text->substr(1) : *text);
        LogSignal(" evt.ConnectionId " + evt.connectionId.ToString());
        LogSignal("Received network event from Websockets: " + evt.ToString());
    }
    return false;
}

Call::ConnectionId SignalingNetwork::Connect(const std::string& address) {
    const auto id = WebsocketNetwork::Connect(address);
    LogSignalWarning("Trying new outgoing signaling connection to " + address + " with id " + id.ToString());
    return id;
}

// The base is deliberately not called, since application messages still need the link after the
// call lets go of it; Dispose is what shuts it down.
void SignalingNetwork::Disconnect(Call::ConnectionId id) {
    LogSignalWarning("ICall tried to disconnect signaling from " + id.ToString() + " but we keep it around.");
}

void SignalingNetwork::StartServer(const std::string& address) {
    LogSignalWarning("Listening on address " + address);
    WebsocketNetwork::StartServer(address);
}

void SignalingNetwork::Dispose() {
    // A repeated call ends here and logs nothing.
    if (IsDisposed())
        return;
    LogSignalWarning("Call is shutting down the signaling network");
    WebsocketNetwork::Dispose();
}

} // namespace Corvane::WebRTC
