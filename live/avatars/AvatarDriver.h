#pragma once
// The component at the root of every avatar rig: it knows the rig's name tag,
// its visuals root and its model (AvatarObject), the participant it shows
// (UserId, the actor number as text, set at spawn), and switches the visuals
// with the level of detail. Every frame it marks the name tag while the
// participant speaks and, at LOD0, applies the participant's blended pose:
// the head joints (and the body once the head turned past
// startRotateAngle), or for a web participant its view direction or phone
// viewer rotation on the orientation objects. Joints are found by their
// descriptions and cached until the model changes. Main thread only; owned
// by the rig.
#include <string>
#include <string_view>
#include <vector>

#include "live/avatars/AvatarPose.h"
#include "live/avatars/JointGetter.h"
#include "live/avatars/LevelOfDetail.h"
#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class Transform;
}

namespace Corvane::Avatars {

class BaseAvatar;
class UIAvatar;

class AvatarDriver : public Engine::ComponentT<AvatarDriver> {
public:
    std::string_view TypeName() const override { return "AvatarDriver"; }

    // The per-frame "AvatarDriver-Update-headSET" line of a rig that mirrors
    // the local headset; off unless someone follows it.
    static inline bool logHeadset = false;

    Engine::Ref<UIAvatar> ui;
    Engine::Ref<Engine::GameObject> visualsRoot;
    // Set when the rig mirrors the local user.
    Engine::Ref<Engine::Transform> headset;
    Engine::Ref<Engine::Transform> leftTouch;
    Engine::Ref<Engine::Transform> rightTouch;
    std::vector<JointGetter> headJointGetters;
    std::vector<JointGetter> rightHandJointGetters;
    std::vector<JointGetter> leftHandJointGetters;
    float startRotateAngle = 45.0f;
    float angleRotateSpeed = 1.0f;
    Engine::Ref<Engine::Transform> rightHand;
    Engine::Ref<Engine::Transform> targetingObject;
    Engine::Ref<Engine::Transform> targetingObject90;
    Engine::Ref<Engine::Transform> cardboardTargetingObject;
    Engine::Ref<Engine::Transform> cardboardTargetHelper;
    Engine::Ref<Engine::Transform> cardboardTargetHelper2;

    UIAvatar* UI() const { return ui.Get(); }
    Engine::GameObject* AvatarVisualsRoot() const { return visualsRoot.Get(); }
    const std::string& UserId() const { return userId; }
    void SetUserId(std::string value) { userId = std::move(value); }

    BaseAvatar* AvatarObject() const { return avatarObject.Get(); }
    // A model other than the current one goes under the visuals root at zero
    // local position, identity local rotation and unit scale; null clears it.
    // The joints found in the old model are forgotten either way.
    void SetAvatarObject(BaseAvatar* model);

    // LOD0 shows the visuals root; LOD1 and LOD2 hide it and give the model
    // back (it is not put back when the level returns to LOD0).
    void SetLevelOfDetail(LevelOfDetail level);
    LevelOfDetail CurrentLevelOfDetail() const { return levelOfDetail; }

    const AvatarPose& Pose() const { return pose; }
    Engine::GameObject* LastHeadJoint() const { return lastHeadJoint.Get(); }

    void OnEnable() override;
    void Update() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    void TurnHeadJoints(Engine::Quaternion rotation);
    void TurnBody();
    void WebOrientation();
    void CardboardOrientation();

    Engine::Ref<BaseAvatar> avatarObject;
    std::string userId;
    LevelOfDetail levelOfDetail = LevelOfDetail::LOD0;
    AvatarPose pose;
    Engine::Quaternion userToAvatarRotation;
    Engine::Ref<Engine::GameObject> lastHeadJoint;
};

} // namespace Corvane::Avatars
