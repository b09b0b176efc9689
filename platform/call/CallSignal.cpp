#include "platform/call/CallSignal.h"

#include <nlohmann/json.hpp>

#include "platform/call/Utf16.h"

namespace Call::CallSignal {

using Json = nlohmann::ordered_json;

std::string ToJson(const Signal& signal) {
    Json json;
    if (auto* description = std::get_if<SessionDescription>(&signal)) {
        json["signal"] = description->Type == SessionDescription::Kind::Offer ? "offer" : "answer";
        json["sdp"] = description->Sdp;
    } else {
        const auto& candidate = std::get<IceCandidate>(signal);
        json["signal"] = "candidate";
        json["candidate"] = candidate.Candidate;
        json["sdpMid"] = candidate.SdpMid;
        json["sdpMLineIndex"] = candidate.SdpMLineIndex;
    }
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::vector<std::uint8_t> Encode(const Signal& signal) {
    return Utf16LE::Encode(ToJson(signal));
}

std::optional<Signal> Decode(std::span<const std::uint8_t> bytes) {
    auto text = Utf16LE::Decode(bytes);
    if (!text || !text->starts_with("{\"signal\""))
        return std::nullopt;
    Json json = Json::parse(*text, nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    auto kind = json.find("signal");
    if (kind == json.end() || !kind->is_string())
        return std::nullopt;
    auto text_of = [&json](const char* key) -> std::optional<std::string> {
        auto it = json.find(key);
        if (it == json.end() || !it->is_string())
            return std::nullopt;
        return it->get<std::string>();
    };
    const auto& name = kind->get_ref<const std::string&>();
    if (name == "offer" || name == "answer") {
        auto sdp = text_of("sdp");
        if (!sdp)
            return std::nullopt;
        return SessionDescription{name == "offer" ? SessionDescription::Kind::Offer
                                                  : SessionDescription::Kind::Answer,
                                  std::move(*sdp)};
    }
    if (name == "candidate") {
        auto candidate = text_of("candidate");
        auto mid = text_of("sdpMid");
        auto index = json.find("sdpMLineIndex");
        if (!candidate || !mid || index == json.end() || !index->is_number_integer())
            return std::nullopt;
        return IceCandidate{std::move(*candidate), std::move(*mid), index->get<int>()};
    }
    return std::nullopt;
}

} // namespace Call::CallSignal
