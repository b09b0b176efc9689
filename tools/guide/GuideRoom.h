#pragma once
// The guide's membership of the session's room on the room server: it joins
// the room named by the session (creating it when it is the first one there)
// and writes the presentation properties as a presenting participant does,
// so a guest's presenting service sees the guide present, share a
// participant's stream and stop.
//
// Threads: the thread that made it, which pumps it with Update; it owns its
// room client.
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/room/AppSettings.h"

namespace Room {
class RoomClient;
}

namespace Guide {

struct GuideRoomOptions {
    // Where the room server is (host, port, CA file, application id).
    Room::AppSettings settings;
    std::string roomName;
    // Asset names to ids, so "present" takes either.
    std::map<std::string, std::string> assets;
    // One line per step and per write.
    std::function<void(const std::string&)> log;
};

class GuideRoom {
public:
    explicit GuideRoom(GuideRoomOptions options);
    ~GuideRoom();
    GuideRoom(const GuideRoom&) = delete;
    GuideRoom& operator=(const GuideRoom&) = delete;

    void Start();
    // Blocks until the room client's socket has something, or the time passed.
    void WaitForIncoming(std::chrono::milliseconds bound);
    // Pumps the room client and takes the next step of the join.
    void Update();
    bool InRoom() const;
    std::int32_t ActorNumber() const;

    // "present NAME|ID", "share USER_ID", "stop", "pause" or "play"; false for any other line
    // (nothing written). A command outside the room is refused with a log line.
    bool Command(const std::string& line);

    // "playSessionAssetID" (web-forwarded) then "playbackMasterId" = this actor.
    bool Present(const std::string& nameOrId);
    // "sharePeerId" and "shareType".
    bool Share(const std::string& userId);
    // "playSessionAssetID" "", "sharePeerId" "-1", "playbackMasterId" "", "playbackTimestamp" 0.
    bool Stop();
    // "sessionAssetVideoMasterSyncCommand" "Pause" or "Play", then "assetPaused" (web-forwarded).
    bool SetPlayback(bool paused);

    // Reads a demo set (the local tour database's JSON) for the names and ids
    // of its assets; empty when the file has none or cannot be read.
    static std::map<std::string, std::string> AssetsOfDemoSet(const std::string& path);

private:
    bool Write(const std::string& key, const std::string& text, std::uint8_t webFlags = 0);
    void Log(const std::string& line) const;

    GuideRoomOptions options;
    std::unique_ptr<Room::RoomClient> client;
    bool joinAsked = false;
    bool createAsked = false;
    bool announced = false;
};

} // namespace Guide
