#pragma once
// corvane-guide as a member of the session's room and chat: joins the room
// named by the session id as user "guide" (creating it, when first, with the
// options a guest would use and the room property "sessionId"), subscribes to
// the session's chat channel, and does what the guide's commands ask there:
// a chat text in the guests' format, or a web client's statistics report as
// room event 15.
//
// Threads: the thread that calls Update (the program's loop, or a test); it
// owns its room and chat clients.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/core/DateTime.h"
#include "platform/engine/base/Event.h"
#include "platform/room/AppSettings.h"

namespace Room {
class ChatClient;
class RoomClient;
} // namespace Room

namespace Guide {

struct RoomMemberOptions {
    // Where the room server is (host and port of its secure WebSocket), and its CA file.
    std::string server;
    int port = 0;
    std::string caFile;
    std::string roomAppId = "local-room-app";
    // Empty: the guide does not chat.
    std::string chatAppId;
    std::string userId = "guide";
    // The room's name and its "sessionId".
    std::string sessionId;
    int maxPlayers = 30;
    // The chat's send time (tests pin it).
    std::function<Corvane::Core::DateTime()> utcNow = [] { return Corvane::Core::DateTime::UtcNow(); };
    std::function<void(const std::string&)> log;
};

// The chat text as the guests send theirs: the text, "#$#" and the UTC time
// in RFC 1123 form; a blank text or one holding "#$#" goes unchanged.
std::string ChatText(const std::string& text, const Corvane::Core::DateTime& now);
// A web client's statistics report (event 15) of userName, with that many dropped frames.
std::string WebStatsReport(const std::string& userName, int droppedFrames);

class GuideRoomMember {
public:
    // sharedRoom: a room client another part of the guide owns, connects and
    // pumps (the super-freeze host): the guide is one member of the room, so
    // this one only chats and raises events through it.
    explicit GuideRoomMember(RoomMemberOptions options, Room::RoomClient* sharedRoom = nullptr);
    ~GuideRoomMember();
    GuideRoomMember(const GuideRoomMember&) = delete;
    GuideRoomMember& operator=(const GuideRoomMember&) = delete;

    // Starts connecting the room (unless shared) and the chat; false when the settings name no server.
    bool Start();
    // Pumps both clients.
    void Update();
    // Blocks until either client has received something or the time is up (tests).
    void WaitForIncoming(int milliseconds);

    bool InRoom() const;
    bool ChatReady() const;
    bool Failed() const { return failed; }

    // Each answers the one line that reports what it did, or why it could not.
    std::string Chat(const std::string& text);
    std::string Stats(bool bad);

private:
    void Log(const std::string& line) const;
    bool StartRoom();
    bool StartChat();
    void JoinOrCreate();
    Room::AppSettings Settings() const;

    RoomMemberOptions options;
    std::unique_ptr<Room::RoomClient> ownRoom;
    Room::RoomClient* room = nullptr;
    bool sharesRoom = false;
    std::unique_ptr<Room::ChatClient> chat;
    std::vector<Engine::Connection> subscriptions;
    bool failed = false;
};

} // namespace Guide
