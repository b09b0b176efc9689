#pragma once
// What a signalling network reports: one event per arrival, read by the call
// through INetwork::Dequeue. A plain value; any thread.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/call/ConnectionId.h"

namespace Call {

enum class NetEventType : std::uint8_t {
    Invalid = 0,
    UnreliableMessageReceived = 1,
    ReliableMessageReceived = 2,
    // Listening started; the event's connection is the one to the signalling server itself.
    ServerInitialized = 3,
    ServerInitFailed = 4,
    ServerClosed = 5,
    NewConnection = 6,
    ConnectionFailed = 7,
    Disconnected = 8,
};

const char* ToString(NetEventType type);

struct NetworkEvent {
    NetEventType type = NetEventType::Invalid;
    ConnectionId connectionId;
    // Message bytes; for NewConnection the one role byte (1: this side makes the offer);
    // for ServerInitialized the address listened on.
    std::vector<std::uint8_t> data;

    // "NetworkEvent type: ReliableMessageReceived connection: 3 data: 24 bytes": what log
    // lines show of an event. Never the bytes themselves: they may hold anything.
    std::string ToString() const;
};

} // namespace Call
