#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/room/Protocol.h"
#include "platform/room/RoomValue.h"

using Room::RoomValue;
using Room::RoomValueArray;
using Room::RoomValueMap;
using Room::RoomValueType;
namespace Wire = Room::Wire;

TEST(RoomValues, EveryTypeSurvivesTheWireWithItsType) {
    std::vector<RoomValue> values = {
        RoomValue(),
        RoomValue(true),
        RoomValue(false),
        RoomValue(0),
        RoomValue(-7),
        RoomValue(std::numeric_limits<std::int32_t>::max()),
        RoomValue(std::numeric_limits<std::int32_t>::min()),
        RoomValue(2.0f), // a whole float must not come back as an int
        RoomValue(0.1f),
        RoomValue(""),
        RoomValue("2"), // nor a numeric text as a number
        RoomValue("Grüße ✓"),
        RoomValue(std::vector<float>{}),
        RoomValue(std::vector<float>{1.5f, -0.0f, 3.4e38f}),
        RoomValue(std::vector<bool>{}),
        RoomValue(std::vector<bool>{true, false, true}),
        RoomValue(RoomValueArray{}),
        RoomValue(RoomValueArray{RoomValue(1), RoomValue(1.0f), RoomValue("1"), RoomValue()}),
        RoomValue(RoomValueMap{}),
        RoomValue(
            RoomValueMap{{"data", RoomValue(RoomValueMap{{"avatarURL", RoomValue("https://m.test/a.glb")},
                                                         {"isMuted", RoomValue(false)}})}}),
    };
    for (const auto& v : values) {
        SCOPED_TRACE(std::string(Room::RoomValueTypeName(v.Type())) + " " + v.ToText());
        auto bytes = Wire::EncodeValue(v);
        std::string error;
        auto back = Wire::DecodeValue(bytes, &error);
        ASSERT_TRUE(back) << error;
        EXPECT_EQ(back->Type(), v.Type());
        EXPECT_EQ(*back, v);
    }
    EXPECT_EQ(static_cast<unsigned char>(Wire::EncodeValue(RoomValue(2.0f))[0]), 0xca)
        << "a float32 on the wire";
}

TEST(RoomValues, DecodingRefusesWhatNoRoomValueIs) {
    std::string deep;
    for (int i = 0; i < 40; ++i)
        deep += '\x91'; // an array of one ...
    deep += '\xc0';
    struct Case {
        const char* name;
        std::string bytes;
    };
    std::vector<Case> cases = {
        {"empty", ""},
        {"never-used byte", std::string("\xc1", 1)},
        {"truncated string", std::string("\xa5"
                                         "ab",
                                         3)},
        {"nested deeper than 32", deep},
        {"int64 beyond 32 bits", std::string("\xd3\x00\x00\x00\x01\x00\x00\x00\x00", 9)},
        {"uint beyond int32", std::string("\xce\x80\x00\x00\x00", 5)},
        {"binary without a type", std::string("\xc4\x02\x01\x02", 4)},
        {"float array of 3 bytes", std::string("\xc7\x03\x01\x00\x00\x00", 6)},
        {"bool array holding 2", std::string("\xc7\x01\x02\x02", 4)},
        {"unknown binary type", std::string("\xc7\x01\x09\x00", 4)},
        {"map with a number key", std::string("\x81\x01\x02", 3)},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(Wire::DecodeValue(c.bytes, &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
}

TEST(RoomValues, TextFormsAndPropertyMerges) {
    EXPECT_EQ(RoomValue(true).ToText(), "True");
    EXPECT_EQ(RoomValue(false).ToText(), "False");
    EXPECT_EQ(RoomValue(-3).ToText(), "-3");
    EXPECT_EQ(RoomValue(12.0f).ToText(), "12");
    EXPECT_EQ(RoomValue(0.5f).ToText(), "0.5");
    EXPECT_EQ(RoomValue(std::nanf("")).ToText(), "NaN");
    EXPECT_EQ(RoomValue().ToText(), "");
    EXPECT_EQ(RoomValue("Pause").ToText(), "Pause");

    RoomValueMap props{{"a", RoomValue(1)}, {"b", RoomValue("x")}};
    Room::MergeProperties(props, {{"a", RoomValue()}, {"c", RoomValue(2.5f)}, {"missing", RoomValue()}});
    EXPECT_EQ(props, (RoomValueMap{{"b", RoomValue("x")}, {"c", RoomValue(2.5f)}}));
}

TEST(WireMessages, EachOperationRoundTrips) {
    Wire::PlayerInfo guide{1, "guide-device", false, {{"inSession", RoomValue(true)}}};
    Wire::PlayerInfo guest{2, std::nullopt, true, {}};
    std::vector<Wire::Message> messages;
    auto add = [&](Wire::Op op, auto fill) {
        Wire::Message m;
        m.op = op;
        fill(m);
        messages.push_back(m);
    };
    add(Wire::Op::Hello, [](auto& m) {
        m.text = "local-room-app";
        m.userId = "device-1";
        m.code = Wire::ProtocolVersion;
    });
    add(Wire::Op::JoinRoom, [](auto& m) {
        m.text = "6650f0a0c0ffee0000000001";
        m.flag = true;
    });
    add(Wire::Op::CreateRoom, [](auto& m) {
        m.text = "room";
        m.options = {30, true, 5000, 5000, {{"sessionId", RoomValue("s-1")}}};
    });
    add(Wire::Op::LeaveRoom, [](auto&) {});
    add(Wire::Op::RaiseEvent, [](auto& m) {
        m.code = 107;
        m.value = RoomValue(std::vector<float>{1, 2, 3, 0, 0, 1});
        m.target = Wire::ReceiversAll;
    });
    add(Wire::Op::Rpc, [](auto& m) {
        m.text = "onAvatarPlatform";
        m.target = 3;
        m.args = {RoomValue(1)};
    });
    add(Wire::Op::SetRoomProperties, [](auto& m) {
        m.properties = {{"playSessionAssetID", RoomValue()}};
        m.webFlags = 9;
    });
    add(Wire::Op::SetPlayerProperties, [](auto& m) {
        m.actor = 2;
        m.properties = {{"inSession", RoomValue(true)}};
    });
    add(Wire::Op::Welcome, [](auto&) {});
    add(Wire::Op::Joined, [&](auto& m) {
        m.text = "room";
        m.actor = 2;
        m.options = {30, true, 5000, 5000, {}};
        m.roomProperties = {{"tourState", RoomValue(2)}};
        m.players = {guide, guest};
    });
    add(Wire::Op::JoinFailed, [](auto& m) {
        m.code = static_cast<int>(Wire::ErrorCode::GameDoesNotExist);
        m.text = "Game does not exist";
    });
    add(Wire::Op::CreateFailed, [](auto& m) { m.code = 4; });
    add(Wire::Op::Left, [](auto&) {});
    add(Wire::Op::PlayerEntered, [&](auto& m) { m.players = {guide}; });
    add(Wire::Op::PlayerLeft, [](auto& m) {
        m.actor = 2;
        m.flag = true;
    });
    add(Wire::Op::PlayerRemoved, [](auto& m) { m.actor = 2; });
    add(Wire::Op::RoomPropertiesChanged, [](auto& m) {
        m.actor = 1;
        m.properties = {{"muteAll", RoomValue(true)}};
        m.webFlags = 9;
    });
    add(Wire::Op::PlayerPropertiesChanged, [](auto& m) {
        m.actor = 2;
        m.sender = 1;
        m.properties = {{"inSession", RoomValue(false)}};
    });
    add(Wire::Op::Event, [](auto& m) {
        m.code = 17;
        m.sender = 1;
        m.value = RoomValue("True");
        m.flag = true;
    });
    add(Wire::Op::RpcCall, [](auto& m) {
        m.text = "getSyncMessageRPC";
        m.sender = 1;
        m.args = {RoomValue(4)};
    });
    add(Wire::Op::Bye, [](auto& m) {
        m.code = static_cast<int>(Wire::ByeCode::InvalidAppId);
        m.text = "Invalid application id \"x\"";
    });
    add(Wire::Op::ChatSubscribe, [](auto& m) { m.text = "session-42"; });
    add(Wire::Op::ChatUnsubscribe, [](auto& m) { m.text = "session-42"; });
    add(Wire::Op::ChatPublish, [](auto& m) {
        m.text = "session-42";
        m.value = RoomValue("Hello#$#Fri, 25 Dec 2026 18:40:38 GMT");
    });
    add(Wire::Op::ChatSubscribed, [](auto& m) {
        m.text = "session-42";
        m.args = {RoomValue(Room::RoomValueArray{RoomValue("guide"), RoomValue("Welcome")})};
    });
    add(Wire::Op::ChatMessage, [](auto& m) {
        m.text = "session-42";
        m.userId = "guide";
        m.value = RoomValue("Welcome");
    });
    add(Wire::Op::Refused, [](auto& m) {
        m.code = static_cast<int>(Wire::Op::SetRoomProperties);
        m.text = "the room's properties would pass 1048576 bytes";
    });
    for (const auto& m : messages) {
        SCOPED_TRACE(static_cast<int>(m.op));
        auto decoded = Wire::Decode(Wire::Encode(m));
        ASSERT_TRUE(decoded.message) << decoded.error;
        EXPECT_EQ(*decoded.message, m);
    }
}

TEST(WireMessages, FieldsOfTheWrongShapeAreRefused) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* error;
    };
    std::vector<Case> cases = {
        {"not a map", std::string("\x91\x01", 2), "a message is not a map"},
        {"no operation", std::string("\x80", 1), "missing field \"o\""},
        // {"o": 5, "c": 300, "v": nil, "g": 1, "f": false}
        {"event code over a byte",
         std::string("\x85\xa1o\x05\xa1\x63\xcd\x01\x2c\xa1v\xc0\xa1g\x01\xa1\x66\xc2", 18),
         "an event code outside a byte"},
        // {"o": 5, "c": 1, "v": nil, "g": 7, "f": false}
        {"unknown receivers", std::string("\x85\xa1o\x05\xa1\x63\x01\xa1v\xc0\xa1g\x07\xa1\x66\xc2", 16),
         "unknown event receivers"},
        // {"o": 7, "p": {}, "w": 256}
        {"web flags over a byte", std::string("\x83\xa1o\x07\xa1p\x80\xa1w\xcd\x01\x00", 12),
         "web flags outside a byte"},
        // {"o": 276}: the operation's byte alone would be Welcome
        {"operation beyond a byte", std::string("\x81\xa1o\xcd\x01\x14", 6), "unknown operation 276"},
        // {"o": -236}: likewise
        {"negative operation", std::string("\x81\xa1o\xd1\xff\x14", 6), "unknown operation -236"},
        // {"o": 4.0}
        {"operation as a float", std::string("\x81\xa1o\xca\x40\x80\x00\x00", 8),
         "field \"o\" is not an integer"},
    };
    for (const auto& c : cases) {
        auto decoded = Wire::Decode(c.bytes);
        EXPECT_FALSE(decoded.message) << c.name;
        EXPECT_EQ(decoded.error, c.error) << c.name;
    }
}

TEST(WireValues, TheEncodedSizeOfAValueIsWhatItsEncodingTakes) {
    const std::vector<std::pair<const char*, RoomValue>> values = {
        {"null", RoomValue()},
        {"bool", RoomValue(true)},
        {"small int", RoomValue(127)},
        {"int8", RoomValue(-33)},
        {"uint8", RoomValue(200)},
        {"int16", RoomValue(-300)},
        {"uint16", RoomValue(60000)},
        {"int32", RoomValue(-70000)},
        {"uint32", RoomValue(2000000000)},
        {"float", RoomValue(0.1f)},
        {"short string", RoomValue("abc")},
        {"string of 31", RoomValue(std::string(31, 's'))},
        {"string of 200", RoomValue(std::string(200, 's'))},
        {"string of 70000", RoomValue(std::string(70000, 's'))},
        {"one float", RoomValue(std::vector<float>{1})},
        {"seven floats", RoomValue(std::vector<float>{1, 2, 3, 4, 5, 6, 7})},
        {"many floats", RoomValue(std::vector<float>(20000, 1.5f))},
        {"two flags", RoomValue(std::vector<bool>{true, false})},
        {"three flags", RoomValue(std::vector<bool>{true, false, true})},
        {"array", RoomValue(RoomValueArray{RoomValue(1), RoomValue("x"), RoomValue()})},
        {"long array", RoomValue(RoomValueArray(20, RoomValue(1)))},
        {"map", RoomValue(RoomValueMap{{"a", RoomValue(1)},
                                       {"nested", RoomValue(RoomValueMap{{"b", RoomValue()}})}})},
    };
    for (const auto& [name, value] : values)
        EXPECT_EQ(Wire::EncodedSize(value), Wire::EncodeValue(value).size()) << name;
    EXPECT_EQ(Wire::EncodedSize(std::string_view("key")), Wire::EncodeValue(RoomValue("key")).size());
}
