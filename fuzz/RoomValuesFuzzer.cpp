// The room's wire bytes as a member or the server receives them: one whole
// message, one room value alone, or two property maps (the first as long as
// the second byte says) merged as a member merges a change into its copy; the
// first byte picks which. Every reader must
// take any bytes; what it accepts must keep the operation and the value types
// the bytes said, and encode to a form that decodes and encodes to itself.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "fuzz/FuzzSupport.h"
#include "platform/room/Protocol.h"
#include "platform/room/RoomValue.h"

namespace {

using json = nlohmann::json;
using Room::RoomValue;
using Room::RoomValueType;
namespace Wire = Room::Wire;

// The room type the MessagePack shape stands for (the decoder refuses every other).
RoomValueType TypeOf(const json& j) {
    switch (j.type()) {
    case json::value_t::null:
        return RoomValueType::Null;
    case json::value_t::boolean:
        return RoomValueType::Bool;
    case json::value_t::number_integer:
    case json::value_t::number_unsigned:
        return RoomValueType::Int;
    case json::value_t::number_float:
        return RoomValueType::Float;
    case json::value_t::string:
        return RoomValueType::String;
    case json::value_t::binary:
        return j.get_binary().subtype() == 1 ? RoomValueType::FloatArray : RoomValueType::BoolArray;
    case json::value_t::array:
        return RoomValueType::Array;
    default:
        return RoomValueType::Map;
    }
}

// Walks the value as the room's texts and comparisons do.
void Texts(const RoomValue& v) {
    const auto text = v.ToText();
    if (const auto* f = v.Get<float>(); f && std::isfinite(*f)) {
        float back = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), back);
        FUZZ_CHECK(ec == std::errc{} && end == text.data() + text.size() && back == *f);
    }
    if (const auto* i = v.Get<std::int32_t>())
        FUZZ_CHECK(text == std::to_string(*i));
    if (const auto* items = v.Get<Room::RoomValueArray>())
        for (const auto& item : *items)
            Texts(item);
    if (const auto* map = v.Get<Room::RoomValueMap>())
        for (const auto& [key, item] : *map) {
            FUZZ_CHECK(Room::Find(*map, key) == &item);
            Texts(item);
        }
}

void WholeMessage(std::string_view bytes) {
    const auto decoded = Wire::Decode(bytes);
    FUZZ_CHECK(decoded.message.has_value() != !decoded.error.empty());
    if (!decoded.message)
        return;
    // Accepted bytes are shallow enough to parse again here without a depth guard.
    const auto original = json::from_msgpack(bytes);
    FUZZ_CHECK(original.at("o").get<std::int64_t>() == static_cast<std::int64_t>(decoded.message->op));
    Texts(decoded.message->value);
    const std::string written = Wire::Encode(*decoded.message);
    const auto again = Wire::Decode(written);
    FUZZ_CHECK(again.message.has_value());
    FUZZ_CHECK(again.message->op == decoded.message->op);
    FUZZ_CHECK(Wire::Encode(*again.message) == written);
}

void Value(std::string_view bytes) {
    std::string error;
    const auto value = Wire::DecodeValue(bytes, &error);
    FUZZ_CHECK(value.has_value() == error.empty());
    if (!value)
        return;
    FUZZ_CHECK(value->Type() == TypeOf(json::from_msgpack(bytes)));
    Texts(*value);
    const std::string written = Wire::EncodeValue(*value);
    const auto again = Wire::DecodeValue(written);
    FUZZ_CHECK(again.has_value() && again->Type() == value->Type());
    FUZZ_CHECK(Wire::EncodeValue(*again) == written);
}

// A change merged into properties: null keys go, the others hold the change's value.
void Merge(std::string_view first, std::string_view second) {
    const auto properties = Wire::DecodeValue(first);
    const auto changes = Wire::DecodeValue(second);
    if (!properties || !changes || !properties->Is<Room::RoomValueMap>() ||
        !changes->Is<Room::RoomValueMap>())
        return;
    const auto& before = *properties->Get<Room::RoomValueMap>();
    const auto& change = *changes->Get<Room::RoomValueMap>();
    auto merged = before;
    Room::MergeProperties(merged, change);
    for (const auto& [key, value] : change) {
        const auto* now = Room::Find(merged, key);
        if (value.IsNull())
            FUZZ_CHECK(now == nullptr);
        else
            FUZZ_CHECK(now && Wire::EncodeValue(*now) == Wire::EncodeValue(value));
    }
    for (const auto& [key, value] : before)
        if (!change.contains(key))
            FUZZ_CHECK(Room::Find(merged, key) &&
                       Wire::EncodeValue(merged.at(key)) == Wire::EncodeValue(value));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::Input input(data, size);
    const std::uint8_t which = input.Byte();
    switch (which % 3) {
    case 0:
        WholeMessage(input.Take(Wire::MaxMessageBytes));
        break;
    case 1:
        Value(input.Take(Wire::MaxMessageBytes));
        break;
    default: {
        const auto first = input.Take(input.Byte());
        Merge(first, input.Rest());
        break;
    }
    }
    return 0;
}
