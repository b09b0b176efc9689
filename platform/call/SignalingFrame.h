#pragma once
// The frames of the signalling link between a network and the signalling
// server, one per WebSocket binary message: a type byte (NetEventType), the
// connection id as 16 bits little-endian, then the payload.
//
// Client to server: ServerInitialized (listen, payload = room address),
// ServerClosed (stop listening), NewConnection (connect, client-chosen id,
// payload = address), Disconnected, and the two message types. Server to
// client: every type; ids of incoming connections are chosen by the server
// below FirstOutgoingId, those of outgoing ones by the client from it upward,
// so the two never meet. Pure functions; any thread.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/call/NetworkEvent.h"

namespace Call::SignalingFrame {

inline constexpr std::size_t HeaderSize = 3;
inline constexpr std::int16_t FirstOutgoingId = 16384;
// Largest frame either side accepts, header included.
inline constexpr std::size_t MaxFrameSize = 256 * 1024;

std::vector<std::uint8_t> Encode(NetEventType type, ConnectionId id,
                                 std::span<const std::uint8_t> payload = {});
std::vector<std::uint8_t> Encode(const NetworkEvent& event);
// None for a frame shorter than the header or of an unknown type.
std::optional<NetworkEvent> Decode(std::span<const std::uint8_t> frame);

} // namespace Call::SignalingFrame
