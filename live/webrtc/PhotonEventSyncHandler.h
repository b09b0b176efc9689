#pragma once
// Room event 0 (sync data) from another headset: its microphone state and
// its avatar address. Main thread only.
namespace Room {
struct EventData;
}

namespace Corvane::WebRTC {

class PhotonEventSyncHandler {
public:
    static constexpr const char* avatarUrlKey = "avatarURL";
    static constexpr const char* isMutedKey = "isMuted";

    // The payload must be a map whose "data" is a map, from a member of the room.
    static void HandleQuillSync(const Room::EventData& event);
};

} // namespace Corvane::WebRTC
