#pragma once
// The guide's presentations in the session's room: it writes the
// presentation properties as a presenting participant does, so a guest's
// presenting service sees the guide present an asset, share a participant's
// stream, pause and play a video, and stop. It writes through the room client
// of the guide's room membership (the super-freeze host's), which its owner
// connects and pumps.
//
// Threads: the thread that pumps the client.
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Room {
class RoomClient;
}

namespace Guide {

struct GuideRoomOptions {
    // Asset names to ids, so "present" takes either.
    std::map<std::string, std::string> assets;
    // One line per write.
    std::function<void(const std::string&)> log;
};

class GuideRoom {
public:
    // The client stays its owner's and outlives this.
    GuideRoom(Room::RoomClient& client, GuideRoomOptions options);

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

    Room::RoomClient& client;
    GuideRoomOptions options;
};

} // namespace Guide
