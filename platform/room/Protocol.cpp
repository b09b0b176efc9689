/*
 * Turns Message values and single room values into MessagePack bytes and back, with an nlohmann
 * json tree as the middle step. Encoding picks the fields by operation and stores them under
 * one-letter keys. Decoding parses the bytes under a depth limit, then reads the fields through
 * checked helpers whose exceptions become the error text of the result. The encoding and decoding
 * switches mirror each other, so a field changed in one must change in the other. The size
 * functions repeat the encoder's length rules by arithmetic and must stay in step with them too.
 * No state outlives a call.
 */
#include "platform/room/Protocol.h"

#include <cstring>
#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace Room::Wire {

namespace {

using json = nlohmann::json;
// Counts open maps and arrays, the message's own map included, so a value held directly by a
// message field can add 31 more levels.
constexpr int MaxDepth = 32;
// These two tags are part of the wire format: a peer using other numbers would refuse the arrays
// or read them as the wrong type.
constexpr std::uint8_t FloatArraySubtype = 1;
constexpr std::uint8_t BoolArraySubtype = 2;

// Thrown by the reading helpers at any depth; Decode and DecodeValue catch it and pass its text on
// as the error.
struct BadMessage : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- values -----------------------------------------------------------------

json ToJson(const RoomValue& v);

json MapToJson(const RoomValueMap& map) {
    // Starts as an object because a default json is null: an empty map would then travel as nil,
    // which MapFromJson refuses.
    json out = json::object();
    for (const auto& [key, value] : map)
        out[key] = ToJson(value);
    return out;
}

json ToJson(const RoomValue& v) {
    // Get returns a pointer, and each case dereferences it unchecked because Type() has just told
    // which type is held.
    switch (v.Type()) {
    case RoomValueType::Null:
        return nullptr;
    case RoomValueType::Bool:
        return *v.Get<bool>();
    case RoomValueType::Int:
        return *v.Get<std::int32_t>();
    case RoomValueType::Float:
        // nlohmann writes a float32 for a double that a float holds exactly.
        return static_cast<double>(*v.Get<float>());
    case RoomValueType::String:
        return *v.Get<std::string>();
    case RoomValueType::FloatArray: {
        const auto& floats = *v.Get<std::vector<float>>();
        // Each float's bits are written lowest byte first by shifting, so the result does not
        // depend on the host's byte order. 1.0f has the bits 0x3F800000 and becomes 00 00 80 3F.
        std::vector<std::uint8_t> bytes(floats.size() * 4);
        for (std::size_t i = 0; i < floats.size(); ++i) {
            std::uint32_t bits;
            std::memcpy(&bits, &floats[i], 4);
            for (int b = 0; b < 4; ++b)
                bytes[i * 4 + b] = static_cast<std::uint8_t>(bits >> (8 * b));
        }
        // The subtype makes nlohmann write a typed extension instead of plain binary; without it
        // the decoder could not tell floats from bools.
        return json::binary(std::move(bytes), FloatArraySubtype);
    }
    case RoomValueType::BoolArray: {
        const auto& bools = *v.Get<std::vector<bool>>();
        // Each bool becomes a whole byte: true, false, true gives 01 00 01.
        std::vector<std::uint8_t> bytes(bools.begin(), bools.end());
        return json::binary(std::move(bytes), BoolArraySubtype);
    }
    case RoomValueType::Array: {
        // An explicit array, so that an empty one is still written as an array and not as nil.
        json out = json::array();
        for (const auto& item : *v.Get<RoomValueArray>())
            out.push_back(ToJson(item));
        return out;
    }
    case RoomValueType::Map:
        return MapToJson(*v.Get<RoomValueMap>());
    }
    // Reached only when Type() gives a value outside the cases above; such a value is written as
    // null.
    return nullptr;
}

RoomValue FromJson(const json& j);

RoomValueMap MapFromJson(const json& j) {
    if (!j.is_object())
        throw BadMessage("a map was expected");
    RoomValueMap out;
    // Keys are unique by now: when the bytes repeat a key, nlohmann's builder keeps the last
    // value, so emplace drops nothing.
    for (auto it = j.begin(); it != j.end(); ++it)
        out.emplace(it.key(), FromJson(it.value()));
    return out;
}

// Recurses through arrays and maps without a limit of its own; it relies on Parse having bounded
// the depth of the tree.
RoomValue FromJson(const json& j) {
    switch (j.type()) {
    case json::value_t::null:
        return {};
    case json::value_t::boolean:
        return j.get<bool>();
    // The MessagePack reader reports negative and signed formats here and the unsigned ones in the
    // next case, so both are needed: -1 arrives here, while 200, which the encoder writes as an
    // unsigned byte, arrives there.
    case json::value_t::number_integer: {
        auto n = j.get<std::int64_t>();
        if (n < std::numeric_limits<std::int32_t>::min() || n > std::numeric_limits<std::int32_t>::max())
            throw BadMessage("an integer outside 32 bits");
        return static_cast<std::int32_t>(n);
    }
    case json::value_t::number_unsigned: {
        auto n = j.get<std::uint64_t>();
        // The limit is the signed maximum: 2147483647 passes and 2147483648 is refused instead of
        // wrapping to a negative number.
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            throw BadMessage("an integer outside 32 bits");
        return static_cast<std::int32_t>(n);
    }
    // Whole numbers keep their type: 2.0f is written in a float format, so it comes back as a
    // Float and not as an Int.
    case json::value_t::number_float:
        return static_cast<float>(j.get<double>());
    case json::value_t::string:
        return j.get<std::string>();
    case json::value_t::binary: {
        const auto& bin = j.get_binary();
        // Plain MessagePack binary carries no type byte; only extensions do, and the array kind is
        // known from that byte alone.
        if (!bin.has_subtype())
            throw BadMessage("binary data without a type");
        if (bin.subtype() == FloatArraySubtype) {
            // Without this check the division below would silently drop the odd bytes: 14 bytes
            // would read as 3 floats. Zero bytes are a valid empty array.
            if (bin.size() % 4 != 0)
                throw BadMessage("a float array of a length that is not a multiple of 4");
            std::vector<float> floats(bin.size() / 4);
            for (std::size_t i = 0; i < floats.size(); ++i) {
                // Reverses the shifting in ToJson: byte 0 fills the lowest eight bits, byte 3 the
                // highest, and memcpy turns the bits back into a float.
                std::uint32_t bits = 0;
                for (int b = 0; b < 4; ++b)
                    bits |= static_cast<std::uint32_t>(bin[i * 4 + b]) << (8 * b);
                std::memcpy(&floats[i], &bits, 4);
            }
            return floats;
        }
        if (bin.subtype() == BoolArraySubtype) {
            std::vector<bool> bools(bin.size());
            for (std::size_t i = 0; i < bin.size(); ++i) {
                // Taking just 0 and 1 leaves one encoding for each array, so decoding and encoding
                // again gives the same bytes.
                if (bin[i] > 1)
                    throw BadMessage("a bool array holding a byte other than 0 or 1");
                bools[i] = bin[i] == 1;
            }
            return bools;
        }
        throw BadMessage("binary data of an unknown type");
    }
    case json::value_t::array: {
        RoomValueArray out;
        out.reserve(j.size());
        for (const auto& item : j)
            out.push_back(FromJson(item));
        return out;
    }
    case json::value_t::object:
        return MapFromJson(j);
    // Catches nlohmann's discarded kind, which stands for no value.
    default:
        throw BadMessage("a value of no room type");
    }
}

// nlohmann's DOM builder with a depth limit, so a hostile message cannot
// exhaust the stack of whoever decodes it.
class DepthLimitedSax {
public:
    // The tree is built straight into result, which must outlive this object. The false stops the
    // builder from throwing on parse errors; they are reported through parse_error and the return
    // value.
    explicit DepthLimitedSax(json& result) : dom(result, false) {}
    bool null() { return dom.null(); }
    bool boolean(bool v) { return dom.boolean(v); }
    bool number_integer(json::number_integer_t v) { return dom.number_integer(v); }
    bool number_unsigned(json::number_unsigned_t v) { return dom.number_unsigned(v); }
    bool number_float(json::number_float_t v, const json::string_t& s) { return dom.number_float(v, s); }
    bool string(json::string_t& v) { return dom.string(v); }
    bool binary(json::binary_t& v) { return dom.binary(v); }
    // Enter runs first, so a container that is too deep never reaches the builder; returning false
    // stops the parser.
    bool start_object(std::size_t n) { return Enter() && dom.start_object(n); }
    bool key(json::string_t& v) { return dom.key(v); }
    bool end_object() {
        // Pairs with the increment in Enter, so depth counts open containers and not all those
        // seen: an array of two empty arrays reaches 2, not 3.
        --depth;
        return dom.end_object();
    }
    bool start_array(std::size_t n) { return Enter() && dom.start_array(n); }
    bool end_array() {
        --depth;
        return dom.end_array();
    }
    bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& ex) {
        // Keeps the library's reason for Parse; returning false ends the parse without an
        // exception.
        error = ex.what();
        (void)position;
        (void)token;
        return false;
    }
    // Empty until something fails; Parse reads it once parsing has stopped.
    std::string error;

private:
    bool Enter() {
        // With 32 containers open the next one makes depth 33 and is refused. The text below
        // spells the limit out, so it must be changed together with MaxDepth.
        if (++depth > MaxDepth) {
            error = "nested deeper than 32";
            return false;
        }
        return true;
    }
    // Comes from nlohmann's internal detail namespace, whose interface may change with a library
    // upgrade.
    nlohmann::detail::json_sax_dom_parser<json> dom;
    int depth = 0;
};

// Returns the whole tree or nothing; error is written only on failure, so Decode can pass its
// result's error string directly.
std::optional<json> Parse(std::string_view bytes, std::string& error) {
    json result;
    DepthLimitedSax sax(result);
    bool ok = false;
    try {
        // The last argument makes parsing strict: bytes left over after the first complete value
        // are a failure, so two messages run together are refused.
        ok = json::sax_parse(bytes.begin(), bytes.end(), &sax, json::input_format_t::msgpack, true);
    } catch (const std::exception& e) {
        // The library can still throw while it builds the tree; that ends as an ordinary failure
        // too.
        error = e.what();
        return std::nullopt;
    }
    if (!ok) {
        error = sax.error.empty() ? "not MessagePack" : sax.error;
        return std::nullopt;
    }
    return result;
}

// ---- messages ---------------------------------------------------------------

const json& Field(const json& j, const char* key) {
    // Gives a reference into the tree, valid only as long as j lives. On a json that is not an
    // object, find returns end, so the field counts as missing.
    auto it = j.find(key);
    if (it == j.end())
        throw BadMessage(std::string("missing field \"") + key + "\"");
    return *it;
}

std::int32_t Int(const json& j, const char* key) {
    const auto& f = Field(j, key);
    // True for signed and unsigned numbers but not for floats, so 1.0 is refused. FromJson then
    // checks the 32-bit range, and its result is certain to hold an Int.
    if (!f.is_number_integer())
        throw BadMessage(std::string("field \"") + key + "\" is not an integer");
    auto v = FromJson(f);
    return *v.Get<std::int32_t>();
}

bool Bool(const json& j, const char* key) {
    const auto& f = Field(j, key);
    if (!f.is_boolean())
        throw BadMessage(std::string("field \"") + key + "\" is not a bool");
    return f.get<bool>();
}

std::string Text(const json& j, const char* key) {
    const auto& f = Field(j, key);
    if (!f.is_string())
        throw BadMessage(std::string("field \"") + key + "\" is not a string");
    return f.get<std::string>();
}

RoomValueMap Map(const json& j, const char* key) {
    return MapFromJson(Field(j, key));
}

RoomValueArray Array(const json& j, const char* key) {
    const auto& f = Field(j, key);
    if (!f.is_array())
        throw BadMessage(std::string("field \"") + key + "\" is not an array");
    // The array is copied into the return value before the temporary from FromJson is destroyed;
    // the check above ensures that Get is not null.
    return *FromJson(f).Get<RoomValueArray>();
}

json OptionsToJson(const RoomOptions& o) {
    // nlohmann turns a list made up of pairs that start with a string into an object.
    // OptionsFromJson requires all five keys, so none may be left out.
    return json{{"m", o.maxPlayers},
                {"pu", o.publishUserId},
                {"pt", o.playerTtlMs},
                {"et", o.emptyRoomTtlMs},
                {"cp", MapToJson(o.customProperties)}};
}

RoomOptions OptionsFromJson(const json& j) {
    if (!j.is_object())
        throw BadMessage("room options are not a map");
    RoomOptions o;
    o.maxPlayers = Int(j, "m");
    o.publishUserId = Bool(j, "pu");
    o.playerTtlMs = Int(j, "pt");
    o.emptyRoomTtlMs = Int(j, "et");
    o.customProperties = Map(j, "cp");
    // Zero is allowed for all three; only negative numbers are refused.
    if (o.maxPlayers < 0 || o.playerTtlMs < 0 || o.emptyRoomTtlMs < 0)
        throw BadMessage("negative room option");
    return o;
}

json PlayerToJson(const PlayerInfo& p) {
    json out{{"a", p.actor}, {"i", p.inactive}, {"p", MapToJson(p.properties)}};
    // An unknown user id is left out rather than sent as null: PlayerFromJson takes a missing key
    // as unknown but refuses one that is not a string.
    if (p.userId)
        out["u"] = *p.userId;
    return out;
}

PlayerInfo PlayerFromJson(const json& j) {
    if (!j.is_object())
        throw BadMessage("a player is not a map");
    PlayerInfo p;
    p.actor = Int(j, "a");
    p.inactive = Bool(j, "i");
    p.properties = Map(j, "p");
    if (j.contains("u"))
        p.userId = Text(j, "u");
    return p;
}

std::uint8_t WebFlags(const json& j) {
    auto v = Int(j, "w");
    // Checked before narrowing, since the cast alone would turn 256 into 0.
    if (v < 0 || v > 255)
        throw BadMessage("web flags outside a byte");
    return static_cast<std::uint8_t>(v);
}

// An event's code travels as one byte.
std::int32_t EventCode(const json& j) {
    // Encode writes the code unchecked, so a code such as 300 is refused here, by the receiver.
    auto v = Int(j, "c");
    if (v < 0 || v > 255)
        throw BadMessage("an event code outside a byte");
    return v;
}

} // namespace

std::string EncodeValue(const RoomValue& value) {
    auto bytes = json::to_msgpack(ToJson(value));
    return std::string(bytes.begin(), bytes.end());
}

std::optional<RoomValue> DecodeValue(std::string_view bytes, std::string* error) {
    std::string why;
    auto j = Parse(bytes, why);
    // A parse failure skips the conversion with why already filled; both kinds of failure meet at
    // the end, where the caller may have passed no place for the text.
    if (j) {
        try {
            return FromJson(*j);
        } catch (const std::exception& e) {
            why = e.what();
        }
    }
    if (error)
        *error = why;
    return std::nullopt;
}

namespace {

// MessagePack's header of a string, array or map of n, as the encoder picks the shortest.
std::size_t HeaderSize(std::size_t n, std::size_t fixLimit, bool hasEight) {
    // fixLimit is the first length that no longer fits in the marker byte: 32 for strings, 16 for
    // arrays and maps. A string of 31 bytes needs a header of 1, one of 32 needs 2.
    if (n < fixLimit)
        return 1;
    // Only strings have a form with an 8-bit length, so an array of 16 items goes straight to the
    // 3-byte header.
    if (hasEight && n <= 0xFF)
        return 2;
    return n <= 0xFFFF ? 3 : 5;
}

// Binary data with a subtype travels as an extension: fixext for 1, 2, 4, 8 and 16 bytes.
std::size_t ExtensionSize(std::size_t n) {
    // A fixed size needs only a marker and a type byte. Four floats are 16 bytes and take 18.
    if (n == 1 || n == 2 || n == 4 || n == 8 || n == 16)
        return 2 + n;
    // Other sizes add a length of 1, 2 or 4 bytes to the marker and type. Three floats are 12
    // bytes and take 15; an empty array takes 3.
    if (n <= 0xFF)
        return 3 + n;
    return (n <= 0xFFFF ? 4 : 6) + n;
}

} // namespace

std::size_t EncodedSize(std::string_view text) {
    // Counts bytes, not characters: "hello" takes 1 + 5 = 6.
    return HeaderSize(text.size(), 32, true) + text.size();
}

std::size_t EncodedSize(const RoomValue& v) {
    switch (v.Type()) {
    case RoomValueType::Null:
    case RoomValueType::Bool:
        return 1;
    case RoomValueType::Int: {
        const std::int64_t n = *v.Get<std::int32_t>();
        // Non-negative numbers use the unsigned formats: 127 takes 1 byte, 200 takes 2, 300 takes
        // 3 and 70000 takes 5.
        if (n >= 0)
            return n < 128 ? 1 : n <= 0xFF ? 2 : n <= 0xFFFF ? 3 : 5;
        // Negative numbers down to -32 fit in the marker byte; -33 takes 2 bytes and -200 takes 3.
        return n >= -32 ? 1 : n >= INT8_MIN ? 2 : n >= INT16_MIN ? 3 : 5;
    }
    case RoomValueType::Float:
        return 5;
    case RoomValueType::String:
        return EncodedSize(std::string_view(*v.Get<std::string>()));
    case RoomValueType::FloatArray:
        return ExtensionSize(v.Get<std::vector<float>>()->size() * 4);
    case RoomValueType::BoolArray:
        return ExtensionSize(v.Get<std::vector<bool>>()->size());
    case RoomValueType::Array: {
        const auto& items = *v.Get<RoomValueArray>();
        std::size_t total = HeaderSize(items.size(), 16, false);
        for (const auto& item : items)
            total += EncodedSize(item);
        return total;
    }
    case RoomValueType::Map: {
        const auto& map = *v.Get<RoomValueMap>();
        // A map with the key "a" and the Int 1 takes 1 for the header, 2 for the key and 1 for the
        // value, 4 in all.
        std::size_t total = HeaderSize(map.size(), 16, false);
        for (const auto& [key, value] : map)
            total += EncodedSize(std::string_view(key)) + EncodedSize(value);
        return total;
    }
    }
    return 0;
}

std::string Encode(const Message& m) {
    // Fields are written as they stand, without range checks; Decode does the checking on the
    // other side.
    json j = json::object();
    j["o"] = static_cast<int>(m.op);
    switch (m.op) {
    case Op::Hello:
        j["t"] = m.text;
        j["u"] = m.userId;
        j["c"] = m.code;
        break;
    case Op::JoinRoom:
        j["t"] = m.text;
        j["f"] = m.flag;
        break;
    case Op::CreateRoom:
        j["t"] = m.text;
        j["n"] = OptionsToJson(m.options);
        break;
    case Op::LeaveRoom:
    case Op::Welcome:
    case Op::Left:
        break;
    case Op::RaiseEvent:
        j["c"] = m.code;
        j["v"] = ToJson(m.value);
        j["g"] = m.target;
        j["f"] = m.flag;
        break;
    case Op::Rpc:
        j["t"] = m.text;
        j["g"] = m.target;
        // Wrapping the arguments in a RoomValue copies them and lets ToJson write them as an
        // array, the form Decode's Array helper expects.
        j["r"] = ToJson(RoomValue(m.args));
        break;
    case Op::SetRoomProperties:
        j["p"] = MapToJson(m.properties);
        j["w"] = m.webFlags;
        break;
    case Op::SetPlayerProperties:
        j["a"] = m.actor;
        j["p"] = MapToJson(m.properties);
        break;
    case Op::Joined: {
        j["t"] = m.text;
        j["a"] = m.actor;
        j["f"] = m.flag;
        j["n"] = OptionsToJson(m.options);
        j["q"] = MapToJson(m.roomProperties);
        // An explicit array again: a null here would fail Decode's array check when there are no
        // players.
        json players = json::array();
        for (const auto& p : m.players)
            players.push_back(PlayerToJson(p));
        j["l"] = std::move(players);
        break;
    }
    case Op::JoinFailed:
    case Op::CreateFailed:
    case Op::Bye:
    case Op::Refused:
        j["c"] = m.code;
        j["t"] = m.text;
        break;
    case Op::PlayerEntered: {
        // Decode accepts this operation only with exactly one player, so the caller must have put
        // one in.
        json players = json::array();
        for (const auto& p : m.players)
            players.push_back(PlayerToJson(p));
        j["l"] = std::move(players);
        break;
    }
    case Op::PlayerLeft:
        j["a"] = m.actor;
        j["f"] = m.flag;
        break;
    case Op::PlayerRemoved:
        j["a"] = m.actor;
        break;
    case Op::RoomPropertiesChanged:
        j["a"] = m.actor;
        j["p"] = MapToJson(m.properties);
        j["w"] = m.webFlags;
        break;
    case Op::PlayerPropertiesChanged:
        j["a"] = m.actor;
        j["s"] = m.sender;
        j["p"] = MapToJson(m.properties);
        break;
    case Op::Event:
        j["c"] = m.code;
        j["s"] = m.sender;
        j["v"] = ToJson(m.value);
        j["f"] = m.flag;
        break;
    case Op::RpcCall:
        j["t"] = m.text;
        j["s"] = m.sender;
        j["r"] = ToJson(RoomValue(m.args));
        break;
    case Op::ChatSubscribe:
    case Op::ChatUnsubscribe:
        j["t"] = m.text;
        break;
    case Op::ChatPublish:
        j["t"] = m.text;
        j["v"] = ToJson(m.value);
        break;
    case Op::ChatSubscribed:
        j["t"] = m.text;
        j["r"] = ToJson(RoomValue(m.args));
        break;
    case Op::ChatMessage:
        j["t"] = m.text;
        j["u"] = m.userId;
        j["v"] = ToJson(m.value);
        break;
    }
    auto bytes = json::to_msgpack(j);
    return std::string(bytes.begin(), bytes.end());
}

// Ends with either a message or an error, never both. Keys that the operation does not use are
// ignored.
DecodeResult Decode(std::string_view bytes) {
    DecodeResult out;
    auto parsed = Parse(bytes, out.error);
    if (!parsed)
        return out;
    const json& j = *parsed;
    try {
        if (!j.is_object())
            throw BadMessage("a message is not a map");
        Message m;
        auto op = Int(j, "o");
        // Cast unchecked, 276 would read as 20 (Welcome).
        if (op < 0 || op > std::numeric_limits<std::uint8_t>::max())
            throw BadMessage("unknown operation " + std::to_string(op));
        // Any value from 0 to 255 is valid for the enum's byte type even without a named
        // operation; the default case refuses those.
        m.op = static_cast<Op>(op);
        switch (m.op) {
        case Op::Hello:
            m.text = Text(j, "t");
            m.userId = Text(j, "u");
            m.code = Int(j, "c");
            break;
        case Op::JoinRoom:
            m.text = Text(j, "t");
            m.flag = Bool(j, "f");
            break;
        case Op::CreateRoom:
            m.text = Text(j, "t");
            m.options = OptionsFromJson(Field(j, "n"));
            break;
        case Op::LeaveRoom:
        case Op::Welcome:
        case Op::Left:
            break;
        case Op::RaiseEvent:
            m.code = EventCode(j);
            m.value = FromJson(Field(j, "v"));
            m.target = Int(j, "g");
            // Events go to one of two groups, so other numbers are refused; a remote call's target
            // may be any actor number and is not limited here.
            if (m.target != ReceiversOthers && m.target != ReceiversAll)
                throw BadMessage("unknown event receivers");
            m.flag = Bool(j, "f");
            break;
        case Op::Rpc:
            m.text = Text(j, "t");
            m.target = Int(j, "g");
            m.args = Array(j, "r");
            break;
        case Op::SetRoomProperties:
            m.properties = Map(j, "p");
            m.webFlags = WebFlags(j);
            break;
        case Op::SetPlayerProperties:
            m.actor = Int(j, "a");
            m.properties = Map(j, "p");
            break;
        case Op::Joined: {
            m.text = Text(j, "t");
            m.actor = Int(j, "a");
            m.flag = Bool(j, "f");
            m.options = OptionsFromJson(Field(j, "n"));
            m.roomProperties = Map(j, "q");
            // Unlike PlayerEntered, this list may be empty or hold many players; one bad player
            // fails the whole message.
            const auto& players = Field(j, "l");
            if (!players.is_array())
                throw BadMessage("field \"l\" is not an array");
            for (const auto& p : players)
                m.players.push_back(PlayerFromJson(p));
            break;
        }
        case Op::JoinFailed:
        case Op::CreateFailed:
        case Op::Bye:
        case Op::Refused:
            m.code = Int(j, "c");
            m.text = Text(j, "t");
            break;
        case Op::PlayerEntered: {
            const auto& players = Field(j, "l");
            // Makes players[0] valid for whoever handles the message.
            if (!players.is_array() || players.size() != 1)
                throw BadMessage("field \"l\" is not an array of one player");
            m.players.push_back(PlayerFromJson(players[0]));
            break;
        }
        case Op::PlayerLeft:
            m.actor = Int(j, "a");
            m.flag = Bool(j, "f");
            break;
        case Op::PlayerRemoved:
            m.actor = Int(j, "a");
            break;
        case Op::RoomPropertiesChanged:
            m.actor = Int(j, "a");
            m.properties = Map(j, "p");
            m.webFlags = WebFlags(j);
            break;
        case Op::PlayerPropertiesChanged:
            m.actor = Int(j, "a");
            m.sender = Int(j, "s");
            m.properties = Map(j, "p");
            break;
        case Op::Event:
            m.code = EventCode(j);
            m.sender = Int(j, "s");
            m.value = FromJson(Field(j, "v"));
            m.flag = Bool(j, "f");
            break;
        case Op::RpcCall:
            m.text = Text(j, "t");
            m.sender = Int(j, "s");
            m.args = Array(j, "r");
            break;
        case Op::ChatSubscribe:
        case Op::ChatUnsubscribe:
            m.text = Text(j, "t");
            break;
        case Op::ChatPublish:
            m.text = Text(j, "t");
            m.value = FromJson(Field(j, "v"));
            // The value could be of any room type on the wire; after this check a handler can read
            // it as a string without testing again.
            if (!m.value.Get<std::string>())
                throw BadMessage("field \"v\" is not a string");
            break;
        case Op::ChatSubscribed: {
            m.text = Text(j, "t");
            m.args = Array(j, "r");
            for (const auto& entry : m.args) {
                const auto* pair = entry.Get<RoomValueArray>();
                // The order matters: the entry must be an array, then of size 2, before its
                // elements are looked at. An empty history passes.
                if (!pair || pair->size() != 2 || !(*pair)[0].Get<std::string>() ||
                    !(*pair)[1].Get<std::string>())
                    throw BadMessage("a history entry is not a [sender, text] pair");
            }
            break;
        }
        case Op::ChatMessage:
            m.text = Text(j, "t");
            m.userId = Text(j, "u");
            m.value = FromJson(Field(j, "v"));
            if (!m.value.Get<std::string>())
                throw BadMessage("field \"v\" is not a string");
            break;
        default:
            throw BadMessage("unknown operation " + std::to_string(op));
        }
        // Set only after every field has been read, so a failure halfway leaves no partly filled
        // message behind.
        out.message = std::move(m);
    } catch (const std::exception& e) {
        out.error = e.what();
    }
    return out;
}

} // namespace Room::Wire
