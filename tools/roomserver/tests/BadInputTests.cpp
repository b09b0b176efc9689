// Hostile or broken senders: the server closes only their connection, with a
// logged reason, and the room goes on.
#include <condition_variable>
#include <mutex>

#include "platform/room/Protocol.h"
#include "platform/room/detail/Transport.h"
#include "tools/roomserver/tests/RoomFixture.h"

using Room::RoomValue;
using RoomServer::Protocol;
using RoomTests::RoomFixture;
namespace Wire = Room::Wire;

namespace {

// A bare transport that says Hello and then sends whatever the test gives it.
class RawSender {
public:
    RawSender(Protocol protocol, const Room::AppSettings& settings) {
        Room::detail::TransportOptions options;
        options.caFile = settings.caFile;
        transport = protocol == Protocol::Udp ? Room::detail::MakeEnetTransport(options)
                                              : Room::detail::MakeWebSocketTransport(options);
        Room::detail::TransportHandlers h;
        h.OnOpen = [this] { Note([&] { open = true; }); };
        h.OnMessage = [this](std::string bytes) {
            auto decoded = Wire::Decode(bytes);
            Note([&] {
                if (decoded.message)
                    received.push_back(*decoded.message);
            });
        };
        h.OnClose = [this](Room::detail::TransportEnd, std::string) { Note([&] { closed = true; }); };
        transport->Connect("127.0.0.1", settings.port, std::move(h));
        Wait([&] { return open || closed; });
        Wire::Message hello;
        hello.op = Wire::Op::Hello;
        hello.text = settings.appIdRealtime;
        hello.userId = "raw";
        hello.code = Wire::ProtocolVersion;
        transport->Send(Wire::Encode(hello), true);
        Wait([&] { return !received.empty() || closed; });
    }

    void Send(std::string bytes) { transport->Send(std::move(bytes), true); }

    bool WaitClosed() {
        return Wait([&] { return closed; });
    }
    std::optional<Wire::Message> LastBye() {
        std::lock_guard lock(mutex);
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->op == Wire::Op::Bye)
                return *it;
        return std::nullopt;
    }

private:
    template <typename F> void Note(F&& f) {
        {
            std::lock_guard lock(mutex);
            f();
        }
        changed.notify_all();
    }
    template <typename P> bool Wait(P&& done) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(15), done);
    }

    std::mutex mutex;
    std::condition_variable changed;
    bool open = false;
    bool closed = false;
    std::vector<Wire::Message> received;
    std::unique_ptr<Room::detail::Transport> transport;
};

} // namespace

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
        {"over 512 KiB", Wire::EncodeValue(RoomValue(std::string(600 * 1024, 'x'))),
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
        RawSender raw(GetParam(), Settings());
        raw.Send(c.bytes);
        ASSERT_TRUE(raw.WaitClosed());
        ASSERT_TRUE(server->WaitForClosedForErrors(errorsBefore + 1, std::chrono::seconds(15)));
        auto errors = server->ClosedForErrors();
        ASSERT_EQ(errors.size(), errorsBefore + 1);
        EXPECT_EQ(errors.back().rfind(c.reason, 0), 0u) << errors.back();
        if (GetParam() == Protocol::Udp || std::string(c.name) != "over 512 KiB") {
            auto bye = raw.LastBye();
            ASSERT_TRUE(bye) << "the sender is told why";
            EXPECT_EQ(bye->code, static_cast<int>(Wire::ByeCode::ProtocolError));
        }
    }
    // The members are still there and still talk.
    ASSERT_TRUE(a.Client().RaiseEvent(5, RoomValue(1), {Room::EventReceivers::Others, true}));
    ASSERT_TRUE(b.PumpUntil([&] { return b.events.size() == 1; }));
    EXPECT_TRUE(a.disconnects.empty());
    EXPECT_TRUE(b.disconnects.empty());
    EXPECT_EQ(server->GetRoom("robust")->members.size(), 2u);
}
