/*
 * Translates between the call's signals and their bytes on the signalling link. Encode writes a
 * signal as JSON and then as UTF-16LE; Decode goes the other way and leaves the judging of the
 * members to Read.
 */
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
    // Written on one line. With the replace handler, invalid UTF-8 in a description or candidate
    // becomes replacement characters, where the default handler would throw.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::vector<std::uint8_t> Encode(const Signal& signal) {
    return Utf16LE::Encode(ToJson(signal));
}

namespace {

// Two kinds of empty result: with problem left empty the text is not a call signal at all, with
// problem filled it was meant as one but cannot be used.
std::optional<Signal> Read(const std::string& text, std::string& problem) {
    // The application's own messages, which the call never reads.
    if (text.starts_with(" ") || text.starts_with("{\"info"))
        return std::nullopt;
    // The false turns off exceptions, so bad text gives a discarded value, tested next.
    Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) {
        problem = "not JSON";
        return std::nullopt;
    }
    if (!json.is_object()) {
        problem = "not a JSON object";
        return std::nullopt;
    }
    auto kind = json.find("signal");
    if (kind == json.end())
        return std::nullopt; // an application message sent through the call
    if (!kind->is_string()) {
        problem = "its \"signal\" is not a text";
        return std::nullopt;
    }
    auto text_of = [&json](const char* key) -> std::optional<std::string> {
        auto it = json.find(key);
        if (it == json.end() || !it->is_string())
            return std::nullopt;
        return it->get<std::string>();
    };
    // A reference into json, which stays alive and unchanged until the function returns.
    const auto& name = kind->get_ref<const std::string&>();
    if (name == "offer" || name == "answer") {
        auto sdp = text_of("sdp");
        if (!sdp) {
            problem = "the " + name + " has no \"sdp\" text";
            return std::nullopt;
        }
        return SessionDescription{name == "offer" ? SessionDescription::Kind::Offer
                                                  : SessionDescription::Kind::Answer,
                                  std::move(*sdp)};
    }
    if (name == "candidate") {
        auto candidate = text_of("candidate");
        if (!candidate) {
            problem = "the candidate has no \"candidate\" text";
            return std::nullopt;
        }
        std::string mid;
        if (auto it = json.find("sdpMid"); it != json.end() && !it->is_null()) {
            if (!it->is_string()) {
                problem = "the candidate's \"sdpMid\" is neither a text nor null";
                return std::nullopt;
            }
            mid = it->get<std::string>();
        }
        // The range is checked as long long before narrowing to int, so 65535 passes while 65536
        // and -1 are refused. A number written as 1.0 is not an integer here and is refused too.
        auto index = json.find("sdpMLineIndex");
        if (index == json.end() || !index->is_number_integer() || index->get<long long>() < 0 ||
            index->get<long long>() > 65535) {
            problem = "the candidate has no \"sdpMLineIndex\" to place it by";
            return std::nullopt;
        }
        return IceCandidate{std::move(*candidate), std::move(mid), index->get<int>()};
    }
    problem = "unknown signal";
    return std::nullopt;
}

} // namespace

std::optional<Signal> Decode(std::span<const std::uint8_t> bytes, std::string* problem) {
    std::string why;
    std::optional<Signal> signal;
    if (auto text = Utf16LE::Decode(bytes))
        signal = Read(*text, why);
    else
        why = "not UTF-16LE text";
    // Written on success as well, then with an empty text, so a caller may reuse one string for
    // several messages.
    if (problem)
        *problem = std::move(why);
    return signal;
}

} // namespace Call::CallSignal
