#pragma once
// Small readers of the conference's JSON messages and of the tour's ICE
// server list, and the handling of a web client's sync event. Messages come
// from peers: nothing here throws on what they send. Main thread only
// (HandleWebSync touches the participant's avatar).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/call/NetworkConfig.h"

namespace Room {
struct EventData;
class Player;
} // namespace Room

namespace Corvane::WebRTC {

class WebRTCClient;

class WebRTCJson {
public:
    static constexpr std::string_view FIELD_PHOTON_ID = "photonId";
    static constexpr std::string_view dataTableKey = "data";

    // The "type" member: "" for a blank text (or an object without a textual "type"),
    // none for a text that is not JSON.
    static std::optional<std::string> GetMessageType(std::string_view text);
    // The text is a JSON object with that member.
    static bool GetFieldExist(std::string_view text, std::string_view key);
    // The member as text (a JSON flag reads "true"/"false"); "false" when absent or the
    // text is not a JSON object.
    static std::string GetMessageKeyValueBool(std::string_view text, std::string_view key);
    // The "photonId" member as text (a number reads as its digits); none when absent.
    static std::optional<std::string> GetPhotonId(std::string_view text);
    // One server for each element of "servers", from its "URL", "userName" and
    // "password" (each "" when absent), in order; none for a blank text or one that
    // is not JSON.
    static std::optional<std::vector<Call::IceServer>> ReadIceServers(std::string_view text);

    // Room event 0 from a web client whose peer is known: applies each entry of the
    // payload's "data" map to the peer (and the member's avatar).
    static void HandleWebSync(const Room::EventData& event, WebRTCClient& client, const Room::Player& player);

    // "true" or "false" in any case; none for any other text.
    static std::optional<bool> ParseBoolText(std::string_view text);
};

} // namespace Corvane::WebRTC
