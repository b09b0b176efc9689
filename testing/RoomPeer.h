#pragma once
// A scripted member of a room for tests: another participant (the guide, a web
// client) that joins through the real room client over a real socket and
// records everything the room tells it.
//
// Threads: main thread (the test's), like the client it owns. It pumps its own
// client: PumpUntil waits for incoming traffic (never sleeps blindly) up to a
// generous bound. A test that also drives an application client pumps that
// one through its frame loop.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/room/RoomClient.h"

namespace Testing {

class RoomPeer {
public:
    // settings: where the server is (protocol, host, port, CA file, app id);
    // the user id is set here.
    RoomPeer(std::string userId, Room::AppSettings settings, Room::RoomClientOptions options = {});
    ~RoomPeer();
    RoomPeer(const RoomPeer&) = delete;
    RoomPeer& operator=(const RoomPeer&) = delete;

    Room::RoomClient& Client() { return client; }
    const std::string& UserId() const { return userId; }

    // Runs Service() until done() holds or the bound passes; false on time-out.
    bool PumpUntil(const std::function<bool()>& done,
                   std::chrono::milliseconds bound = std::chrono::milliseconds(15000));
    // Service() once for whatever has arrived, without waiting.
    void Pump() { client.Service(); }

    // Connects, then joins the room, creating it with options when it does not
    // exist; true when in the room.
    bool Join(const std::string& roomName, const std::optional<Room::RoomOptions>& createWith = std::nullopt);
    bool Connect();
    void Disconnect();
    // Disconnects and waits for the Disconnected callback.
    bool DisconnectAndWait();

    std::int32_t ActorNumber() const;

    // What the room told this member, in arrival order.
    std::vector<std::string> callbacks; // "Connected", "JoinedRoom", "PlayerEnteredRoom 2", ...
    std::vector<Room::EventData> events;
    std::vector<Room::RpcCall> rpcs;
    std::vector<Room::RoomValueMap> roomChanges;
    std::vector<std::pair<std::int32_t, Room::RoomValueMap>> playerChanges;
    std::vector<std::int32_t> entered;
    std::vector<std::int32_t> left;
    std::vector<std::pair<int, std::string>> joinFailures;
    std::vector<std::pair<int, std::string>> createFailures;
    std::vector<std::pair<Room::DisconnectCause, std::string>> disconnects;

private:
    std::string userId;
    Room::AppSettings settings;
    Room::RoomClient client;
    std::vector<Engine::Connection> subscriptions;
};

} // namespace Testing
