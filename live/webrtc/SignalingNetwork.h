#pragma once
// The conference's signalling network: the WebSocket network of the call,
// extended so that application messages (JSON texts, sent as UTF-16LE behind
// one blank) share the link with the call's own signalling, and so that the
// device announces itself with a join message once it listens in the room.
//
// Received texts that start with one blank (removed) or with {"info (kept
// whole) are the application's and never reach the call; every other reliable
// text goes to both. Bytes that are not UTF-16LE text go to the call alone.
//
// Threads: main thread only: the call reads it (Dequeue) while the conference
// pumps the call, so CustomMessage is raised inside that pump. Owned through
// shared_ptr by the conference and its call.
#include <string>
#include <string_view>

#include "platform/call/WebsocketNetwork.h"
#include "platform/engine/base/Event.h"

namespace Corvane::WebRTC {

class SignalingNetwork : public Call::WebsocketNetwork {
public:
    using WebsocketNetwork::WebsocketNetwork;

    // One blank and the text, as UTF-16LE, reliably to that connection.
    bool SendCustomMessage(Call::ConnectionId id, std::string_view text);

    bool SendData(Call::ConnectionId id, const std::uint8_t* data, std::size_t offset, std::size_t length,
                  bool reliable) override;
    bool Dequeue(Call::NetworkEvent& evt) override;
    Call::ConnectionId Connect(const std::string& address) override;
    // The signalling connection stays open: only logged.
    void Disconnect(Call::ConnectionId id) override;
    void StartServer(const std::string& address) override;
    void Dispose() override;

    // (connection id, text) of every application message, and of every reliable text
    // that also goes to the call.
    Engine::Event<Call::ConnectionId, const std::string&> CustomMessage;

    // The join message this device sends once listening, as JSON text.
    static std::string JoinMessageText();

private:
    void RaiseCustomMessage(Call::ConnectionId id, const std::string& text);
};

} // namespace Corvane::WebRTC
