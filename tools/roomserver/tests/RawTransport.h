#pragma once
// A test's own bare connection to the room server: the room client's transport
// alone, with no client logic on top, so a test says Hello (or never does) and
// sends whatever bytes it likes, broken ones included. What the server sends
// waits in a list the test reads with bounded waits.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/room/AppSettings.h"
#include "platform/room/Protocol.h"
#include "platform/room/detail/Transport.h"
#include "tools/roomserver/RoomServer.h"

namespace RoomTests {

class RawTransport {
public:
    // Connects and, with hello, says Hello as userId and waits for the answer.
    RawTransport(RoomServer::Protocol protocol, const Room::AppSettings& settings, bool hello = true,
                 const std::string& userId = "raw") {
        namespace Wire = Room::Wire;
        Room::detail::TransportOptions options;
        options.caFile = settings.caFile;
        transport = protocol == RoomServer::Protocol::Udp ? Room::detail::MakeEnetTransport(options)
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
        if (!hello)
            return;
        Wire::Message m;
        m.op = Wire::Op::Hello;
        m.text = settings.appIdRealtime;
        m.userId = userId;
        m.code = Wire::ProtocolVersion;
        Send(m);
        Wait([&] { return !received.empty() || closed; });
    }

    void Send(std::string bytes, bool reliable = true) { transport->Send(std::move(bytes), reliable); }
    void Send(const Room::Wire::Message& m, bool reliable = true) { Send(Room::Wire::Encode(m), reliable); }

    // Joins (or creates) a room and waits for the answer; true when in it.
    bool Join(const std::string& room, bool create = false) {
        namespace Wire = Room::Wire;
        Wire::Message m;
        m.op = create ? Wire::Op::CreateRoom : Wire::Op::JoinRoom;
        m.text = room;
        if (create)
            m.options = {30, true, 5000, 5000, {}};
        Send(m);
        return WaitFor(Wire::Op::Joined).has_value();
    }

    bool IsOpen() {
        std::lock_guard lock(mutex);
        return open && !closed;
    }
    bool WaitClosed() {
        return Wait([&] { return closed; });
    }
    // The first message of that operation, waiting for it.
    std::optional<Room::Wire::Message> WaitFor(Room::Wire::Op op) {
        std::optional<Room::Wire::Message> found;
        Wait([&] {
            for (const auto& m : received)
                if (m.op == op) {
                    found = m;
                    return true;
                }
            return closed;
        });
        return found;
    }
    // Waits until count messages of either operation have come; false when the bound passed first.
    bool WaitCount(std::size_t count, Room::Wire::Op op, std::optional<Room::Wire::Op> orOp = std::nullopt) {
        return Wait([&] {
            return static_cast<std::size_t>(std::count_if(received.begin(), received.end(), [&](auto& m) {
                       return m.op == op || (orOp && m.op == *orOp);
                   })) >= count;
        });
    }
    std::optional<Room::Wire::Message> LastBye() {
        std::lock_guard lock(mutex);
        for (auto it = received.rbegin(); it != received.rend(); ++it)
            if (it->op == Room::Wire::Op::Bye)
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
    std::vector<Room::Wire::Message> received;
    std::unique_ptr<Room::detail::Transport> transport;
};

} // namespace RoomTests
