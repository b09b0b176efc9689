/*
 * Reads the JSON texts of the signalling and applies web clients' room sync data.
 * SignalMessageDocument parses a text once, so several questions about one message can share the
 * result; the overloads that take a text build a document for each call. HandleWebSync works on
 * room values, not JSON, and writes into the WebRTCClient and avatar of the sending player.
 */
#include "live/webrtc/WebRTCJson.h"

#include <nlohmann/json.hpp>

#include "app/core/LogTags.h"
#include "data/core/JsonRead.h"
#include "live/interfaces/IMuteIcon.h"
#include "live/interfaces/INuvokAvatar.h"
#include "live/interfaces/WebRTCClient.h"
#include "live/photon/INuvokAvatarLocator.h"
#include "live/photon/PhotonManager.h"
#include "live/webrtc/RoomValueText.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/base/Utf8.h"
#include "platform/room/RoomClient.h"

namespace Corvane::WebRTC {

namespace {

using Core::JsonRead::AsText;
using Core::JsonRead::Find;
using Core::JsonRead::Parse;

} // namespace

// Keeps three outcomes apart: a blank text has the type "", a text that does not parse returns
// before type is assigned, and parsed JSON yields its "type" member.
SignalMessageDocument::SignalMessageDocument(std::string_view text) : text(text) {
    if (Engine::Utf8::IsBlank(text)) {
        type = std::string();
        return;
    }
    auto parsed = Parse(text);
    if (!parsed)
        return;
    value = std::move(*parsed);
    const auto* member = Find(value, "type");
    // A missing or non-string type reads as "": {"type":5} and {} give the same result.
    type = member && member->is_string() ? member->get<std::string>() : std::string();
}

std::optional<std::string> WebRTCJson::GetMessageType(std::string_view text) {
    return SignalMessageDocument(text).Type();
}

// Find answers nullptr for anything but an object, so a message that is no object has
// no members.
bool WebRTCJson::GetFieldExist(const SignalMessageDocument& message, std::string_view key) {
    // A member whose value is null still exists as far as Find returns it, so this asks for the
    // key and not for a usable value.
    return Find(message.Value(), key) != nullptr;
}

bool WebRTCJson::GetFieldExist(std::string_view text, std::string_view key) {
    return GetFieldExist(SignalMessageDocument(text), key);
}

// A missing key and a false value both give "false"; GetFieldExist tells them apart. Other values
// come back as their text, so {"a":"yes"} gives "yes" for a, and a value without a text form gives
// "".
std::string WebRTCJson::GetMessageKeyValueBool(const SignalMessageDocument& message, std::string_view key) {
    const auto* member = Find(message.Value(), key);
    if (!member)
        return "false";
    if (member->is_boolean())
        return member->get<bool>() ? "true" : "false";
    return AsText(*member).value_or("");
}

std::string WebRTCJson::GetMessageKeyValueBool(std::string_view text, std::string_view key) {
    return GetMessageKeyValueBool(SignalMessageDocument(text), key);
}

// Empty both when the field is missing and when its value has no text form.
std::optional<std::string> WebRTCJson::GetPhotonId(const SignalMessageDocument& message) {
    const auto* member = Find(message.Value(), FIELD_PHOTON_ID);
    if (!member)
        return std::nullopt;
    return AsText(*member);
}

std::optional<std::string> WebRTCJson::GetPhotonId(std::string_view text) {
    return GetPhotonId(SignalMessageDocument(text));
}

// No value means that the text was blank or not JSON; an empty list means valid JSON without a
// "servers" array. Callers can thus tell a bad answer from one that names no servers.
std::optional<std::vector<Call::IceServer>> WebRTCJson::ReadIceServers(std::string_view text) {
    if (Engine::Utf8::IsBlank(text))
        return std::nullopt;
    auto value = Parse(text);
    if (!value)
        return std::nullopt;
    std::vector<Call::IceServer> servers;
    const auto* list = Find(*value, "servers");
    if (!list || !list->is_array())
        return servers;
    // Each array entry gives one server, in the order received.
    for (const auto& entry : *list) {
        Call::IceServer server;
        server.Url = Core::JsonRead::String(entry, "URL");
        server.UserName = Core::JsonRead::String(entry, "userName");
        server.Password = Core::JsonRead::String(entry, "password");
        servers.push_back(std::move(server));
    }
    return servers;
}

// Case does not matter but the whole text must match: "True" gives true, while "1", "" and " true"
// give nothing, which lets callers keep their old value.
std::optional<bool> WebRTCJson::ParseBoolText(std::string_view text) {
    auto lower = Engine::Utf8::ToLowerAscii(text);
    if (lower == "true")
        return true;
    if (lower == "false")
        return false;
    return std::nullopt;
}

// A partial update: only keys present in the data table change the client, unknown keys are
// ignored, and a flag that is neither true nor false leaves the old value.
void WebRTCJson::HandleWebSync(const Room::EventData& event, WebRTCClient& client,
                               const Room::Player& player) {
    Engine::Debug::Log(Nuvok::VirtualTour::LogTags::TAG_PhotonSyncMesage +
                       " getting code Event_Get_Sync_Message " + RoomValueText(event.payload));
    const auto* payload = event.payload.Get<Room::RoomValueMap>();
    const auto* dataValue = payload ? Room::Find(*payload, dataTableKey) : nullptr;
    const auto* data = dataValue ? dataValue->Get<Room::RoomValueMap>() : nullptr;
    // The payload must be a map that holds another map under dataTableKey; any other shape ends
    // here with nothing changed.
    if (!data)
        return;
    // May stay null, as the client's values are updated even when the player has no avatar; only
    // the icon and name refresh are skipped then.
    Avatars::INuvokAvatar* avatar = nullptr;
    if (auto* photon = Photon::PhotonManager::Instance())
        avatar = photon->AvatarLocator().TryGet(player.ActorNumber());
    for (const auto& [key, value] : *data) {
        const std::string text = value.ToText();
        if (key == "isWebUser") {
            if (auto flag = ParseBoolText(text))
                client.isWebUser = *flag;
        } else if (key == "isVideoDisable") {
            if (auto flag = ParseBoolText(text))
                client.isVideoDisable = *flag;
        } else if (key == "isMuted") {
            if (auto flag = ParseBoolText(text)) {
                // The state is kept in the client and also pushed to the avatar's icon, if there
                // is one, so both show the same flag.
                client.isMuted = *flag;
                if (auto* icon = avatar ? avatar->MuteIcon() : nullptr)
                    icon->SetIsWebRTCMuted(*flag);
            }
        } else if (key == "isInTourRoom") {
            if (auto flag = ParseBoolText(text))
                client.isInTourRoom = *flag;
        } else if (key == "userName") {
            // Stored first, so the new name is in place when the avatar is told to refresh. Any
            // text is accepted here, an empty one too.
            client.Username = text;
            if (avatar)
                avatar->UpdateAvatarUserName();
        } else if (key == "isMediaSupported") {
            if (auto flag = ParseBoolText(text))
                client.isMediaSupported = *flag;
        } else if (key == "avatarURL") {
            // Only logged; neither the client nor the avatar changes.
            Engine::Debug::Log("avatarURL  " + text);
        }
    }
}

} // namespace Corvane::WebRTC
