#pragma once
// corvane-guide's side of the super freeze, in the session's room: a guest's
// request (room event 16 with no content) makes it the requester and the
// state "Requesting"; the guide answers with event 17 ("True", or "False" and
// back to "Ready", or nothing at all), counts down ("CountdownTimer", 3 s),
// takes a still of its picture ("Taking"), uploads it as a session asset
// ("Uploading") and hands it back ("superFreezeAssetId", "Opening"). A
// guest's cancel (event 16 with true) before the still is taken returns the
// room to "Ready". It logs each step.
//
// Threads: the thread that calls Update (the program's loop, or a test); owns
// its room client. The upload's task may finish on another thread; Update
// only reads whether it has.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/base/Event.h"
#include "platform/engine/tasks/Task.h"
#include "platform/room/AppSettings.h"
#include "platform/room/RoomClient.h"

namespace Guide {

enum class FreezeAnswer { Accept, Decline, Ignore };
// "accept", "decline" or "ignore"; none for anything else.
std::optional<FreezeAnswer> ParseFreezeAnswer(std::string_view text);

struct FreezeOptions {
    // Where the room server is; the user id is set from userId.
    Room::AppSettings room;
    std::string roomName;
    std::string userId = "guide";
    // What a room it creates gets, as the guest would create it: the session's maximum of
    // players and, unless empty, the room property "sessionId".
    int maxPlayers = 30;
    std::string sessionId;
    FreezeAnswer answer = FreezeAnswer::Accept;
    std::chrono::milliseconds countdown{3000};
    // The still of the guide's picture, as JPEG bytes.
    std::function<std::vector<std::uint8_t>()> still;
    // Uploads a still as a session asset; the task gives the asset's id, none when it failed.
    std::function<Engine::Task<std::optional<std::string>>(std::vector<std::uint8_t>)> upload;
    std::function<void(const std::string&)> log;
};

class FreezeHost {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::uint8_t EventRequest = 16;
    static constexpr std::uint8_t EventApproval = 17;

    explicit FreezeHost(FreezeOptions options);
    ~FreezeHost();
    FreezeHost(const FreezeHost&) = delete;
    FreezeHost& operator=(const FreezeHost&) = delete;

    // Connects and joins the room (creating it when missing); pumped by Update.
    bool Start();
    // Pumps the room client and moves the freeze on by the time now.
    void Update(Clock::time_point now);
    bool InRoom() const { return client.InRoom(); }
    // The last "superFreezeState" this host wrote ("Ready" at first).
    const std::string& State() const { return state; }
    Room::RoomClient& Client() { return client; }

private:
    void OnEvent(const Room::EventData& event, Clock::time_point now);
    // "Error", then back to "Ready" for the next request.
    void Fail();
    void SetState(const std::string& next, Room::RoomValueMap more = {});
    void Log(const std::string& line) const;
    void Answer(bool approved);

    FreezeOptions options;
    Room::RoomClient client;
    std::vector<Engine::Connection> subscriptions;
    std::vector<Room::EventData> pending;
    bool joining = false;
    std::string state = "Ready";
    std::int32_t requester = 0;
    std::optional<Clock::time_point> countdownEnds;
    std::optional<Engine::Task<std::optional<std::string>>> uploading;
};

} // namespace Guide
