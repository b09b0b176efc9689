/*
 * Packs an event into one binary message and unpacks it again; both directions rely on the same
 * three header bytes, so a change to one must be matched in the other.
 */
#include "platform/call/SignalingFrame.h"

namespace Call::SignalingFrame {

std::vector<std::uint8_t> Encode(NetEventType type, ConnectionId id, std::span<const std::uint8_t> payload) {
    std::vector<std::uint8_t> frame;
    frame.reserve(HeaderSize + payload.size());
    // Unsigned, so that the shift below brings in zeros for a negative id too; 16384 (0x4000) goes
    // out as 0x00, 0x40.
    const auto raw = static_cast<std::uint16_t>(id.id);
    frame.push_back(static_cast<std::uint8_t>(type));
    frame.push_back(static_cast<std::uint8_t>(raw & 0xFF));
    frame.push_back(static_cast<std::uint8_t>(raw >> 8));
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

std::vector<std::uint8_t> Encode(const NetworkEvent& event) {
    return Encode(event.type, event.connectionId, event.data);
}

std::optional<NetworkEvent> Decode(std::span<const std::uint8_t> frame) {
    if (frame.size() < HeaderSize)
        return std::nullopt;
    const auto type = frame[0];
    // Checked before the cast, so no value outside the enumeration gets in: 1 to 8 pass, and
    // Invalid is refused as well.
    if (type == 0 || type > static_cast<std::uint8_t>(NetEventType::Disconnected))
        return std::nullopt;
    NetworkEvent event;
    event.type = static_cast<NetEventType>(type);
    event.connectionId = ConnectionId(static_cast<std::int16_t>(frame[1] | (frame[2] << 8)));
    event.data.assign(frame.begin() + HeaderSize, frame.end());
    return event;
}

} // namespace Call::SignalingFrame
