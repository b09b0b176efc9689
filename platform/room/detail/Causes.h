#pragma once
// How a transport's end and a server's Bye read as a client's DisconnectCause,
// shared by the room and chat clients. Private to platform/room.
#include <cstdint>

#include "platform/room/Protocol.h"
#include "platform/room/RoomClient.h"
#include "platform/room/detail/Transport.h"

namespace Room::detail {

inline DisconnectCause CauseOf(TransportEnd end) {
    switch (end) {
    case TransportEnd::ClosedByClient:
        return DisconnectCause::DisconnectByClient;
    case TransportEnd::ClosedByServer:
        return DisconnectCause::DisconnectByServer;
    case TransportEnd::ConnectFailed:
        return DisconnectCause::ConnectFailed;
    case TransportEnd::TlsFailed:
        return DisconnectCause::TlsFailed;
    case TransportEnd::Timeout:
        return DisconnectCause::Timeout;
    case TransportEnd::Lost:
        return DisconnectCause::ConnectionLost;
    case TransportEnd::TooLarge:
        return DisconnectCause::ProtocolError;
    }
    return DisconnectCause::ConnectionLost;
}

inline DisconnectCause CauseOfBye(std::int32_t code) {
    switch (static_cast<Wire::ByeCode>(code)) {
    case Wire::ByeCode::InvalidAppId:
        return DisconnectCause::InvalidAppId;
    case Wire::ByeCode::ProtocolError:
        return DisconnectCause::ProtocolError;
    default:
        return DisconnectCause::DisconnectByServer;
    }
}

} // namespace Room::detail
