#pragma once
// The call's own messages on the signalling link: offer, answer and ICE
// candidates of a peer connection, as UTF-16LE JSON.
//
// The JSON has no top-level "type" member: the application reads every such
// message too, and dispatches on "type", so these pass it by unnoticed. A
// "signal" member names the kind. Pure functions; any thread.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/call/IMediaEngine.h"

namespace Call::CallSignal {

using Signal = std::variant<SessionDescription, IceCandidate>;

std::string ToJson(const Signal& signal);
std::vector<std::uint8_t> Encode(const Signal& signal);
// None for anything that is not one of ours: not UTF-16LE, not JSON, no or unknown "signal".
std::optional<Signal> Decode(std::span<const std::uint8_t> bytes);

} // namespace Call::CallSignal
