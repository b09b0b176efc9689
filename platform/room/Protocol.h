#pragma once
// The room's wire protocol, shared by the client and the local room server.
//
// Every message is one MessagePack map, carried whole in one WebSocket binary
// frame or one ENet packet: "o" is the operation, the other members are the
// operation's fields (below). Room values travel as MessagePack values: null,
// bool, integer (int32), float (float32), string, array, string-keyed map;
// float and bool arrays as MessagePack binary of subtype 1 (little-endian
// float32s) and 2 (one byte 0 or 1 each), so they stay typed.
//
// Plain functions over plain data; any thread.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/room/RoomValue.h"

namespace Room::Wire {

inline constexpr int ProtocolVersion = 1;
// A larger message is refused by the server (the sender is disconnected).
inline constexpr std::size_t MaxMessageBytes = 512 * 1024;
// The chat service takes message texts up to this many bytes; a longer one
// ends the sender's connection, so the chat client refuses it before sending.
inline constexpr std::size_t MaxChatMessageBytes = 4 * 1024;

enum class Op : std::uint8_t {
    // client -> server
    Hello = 1,               // text = application id, userId, code = protocol version
    JoinRoom = 2,            // text = room name, flag = rejoin
    CreateRoom = 3,          // text = room name, options
    LeaveRoom = 4,           //
    RaiseEvent = 5,          // code, value = payload, target (EventReceivers), flag = reliable
    Rpc = 6,                 // text = method, target (0 all, -1 others, n actor), args
    SetRoomProperties = 7,   // properties, webFlags
    SetPlayerProperties = 8, // actor, properties
    // client -> chat service (after a Hello with the chat's application id)
    ChatSubscribe = 40,   // text = channel
    ChatUnsubscribe = 41, // text = channel
    ChatPublish = 42,     // text = channel, value = message text (a string)
    // server -> client
    Welcome = 20, //
    Joined = 21,  // text = room name, actor = local actor, flag = created, options, roomProperties, players
    JoinFailed = 22,              // code, text = message
    CreateFailed = 23,            // code, text = message
    Left = 24,                    //
    PlayerEntered = 25,           // players[0]
    PlayerLeft = 26,              // actor, flag = inactive (may rejoin)
    PlayerRemoved = 27,           // actor: an inactive player's time ran out
    RoomPropertiesChanged = 28,   // actor = writer, properties, webFlags
    PlayerPropertiesChanged = 29, // actor = player, sender = writer, properties
    Event = 30,                   // code, sender, value, flag = reliable
    RpcCall = 31,                 // text = method, sender, args
    Bye = 32,     // code (DisconnectCause of the server), text = reason; the connection ends next
    Refused = 33, // code = the refused operation (a property write over the room's bounds), text = reason
    // chat service -> client
    ChatSubscribed =
        50,           // text = channel, args = the channel's history, oldest first, as [sender, text] pairs
    ChatMessage = 51, // text = channel, userId = sender (as the service knows it), value = message text
};

// Event receivers.
inline constexpr std::int32_t ReceiversOthers = 0;
inline constexpr std::int32_t ReceiversAll = 1;
// Remote-call targets besides an actor number.
inline constexpr std::int32_t TargetAll = 0;
inline constexpr std::int32_t TargetOthers = -1;

// Failure codes of JoinFailed and CreateFailed.
enum class ErrorCode : std::int32_t {
    InvalidOperation = 1,
    GameDoesNotExist = 2,
    GameFull = 3,
    GameAlreadyExists = 4,
    RejoinNotSupported = 5,
    UserDoesNotExist = 6,
};

// Reasons a server ends a connection (the code of Bye).
enum class ByeCode : std::int32_t {
    InvalidAppId = 1,
    ProtocolError = 2,
    ServerShutdown = 3,
    Kicked = 4,
    Refused = 5,
};

struct PlayerInfo {
    std::int32_t actor = 0;
    std::optional<std::string> userId; // only when the room publishes user ids, or it is the receiver
    bool inactive = false;
    RoomValueMap properties;
    bool operator==(const PlayerInfo&) const = default;
};

struct RoomOptions {
    std::int32_t maxPlayers = 0; // 0: no limit
    bool publishUserId = false;
    std::int32_t playerTtlMs = 0;    // how long a player who dropped may rejoin; 0: not at all
    std::int32_t emptyRoomTtlMs = 0; // how long an empty room lives on
    RoomValueMap customProperties;   // initial room properties
    bool operator==(const RoomOptions&) const = default;
};

struct Message {
    Op op = Op::Hello;
    std::string text;
    std::string userId;
    std::int32_t code = 0;
    std::int32_t actor = 0;
    std::int32_t sender = 0;
    std::int32_t target = 0;
    bool flag = false;
    std::uint8_t webFlags = 0;
    RoomValue value;
    RoomValueArray args;
    RoomValueMap properties;
    RoomValueMap roomProperties;
    RoomOptions options;
    std::vector<PlayerInfo> players;
    bool operator==(const Message&) const = default;
};

// MessagePack bytes of the message (only the fields its operation uses).
std::string Encode(const Message& message);

// The message, or the reason it is not one: not MessagePack, nested deeper
// than 32, an unknown operation, a missing field or one of the wrong type.
struct DecodeResult {
    std::optional<Message> message;
    std::string error;
};
DecodeResult Decode(std::string_view bytes);

// How many bytes a value (or a string, as a map key) takes in a message, without encoding it:
// what a server bounds stored properties by.
std::size_t EncodedSize(const RoomValue& value);
std::size_t EncodedSize(std::string_view text);

// A room value alone, as it travels inside messages (for tests and fuzzing).
std::string EncodeValue(const RoomValue& value);
std::optional<RoomValue> DecodeValue(std::string_view bytes, std::string* error = nullptr);

} // namespace Room::Wire
