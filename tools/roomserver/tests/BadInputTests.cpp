// Hostile or broken senders: the server closes only their connection, with a
// logged reason, and the room goes on.
#include "platform/room/Protocol.h"
#include "tools/roomserver/tests/RawTransport.h"
#include "tools/roomserver/tests/RoomFixture.h"

using Room::RoomValue;
using RoomServer::Protocol;
using RoomTests::RawTransport;
using RoomTests::RoomFixture;
namespace Wire = Room::Wire;

class BadInput : public RoomFixture {};
INSTANTIATE_TEST_SUITE_P(Both, BadInput, ::testing::Values(Protocol::WebSocketSecure, Protocol::Udp),
                         RoomTests::ProtocolName);

TEST_P(BadInput, AMalformedMessageClosesOnlyItsSender) {
    auto& a = Peer("user-a");
    auto& b = Peer("user-b");
    ASSERT_TRUE(a.Join("robust", Options()));
    ASSERT_TRUE(b.Join("robust"));

    Wire::Message unknownOp;
    unknownOp.op = static_cast<Wire::Op>(99);
    Wire::Message serverOnlyOp;
    serverOnlyOp.op = Wire::Op::Welcome;
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason; // the start of the logged reason
    };
    std::vector<Case> cases = {
        {"not MessagePack", std::string("\xc1\xc1\xc1", 3), "unreadable message"},
        {"over 512 KiB", Wire::EncodeValue(RoomValue(std::string(520 * 1024, 'x'))),
         "a frame over 524288 bytes"},
        // Past what the transport used to take at all: cut with no word before.
        {"over 576 KiB", Wire::EncodeValue(RoomValue(std::string(600 * 1024, 'x'))),
         "a frame over 524288 bytes"},
        // {"o": 99}
        {"unknown operation", std::string("\x81\xa1o\x63", 4), "unreadable message: unknown operation 99"},
        {"server operation", Wire::Encode(serverOnlyOp), "operation 20 is not one a client sends"},
        // {"o": 2, "t": 5, "f": false}: a join whose room name is a number
        {"wrong type", std::string("\x83\xa1o\x02\xa1t\x05\xa1\x66\xc2", 10),
         "unreadable message: field \"t\" is not a string"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto errorsBefore = server->ClosedForErrors().size();
        RawTransport raw(GetParam(), Settings());
        raw.Send(c.bytes);
        ASSERT_TRUE(raw.WaitClosed());
        ASSERT_TRUE(server->WaitForClosedForErrors(errorsBefore + 1, std::chrono::seconds(15)));
        auto errors = server->ClosedForErrors();
        ASSERT_EQ(errors.size(), errorsBefore + 1);
        EXPECT_EQ(errors.back().rfind(c.reason, 0), 0u) << errors.back();
        auto bye = raw.LastBye();
        ASSERT_TRUE(bye) << "the sender is told why";
        EXPECT_EQ(bye->code, static_cast<int>(Wire::ByeCode::ProtocolError));
    }
    // The members are still there and still talk.
    ASSERT_TRUE(a.Client().RaiseEvent(5, RoomValue(1), {Room::EventReceivers::Others, true}));
    ASSERT_TRUE(b.PumpUntil([&] { return b.events.size() == 1; }));
    EXPECT_TRUE(a.disconnects.empty());
    EXPECT_TRUE(b.disconnects.empty());
    EXPECT_EQ(server->GetRoom("robust")->members.size(), 2u);
}
