#pragma once
// Small readers of the conference's JSON messages and of the tour's ICE
// server list, and the handling of a web client's sync event. Messages come
// from peers: nothing here throws on what they send. Main thread only
// (HandleWebSync touches the participant's avatar).
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/call/NetworkConfig.h"

namespace Room {
struct EventData;
class Player;
} // namespace Room

namespace Corvane::WebRTC {

class WebRTCClient;

// A received message read once: the text as it came, its JSON value and its
// "type". The conference reads the type and every member from it, so no
// handler parses the text again. It holds a view of the text: the text must
// outlive it. A plain value.
class SignalMessageDocument {
public:
    explicit SignalMessageDocument(std::string_view text);

    std::string_view Text() const { return text; }
    // As WebRTCJson::GetMessageType reads it: "" for a blank text or a value without a
    // textual "type", none for a text that is not JSON.
    const std::optional<std::string>& Type() const { return type; }
    // Null for a blank text or one that is not JSON.
    const nlohmann::json& Value() const { return value; }

private:
    std::string_view text;
    nlohmann::json value;
    std::optional<std::string> type;
};

class WebRTCJson {
public:
    static constexpr std::string_view FIELD_PHOTON_ID = "photonId";
    static constexpr std::string_view dataTableKey = "data";

    // The "type" member: "" for a blank text (or an object without a textual "type"),
    // none for a text that is not JSON.
    static std::optional<std::string> GetMessageType(std::string_view text);
    // The message is a JSON object with that member.
    static bool GetFieldExist(const SignalMessageDocument& message, std::string_view key);
    static bool GetFieldExist(std::string_view text, std::string_view key);
    // The member as text (a JSON flag reads "true"/"false"); "false" when absent or the
    // message is not a JSON object.
    static std::string GetMessageKeyValueBool(const SignalMessageDocument& message, std::string_view key);
    static std::string GetMessageKeyValueBool(std::string_view text, std::string_view key);
    // The "photonId" member as text (a number reads as its digits); none when absent.
    static std::optional<std::string> GetPhotonId(const SignalMessageDocument& message);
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
