#pragma once
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "data/webrtc/ClientJoinSignalMessageData.h"

namespace Corvane::Core::WebRTC {

// The join message a client sends when it opens the conference room.
class ClientJoinSignalMessage {
public:
    // "type", always "JOIN".
    std::string_view Type() const { return "JOIN"; }
    // "data": a guest or host form in practice. Reading picks the form from the
    // data's own "type" ("guest", "host"), else the base form.
    std::shared_ptr<ClientJoinSignalMessageData> Data;

    nlohmann::ordered_json ToJsonObject() const;
    std::string ToJson() const;
    static std::optional<ClientJoinSignalMessage> FromJson(std::string_view text);
    static std::optional<ClientJoinSignalMessage> FromJsonObject(const nlohmann::json& value);

    void WriteMembers(nlohmann::ordered_json& object) const;
    void ReadMembers(const nlohmann::json& object);
};

} // namespace Corvane::Core::WebRTC
