#pragma once
// One peer connection of the session's conference, as the participant list
// (WebRTCGuestVisitorList) keeps it: who is on the other end (the room member
// it belongs to, once announced), what that peer reported about itself, and
// the shape of its last video frame. A plain record, shared by the list and
// whoever shows the peer (avatars, presentation windows). Main thread only.
#include <optional>
#include <string>
#include <string_view>

#include "platform/call/ConnectionId.h"

namespace Corvane::WebRTC {

class WebRTCClient {
public:
    static constexpr std::string_view WEB_CLIENT_ORIENTATION_LANDSCAPE = "Landscape";
    static constexpr std::string_view WEB_CLIENT_ORIENTATION_PORTRAIT = "Portrait";

    explicit WebRTCClient(Call::ConnectionId id) : id(id) {}

    // The call's connection to this peer; the key of the peer.
    Call::ConnectionId id;
    // The peer's room actor number as text; none until announced.
    std::optional<std::string> UserId;
    bool IsSpectator = false;
    bool isWebUser = false;
    bool isVideoDisable = false;
    bool isMuted = false;
    bool isInTourRoom = false;
    bool isMediaSupported = false;
    std::string Username;
    // The guide's streaming connection.
    bool IsHost = false;
    // Of the last video frame: "Landscape" or "Portrait".
    std::string CurrentOrientation = std::string(WEB_CLIENT_ORIENTATION_LANDSCAPE);
    float frameWidth = 0;
    float frameHeight = 0;
    // Clockwise degrees.
    int rotation = 0;
    // The peer sends 360-degree video.
    bool is360Source = false;
};

} // namespace Corvane::WebRTC
