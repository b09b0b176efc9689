#pragma once
// The session scene's seat controller (PlayerPositionController) as the
// conference's message dispatcher reaches it, and the seat messages of the
// conference. Found through Sessions::InstanceLocator<IPlayerPositionController>,
// null while none is in the scene; the dispatcher then drops seat messages.
// Main thread only.
#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace Corvane::Seats {

// A seat request: {"Type":"SEAT_REQUEST","UserId":...,"PositionId":...}, in this order.
struct PlayerPositionRequestData {
    std::string Type = "SEAT_REQUEST";
    // The requesting member's actor number as decimal text.
    std::string UserId;
    // The seat number as decimal text.
    std::string PositionId;

    std::string ToJson() const {
        return nlohmann::ordered_json{{"Type", Type}, {"UserId", UserId}, {"PositionId", PositionId}}.dump(
            -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
};

// The seat map the server broadcasts: {"Type":"SEAT_BROADCAST","Data":[text, ...]}, member
// names matched without regard to case. Element i holds the actor number on seat i as
// decimal text ("-1" for a free seat); a number sent as a number reads as its text, any
// other element as "" (the controller reports it as an invalid actor number).
struct PlayerPositionMapData {
    std::string Type;
    std::vector<std::string> Data;

    // None unless the text is a JSON object; a missing member stays empty.
    static std::optional<PlayerPositionMapData> FromJson(std::string_view text) {
        auto value = nlohmann::json::parse(text, nullptr, false);
        if (value.is_discarded())
            return std::nullopt;
        return FromJsonObject(value);
    }

    // None unless the value is an object whose "Data", when present, is an array.
    static std::optional<PlayerPositionMapData> FromJsonObject(const nlohmann::json& value) {
        if (!value.is_object())
            return std::nullopt;
        PlayerPositionMapData data;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (NameIs(it.key(), "type") && it->is_string()) {
                data.Type = it->get<std::string>();
            } else if (NameIs(it.key(), "data")) {
                if (!it->is_array())
                    return std::nullopt;
                for (const auto& element : *it) {
                    if (element.is_string())
                        data.Data.push_back(element.get<std::string>());
                    else if (element.is_number_integer())
                        data.Data.push_back(element.dump());
                    else
                        data.Data.emplace_back();
                }
            }
        }
        return data;
    }

private:
    static bool NameIs(std::string_view name, std::string_view lower) {
        return std::equal(name.begin(), name.end(), lower.begin(), lower.end(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    }
};

class IPlayerPositionController {
public:
    // The "type" of the server's seat messages, which the dispatcher routes here.
    static constexpr std::string_view SeatBroadcastTypeCode = "SEAT_BROADCAST";
    static constexpr std::string_view SeatErrorTypeCode = "SEAT_ERROR";

    virtual ~IPlayerPositionController() = default;
    // SeatBroadcastTypeCode.
    virtual void HandlePositionMapUpdate(const PlayerPositionMapData& data) = 0;
    // SeatErrorTypeCode: the whole message text.
    virtual void HandlePositionMapError(const std::string& text) = 0;
};

} // namespace Corvane::Seats
