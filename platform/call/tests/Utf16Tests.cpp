/*
 * These tests pin down two byte formats: text as UTF-16LE, and the signalling frame that carries
 * an event's type, connection id and payload. Valid input must survive encoding and decoding
 * unchanged, while malformed bytes must give an empty result instead of a guess. Exact byte
 * sequences are checked as well, because a round trip alone would not notice both directions
 * sharing the same mistake.
 */
#include <gtest/gtest.h>

#include "platform/call/SignalingFrame.h"
#include "platform/call/Utf16.h"

namespace {

using Call::ConnectionId;
using Call::NetEventType;
namespace Utf16LE = Call::Utf16LE;
namespace SignalingFrame = Call::SignalingFrame;

std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
    std::vector<std::uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<std::uint8_t>(v));
    return out;
}

TEST(Utf16LE, TextsRoundTripByteForByte) {
    // The last text gives its length of 10, since building it from the literal alone would stop at
    // the zero byte after "nul".
    const std::vector<std::string> texts = {
        "",
        " {\"type\":\"SEAT_REQUEST\",\"positionIndex\":3}",
        "{\"info\":{\"userName\":\"Ren\",\"is360Source\":true}}",
        "  two blanks",
        "日本語のツアー",
        "emoji 😀 and flag 🇯🇵",
        std::string("nul\0inside", 10),
    };
    for (const auto& text : texts) {
        auto encoded = Utf16LE::Encode(text);
        auto decoded = Utf16LE::Decode(encoded);
        ASSERT_TRUE(decoded) << text;
        EXPECT_EQ(*decoded, text);
        EXPECT_EQ(Utf16LE::Encode(*decoded), encoded) << text;
    }
    EXPECT_EQ(Utf16LE::Encode(" {"), Bytes({' ', 0, '{', 0}));
    // U+1F600 less 0x10000 is 0xF600; its upper ten bits give the unit D83D and its lower ten
    // DE00, each stored low byte first.
    EXPECT_EQ(Utf16LE::Encode("😀"), Bytes({0x3D, 0xD8, 0x00, 0xDE}));
}

TEST(Utf16LE, BytesThatAreNoTextDecodeToNothingWithoutACrash) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Each unit takes two bytes, so 0x3D, 0xD8 is a high surrogate, which needs a low one such as
    // 0x00, 0xDE right after it.
    const std::vector<Case> cases = {
        {"one byte", Bytes({' '})},
        {"odd length", Bytes({' ', 0, '{'})},
        {"lone high surrogate at the end", Bytes({'a', 0, 0x3D, 0xD8})},
        {"high surrogate before a letter", Bytes({0x3D, 0xD8, 'a', 0})},
        {"lone low surrogate", Bytes({0x00, 0xDE, 'a', 0})},
        {"two high surrogates", Bytes({0x3D, 0xD8, 0x3D, 0xD8})},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Utf16LE::Decode(c.bytes)) << c.name;
        // False even for the odd-length case, whose first unit is the very blank asked for.
        EXPECT_FALSE(Utf16LE::StartsWith(c.bytes, " ")) << c.name;
        // Log lines still get something readable.
        EXPECT_FALSE(Utf16LE::DecodeLenient(c.bytes).empty()) << c.name;
    }
    // No bytes are a valid empty text, which differs from a failed decode.
    EXPECT_TRUE(Utf16LE::Decode({}));
    EXPECT_TRUE(Utf16LE::StartsWith(Utf16LE::Encode("{\"info\":1}"), "{\"info"));
}

TEST(SignalingFrame, EncodesTypeIdAndPayloadAndRefusesWhatIsNotAFrame) {
    const auto payload = Bytes({1, 2, 3});
    // The ids cover the edges of the signed 16-bit range: -1 travels as FF FF and must not come
    // back as 65535.
    for (std::int16_t id :
         {std::int16_t(0), std::int16_t(7), std::int16_t(-1), std::int16_t(16384), std::int16_t(32767)}) {
        auto frame = SignalingFrame::Encode(NetEventType::ReliableMessageReceived, ConnectionId(id), payload);
        ASSERT_EQ(frame.size(), SignalingFrame::HeaderSize + payload.size());
        auto event = SignalingFrame::Decode(frame);
        ASSERT_TRUE(event);
        EXPECT_EQ(event->type, NetEventType::ReliableMessageReceived);
        EXPECT_EQ(event->connectionId, ConnectionId(id));
        EXPECT_EQ(event->data, payload);
    }
    // Without a payload the frame is just its header: the type byte, then the id with its low byte
    // first.
    EXPECT_EQ(SignalingFrame::Encode(NetEventType::NewConnection, ConnectionId(0x0102)),
              Bytes({6, 0x02, 0x01}));
    // The first two are shorter than the three-byte header. The rest are long enough and are
    // refused for their type byte: 0, 9 and 0xFF.
    EXPECT_FALSE(SignalingFrame::Decode(Bytes({})));
    EXPECT_FALSE(SignalingFrame::Decode(Bytes({2, 0})));
    EXPECT_FALSE(SignalingFrame::Decode(Bytes({0, 0, 0})));
    EXPECT_FALSE(SignalingFrame::Decode(Bytes({9, 0, 0})));
    EXPECT_FALSE(SignalingFrame::Decode(Bytes({0xFF, 0, 0, 1})));
}

} // namespace
