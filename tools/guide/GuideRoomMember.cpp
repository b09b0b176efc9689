/*
 * Connects the guide to the session's room and chat, and turns chat and stats commands into
 * messages there. Start subscribes the handlers and connects; Update then has to be called
 * repeatedly to service the clients, and their events drive the rest: joining or creating the room
 * and subscribing to the chat channel. The handlers share the log and the failed flag. Chat and
 * Stats check the state anew on each call and answer with one line of text. A shared room client
 * is used to send and to ask for its state, but is neither connected nor serviced here.
 */
#include "tools/guide/GuideRoomMember.h"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "platform/room/ChatClient.h"
#include "platform/room/RoomClient.h"

namespace Guide {

namespace {

// The room event of a web client's statistics.
constexpr std::uint8_t WebStatsEventCode = 15;
// Five seconds, used for both playerTtl and emptyRoomTtl when the guide creates the room.
constexpr std::int32_t TimeToLiveMs = 5000;

// True for an empty text too, since all_of holds on an empty range. The range from tab to carriage
// return also covers line feed, vertical tab and form feed, independent of the locale.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

nlohmann::ordered_json Ranged(double current, double avg, double min, double max) {
    return {{"current", current}, {"avg", avg}, {"min", min}, {"max", max}};
}

} // namespace

// "hi" becomes "hi#$#" followed by the time. A text that already holds the separator gets no
// second one, so stamping a stamped text changes nothing.
std::string ChatText(const std::string& text, const Corvane::Core::DateTime& now) {
    if (IsBlank(text) || text.find("#$#") != std::string::npos)
        return text;
    return text + "#$#" + now.ToRfc1123String();
}

// Only the user name and the two dropped-frame counts vary; the other figures are constants.
// ordered_json keeps the keys in the order written here, where plain json would sort them. The
// name has to be valid UTF-8, or dump() throws.
std::string WebStatsReport(const std::string& userName, int droppedFrames) {
    nlohmann::ordered_json quality{{"droppedVideoFrames", droppedFrames},
                                   {"droppedVideoFramesCurrent", droppedFrames},
                                   {"corruptedVideoFrames", 0},
                                   {"corruptedVideoFramesCurrent", 0},
                                   // A browser's millisecond timestamp, with its fraction.
                                   {"creationTime", 81234.5},
                                   {"totalVideoFrames", 2400}};
    nlohmann::ordered_json stats{
        {"currentTime", 80.25},
        {"playout", {{"start", 0.0}, {"end", 80.25}}},
        {"buffer", {{"start", 0.0}, {"end", 82.5}, {"delay", Ranged(1.5, 1.25, 0.5, 2.0)}}},
        {"quality", quality},
        {"bitrate", Ranged(2500, 2400, 1800, 3000)},
        {"framerate", Ranged(30, 29.5, 24, 30)}};
    return nlohmann::ordered_json{{"userName", userName}, {"stats", stats}}.dump();
}

// sharesRoom is fixed here, from whether a client was passed in. Without one, room stays null
// until StartRoom creates the guide's own, which is why InRoom tests the pointer first.
GuideRoomMember::GuideRoomMember(RoomMemberOptions o, Room::RoomClient* sharedRoom)
    : options(std::move(o)), room(sharedRoom), sharesRoom(sharedRoom != nullptr) {}

GuideRoomMember::~GuideRoomMember() {
    // The handlers capture this, so their connections are dropped before the chat and room clients
    // are destroyed.
    subscriptions.clear();
}

void GuideRoomMember::Log(const std::string& line) const {
    if (options.log)
        options.log(line);
}

// One set of settings serves both connections: it carries the room's and the chat's app ids, and
// each client is given the whole of it.
Room::AppSettings GuideRoomMember::Settings() const {
    Room::AppSettings s;
    s.protocol = Room::ConnectionProtocol::WebSocketSecure;
    s.server = options.server;
    s.port = options.port;
    s.caFile = options.caFile;
    s.appIdRealtime = options.roomAppId;
    s.appIdChat = options.chatAppId;
    s.authUserId = options.userId;
    return s;
}

bool GuideRoomMember::Start() {
    // With a shared room this goes straight to the chat. If the guide's own room cannot start
    // connecting, the chat is not tried.
    if (!sharesRoom && !StartRoom())
        return false;
    return StartChat();
}

// Subscribes every handler before connecting, so that no event can come before its handler. A true
// result means only that connecting has begun; whether the room was reached shows later in InRoom
// or Failed.
bool GuideRoomMember::StartRoom() {
    ownRoom = std::make_unique<Room::RoomClient>();
    // The other methods use this plain pointer, so they need not know whether the room client is
    // owned or shared.
    room = ownRoom.get();
    auto& r = *room;
    subscriptions.push_back(r.ConnectedToMaster.Subscribe([this] { room->JoinRoom(options.sessionId); }));
    // Any failed join leads to an attempt to create the room; the error code and message are not
    // looked at.
    subscriptions.push_back(r.JoinRoomFailed.Subscribe([this](int, const std::string&) { JoinOrCreate(); }));
    subscriptions.push_back(r.CreateRoomFailed.Subscribe([this](int, const std::string& message) {
        // Someone created it meanwhile: join theirs.
        if (message == "A game with this name already exists") {
            room->JoinRoom(options.sessionId);
            return;
        }
        // Any other reason is final: it is logged and Failed() turns true, with no further
        // attempt.
        Log("could not create room " + options.sessionId + ": " + message);
        failed = true;
    }));
    subscriptions.push_back(r.JoinedRoom.Subscribe([this] {
        Log(fmt::format("in room {} as actor {}", options.sessionId, room->LocalPlayer()->ActorNumber()));
    }));
    subscriptions.push_back(
        r.Disconnected.Subscribe([this](Room::DisconnectCause cause, const std::string& why) {
            // A disconnect the client itself asked for is neither logged nor counted as a failure.
            if (cause == Room::DisconnectCause::DisconnectByClient)
                return;
            Log(fmt::format("left room {}: {} {}", options.sessionId, Room::DisconnectCauseName(cause), why));
            failed = true;
        }));
    return room->ConnectUsingSettings(Settings());
}

bool GuideRoomMember::StartChat() {
    // Running without chat is a valid setup, so this counts as success. chat stays null, and the
    // methods that use it test for that.
    if (options.chatAppId.empty())
        return true;
    chat = std::make_unique<Room::ChatClient>();
    // The channel carries the session id as its name, as the room does. It can be subscribed to
    // only once the chat is connected.
    subscriptions.push_back(chat->Connected.Subscribe([this] { chat->Subscribe({options.sessionId}); }));
    subscriptions.push_back(chat->Subscribed.Subscribe(
        [this](const std::string& channel) { Log("on chat channel " + channel); }));
    subscriptions.push_back(
        chat->MessageReceived.Subscribe([this](const std::string&, const Room::ChatMessage& m) {
            // Messages under the guide's own user id are skipped, so the log shows just what
            // others wrote.
            if (m.sender != options.userId)
                Log(fmt::format("chat from {}: {}", m.sender, m.text));
        }));
    // Losing the chat is only logged. It leaves failed untouched, so Failed() speaks of the room
    // alone.
    subscriptions.push_back(
        chat->Disconnected.Subscribe([this](Room::DisconnectCause cause, const std::string& why) {
            if (cause != Room::DisconnectCause::DisconnectByClient)
                Log(fmt::format("left the chat: {} {}", Room::DisconnectCauseName(cause), why));
        }));
    return chat->Connect(Settings(), options.userId);
}

// Runs after a join has failed, so it only creates. If someone else creates the room first, the
// CreateRoomFailed handler goes back to joining.
void GuideRoomMember::JoinOrCreate() {
    Room::RoomOptions o;
    o.maxPlayers = options.maxPlayers;
    o.publishUserId = true;
    o.playerTtl = TimeToLiveMs;
    o.emptyRoomTtl = TimeToLiveMs;
    o.customRoomProperties["sessionId"] = options.sessionId;
    room->CreateRoom(options.sessionId, o);
}

void GuideRoomMember::Update() {
    // A shared room client is left out, because its owner services it.
    if (ownRoom)
        ownRoom->Service();
    if (chat)
        chat->Service();
}

// With 100 ms, the room gets up to 50 and then the chat up to 50. The lower bound of 1 keeps the
// halves from becoming 0, so an argument of 0 or 1 can still wait 1 ms on each. Data is only
// waited for here; Update handles it.
void GuideRoomMember::WaitForIncoming(int milliseconds) {
    // Two mailboxes: half the time on each, unless the first has something.
    const auto half = std::chrono::milliseconds(std::max(1, milliseconds / 2));
    if (ownRoom && ownRoom->WaitForIncoming(half))
        return;
    if (chat)
        chat->WaitForIncoming(half);
}

bool GuideRoomMember::InRoom() const {
    return room && room->InRoom();
}

bool GuideRoomMember::ChatReady() const {
    // Being connected is not enough: the session's channel must be known to the chat client, which
    // the Connected handler asks for.
    return chat && chat->Channel(options.sessionId) != nullptr;
}

std::string GuideRoomMember::Chat(const std::string& text) {
    if (!chat)
        return "chat: not possible, the guide has no chat (--chat-app-id)";
    if (!ChatReady())
        return "chat: not possible yet, the guide is not on the session's chat channel";
    // Only a text of no characters is refused. One of spaces passes and is sent without a time, as
    // ChatText leaves it unchanged.
    if (text.empty())
        return "chat: nothing to send (chat TEXT)";
    // The size reported below counts the separator and the time as well as the typed text.
    const auto sent = ChatText(text, options.utcNow());
    if (!chat->PublishMessage(options.sessionId, sent))
        return fmt::format("chat: not sent, {} bytes is more than the chat takes", sent.size());
    return "chat sent: " + sent;
}

// Works through a shared room as well as an owned one, since it asks only whether the client is in
// the room.
std::string GuideRoomMember::Stats(bool bad) {
    if (!InRoom())
        return "stats: not possible yet, the guide is not in the room";
    const int dropped = bad ? 3 : 0;
    if (!room->RaiseEvent(WebStatsEventCode, WebStatsReport(options.userId, dropped),
                          {Room::EventReceivers::Others, true}))
        return "stats: not sent";
    return fmt::format("stats sent: a web client's report with {} dropped frames", dropped);
}

} // namespace Guide
