#pragma once
// The call's own messages on the signalling link: offer, answer and ICE
// candidates of a peer connection, as UTF-16LE JSON.
//
// The JSON has no top-level "type" member: the application reads every such
// message too, and dispatches on "type", so these pass it by unnoticed. A
// "signal" member names the kind, wherever it stands among the members: any
// standard JSON writer may have written the text. Pure functions; any thread.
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
// None for anything that is not one of ours. The application's messages (behind one blank, or
// starting with "{\"info") and JSON objects without a "signal" member are simply not ours; a
// text meant for the call that cannot be read (not UTF-16LE, not a JSON object, an unknown
// signal, a member missing or of the wrong type) is none too, and problem (when given) says
// why, without the text itself. A candidate whose "sdpMid" is null or absent is placed by its
// "sdpMLineIndex" (its SdpMid left empty).
std::optional<Signal> Decode(std::span<const std::uint8_t> bytes, std::string* problem = nullptr);

} // namespace Call::CallSignal
