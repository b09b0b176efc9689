#pragma once
// A signalling network: a link to a signalling server through which a call
// listens in a room ("server" side) and reaches the room's other members, one
// connection each.
//
// Threads: main thread only. Implementations receive on their own threads but
// report nothing until pumped: Update moves what has arrived into the event
// queue, Dequeue hands it out in arrival order. Owned through shared_ptr by
// whoever creates it and the call that uses it; Dispose ends it for both.
//
// Every operation is virtual: the application derives from the WebSocket
// implementation to watch and extend the traffic.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/call/ConnectionId.h"
#include "platform/call/NetworkEvent.h"

namespace Call {

class INetwork {
public:
    virtual ~INetwork() = default;

    // Listens in the room named by address; answered by ServerInitialized or ServerInitFailed.
    virtual void StartServer(const std::string& address) = 0;
    virtual void StopServer() = 0;
    // Connects to the listener of address; the id is valid at once, the answer is
    // NewConnection or ConnectionFailed with that id.
    virtual ConnectionId Connect(const std::string& address) = 0;
    virtual void Disconnect(ConnectionId id) = 0;
    // Sends length bytes from data + offset; false when the id or the range is not
    // usable or the link is down.
    virtual bool SendData(ConnectionId id, const std::uint8_t* data, std::size_t offset, std::size_t length,
                          bool reliable) = 0;
    virtual bool Dequeue(NetworkEvent& event) = 0;
    virtual bool Peek(NetworkEvent& event) = 0;
    virtual void Flush() = 0;
    virtual void Update() = 0;
    virtual void Dispose() = 0;
};

} // namespace Call
