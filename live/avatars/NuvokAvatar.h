#pragma once
// One room member as an avatar: who it is (kind, name, model address,
// conference peer, platform), where it sits, and its rig once spawned. Made
// only by NuvokAvatarLocator::GetOrCreate and owned by the locator's list.
//
// A record spawns once it knows enough (CanSpawn) and is neither the local
// participant's nor the guide's: its rig is made from the avatar service's
// template for its kind and address, placed on its seat and labelled. The
// record holds its rig through a checked handle, so a rig unloaded with its
// scene reads as none.
//
// Main thread only.
#include <cstdint>
#include <memory>
#include <string>

#include "data/guests/GuestType.h"
#include "live/avatars/AvatarPose.h"
#include "live/interfaces/AppPlatform.h"
#include "live/interfaces/INuvokAvatar.h"
#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
}
namespace Room {
class Player;
}

namespace Corvane::Avatars {

class AvatarDriver;

class NuvokAvatar final : public INuvokAvatar {
public:
    // The user name that marks a test web client.
    static constexpr std::string_view XRImpostorName = "XR Impostor";

    NuvokAvatar(std::shared_ptr<Room::Player> player, bool isLocal);
    ~NuvokAvatar() override;
    NuvokAvatar(const NuvokAvatar&) = delete;
    NuvokAvatar& operator=(const NuvokAvatar&) = delete;

    const std::shared_ptr<Room::Player>& Player() const { return player; }
    std::int32_t ActorNumber() const;

    Core::Guests::GuestType Type() const override { return type; }
    void SetType(Core::Guests::GuestType value) override { type = value; }
    bool IsLocal() const override { return isLocal; }
    // Blank reads take the conference peer's user name (and keep it).
    std::string Username() const;
    // A different name also refreshes the name tag.
    void SetUsername(std::string value);
    std::string AvatarUrl() const override { return avatarUrl; }
    void SetAvatarUrl(std::string url) override { avatarUrl = std::move(url); }
    std::shared_ptr<WebRTC::WebRTCClient> WebRTC_Client() const override { return webRTCClient; }
    void SetWebRTC_Client(std::shared_ptr<WebRTC::WebRTCClient> client) override;
    bool HasWebRTCBeenConnected() const override { return hasWebRTCBeenConnected; }
    // The spawned rig; null when there is none (or it went with its scene).
    AvatarDriver* Driver() const { return driver.Get(); }
    bool HasPositionBeenSet() const override { return hasPositionBeenSet; }
    void SetHasPositionBeenSet(bool value) override { hasPositionBeenSet = value; }
    Engine::Pose Pose() const override { return pose; }
    void SetPose(const Engine::Pose& value) override { pose = value; }
    AppPlatform ClientPlatform() const { return clientPlatform; }
    void SetClientPlatform(AppPlatform value) { clientPlatform = value; }
    // The participant's received poses, blended by the rig.
    AvatarPoseStack& PoseStack() { return poseStack; }
    // Seconds since the last accepted web head direction.
    float OrientationTime() const { return orientationTime; }
    void SetOrientationTime(float value) { orientationTime = value; }

    bool CanSpawn() const override;
    void Spawn() override;
    void ReloadAvatar() override;
    void ReloadAvatarPose() override;
    void ReloadAvatarUI();
    void DestroyAvatar();
    void UpdateAvatarUserName() override;
    bool CheckIsXRImpostor() const;

    WebRTC::IMuteIcon* MuteIcon() const override;
    WebRTC::IWebRTCClientView* WebRTCClientView() const override;
    // The rig's object; null without a rig.
    Engine::GameObject* RigObject() const override;
    // The text the rig's name tag shows; empty without a rig.
    std::string NameTagText() const override;

private:
    void CreateAvatar();
    // Gives the rig's model back and destroys the rig (at the end of the frame).
    void RemoveRig(bool clearDriver);

    std::shared_ptr<Room::Player> player;
    Core::Guests::GuestType type;
    bool isLocal;
    mutable std::string username;
    std::string avatarUrl;
    std::shared_ptr<WebRTC::WebRTCClient> webRTCClient;
    bool hasWebRTCBeenConnected = false;
    Engine::Ref<AvatarDriver> driver;
    bool hasPositionBeenSet = false;
    Engine::Pose pose;
    AppPlatform clientPlatform = AppPlatform::Unknown;
    float orientationTime = 0;
    AvatarPoseStack poseStack;
};

} // namespace Corvane::Avatars
