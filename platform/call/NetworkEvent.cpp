/*
 * Names event types and builds the log text of a whole event from that name, the connection id and
 * the payload's size.
 */
#include "platform/call/NetworkEvent.h"

#include <fmt/format.h>

namespace Call {

const char* ToString(NetEventType type) {
    switch (type) {
    case NetEventType::Invalid:
        return "Invalid";
    case NetEventType::UnreliableMessageReceived:
        return "UnreliableMessageReceived";
    case NetEventType::ReliableMessageReceived:
        return "ReliableMessageReceived";
    case NetEventType::ServerInitialized:
        return "ServerInitialized";
    case NetEventType::ServerInitFailed:
        return "ServerInitFailed";
    case NetEventType::ServerClosed:
        return "ServerClosed";
    case NetEventType::NewConnection:
        return "NewConnection";
    case NetEventType::ConnectionFailed:
        return "ConnectionFailed";
    case NetEventType::Disconnected:
        return "Disconnected";
    }
    // Reached by a value outside the enumeration, such as one cast from a raw number, so callers
    // get a printable string and not null.
    return "Unknown";
}

std::string NetworkEvent::ToString() const {
    // The qualified name is needed: inside the member, a plain ToString finds the member itself.
    return fmt::format("NetworkEvent type: {} connection: {} data: {} bytes", Call::ToString(type),
                       connectionId.id, data.size());
}

} // namespace Call
