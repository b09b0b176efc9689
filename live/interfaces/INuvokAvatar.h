#pragma once
// One room member's avatar record (NuvokAvatar), as the conference's
// participant list reaches it: linked to its conference peer, told its kind
// and address, and asked for the parts of its rig that show the peer. The
// avatar locator hands these out by actor number; the record belongs to it.
// Main thread only.
#include <memory>
#include <string>

#include "data/guests/GuestType.h"
#include "platform/engine/math/Math.h"

namespace Engine {
class GameObject;
}

namespace Corvane::WebRTC {
class WebRTCClient;
class IMuteIcon;
class IWebRTCClientView;
} // namespace Corvane::WebRTC

namespace Corvane::Avatars {

class INuvokAvatar {
public:
    virtual ~INuvokAvatar() = default;

    virtual Core::Guests::GuestType Type() const = 0;
    virtual void SetType(Core::Guests::GuestType type) = 0;
    // WebRTC_Client: the participant's conference peer (also marks that one was linked).
    virtual std::shared_ptr<WebRTC::WebRTCClient> WebRTC_Client() const = 0;
    virtual void SetWebRTC_Client(std::shared_ptr<WebRTC::WebRTCClient> client) = 0;
    virtual std::string AvatarUrl() const = 0;
    virtual void SetAvatarUrl(std::string url) = 0;
    // Rebuilds the rig for a new avatar address.
    virtual void ReloadAvatar() = 0;
    // Takes the name of a web participant from its conference peer.
    virtual void UpdateAvatarUserName() = 0;
    // Parts of the spawned rig; null without a rig or when the rig has none.
    virtual WebRTC::IMuteIcon* MuteIcon() const = 0;
    virtual WebRTC::IWebRTCClientView* WebRTCClientView() const = 0;

    // What the seats and the seat map ask of a record. The defaults are those
    // of a record that keeps no rig.
    virtual bool IsLocal() const { return false; }
    // A conference peer has been linked.
    virtual bool HasWebRTCBeenConnected() const { return WebRTC_Client() != nullptr; }
    // A seat has been assigned.
    virtual bool HasPositionBeenSet() const { return false; }
    virtual void SetHasPositionBeenSet(bool /*value*/) {}
    // The seat pose the rig stands on.
    virtual Engine::Pose Pose() const { return Engine::Pose::identity; }
    virtual void SetPose(const Engine::Pose& /*pose*/) {}
    virtual bool CanSpawn() const { return false; }
    virtual void Spawn() {}
    // Moves the rig to Pose's position; nothing without a rig.
    virtual void ReloadAvatarPose() {}
    // The spawned rig's object (shown or hidden by the seats' show-avatars switch); null
    // without a rig.
    virtual Engine::GameObject* RigObject() const { return nullptr; }
    // The text the rig's name tag shows; empty without a rig.
    virtual std::string NameTagText() const { return {}; }
};

} // namespace Corvane::Avatars
