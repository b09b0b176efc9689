#pragma once
// The id of one connection of a signalling network or of a call: 16 bits, one
// per remote end, chosen by the side that reports it. -1 is the invalid id.
// A plain value; any thread.
#include <compare>
#include <cstdint>
#include <functional>
#include <string>

namespace Call {

struct ConnectionId {
    static constexpr std::int16_t InvalidValue = -1;

    std::int16_t id = InvalidValue;

    constexpr ConnectionId() = default;
    constexpr explicit ConnectionId(std::int16_t value) : id(value) {}

    static constexpr ConnectionId Invalid() { return ConnectionId(); }
    constexpr bool IsValid() const { return id != InvalidValue; }

    friend constexpr auto operator<=>(ConnectionId, ConnectionId) = default;
    std::string ToString() const { return std::to_string(id); }
};

} // namespace Call

template <> struct std::hash<Call::ConnectionId> {
    std::size_t operator()(Call::ConnectionId c) const noexcept { return std::hash<std::int16_t>{}(c.id); }
};
