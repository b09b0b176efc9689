/*
 * Moves one avatar, frame by frame, from a pose. Update takes the pose from the avatar's record,
 * lets tracked devices override parts of it, and then either aims the targeting objects of a web
 * guest or turns the head joints and the body. The joints come from getters that cache them per
 * model, so SetAvatarObject clears those caches on every change of model, including the removal
 * that SetLevelOfDetail makes.
 */
#include "live/avatars/AvatarDriver.h"

#include <cmath>

#include <fmt/format.h>

#include "app/interfaces/ISettingsService.h"
#include "live/avatars/AvatarHandDriver.h"
#include "live/avatars/AvatarLOD.h"
#include "live/avatars/BaseAvatar.h"
#include "live/avatars/NuvokAvatar.h"
#include "live/avatars/NuvokAvatarLocator.h"
#include "live/avatars/UIAvatar.h"
#include "live/webrtc/CorvaneWebRTCConference.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/framework/ServiceRegistry.h"

namespace Corvane::Avatars {

namespace {

std::string Text(Engine::Quaternion q) {
    return fmt::format("({0:.5f}, {1:.5f}, {2:.5f}, {3:.5f})", q.x, q.y, q.z, q.w);
}

} // namespace

// Passing null detaches the model. Passing the current one returns early and keeps its cached
// joints and local placement. The old model is not cleaned up here; that is left to the caller.
void AvatarDriver::SetAvatarObject(BaseAvatar* model) {
    if (model == avatarObject.Get())
        return;
    avatarObject = model;
    // Joints of the old model must not drive the new one.
    for (auto* getters : {&headJointGetters, &rightHandJointGetters, &leftHandJointGetters})
        for (auto& getter : *getters)
            getter.ClearCache();
    lastHeadJoint.Reset();
    if (auto* hands = GetComponent<AvatarHandDriver>())
        hands->ClearJoints();
    if (!model)
        return;
    auto* object = model->gameObject();
    // The model goes under the visuals root, or under this object if there is none. The local
    // reset below puts it exactly at the parent's origin, whatever placement it arrived with.
    object->SetParent(visualsRoot ? visualsRoot.Get() : gameObject(), false);
    auto* t = object->transform();
    t->SetLocalPosition(Engine::Vector3::zero);
    t->SetLocalRotation(Engine::Quaternion::identity);
    t->SetLocalScale(Engine::Vector3::one);
}

// Any level but LOD0 hides the visuals and gives up the model. Going back to LOD0 only shows the
// root again; a model has to be supplied anew through SetAvatarObject.
void AvatarDriver::SetLevelOfDetail(LevelOfDetail level) {
    levelOfDetail = level;
    if (auto* root = visualsRoot.Get())
        root->SetActive(level == LevelOfDetail::LOD0);
    if (level == LevelOfDetail::LOD0)
        return;
    // The pointer is kept locally because the next call empties avatarObject. Detaching comes
    // first, so the driver holds no joints of the model while it is cleaned up.
    if (auto* model = avatarObject.Get()) {
        SetAvatarObject(nullptr);
        model->CleanUp();
    }
}

// Makes the presence of the AvatarLOD component match the setting each time the driver is enabled.
void AvatarDriver::OnEnable() {
    auto* registry = Framework::ServiceRegistry::Instance();
    auto* settings = registry ? registry->TryGetService<ISettingsService>() : nullptr;
    if (!settings) {
        Engine::Debug::LogError("AvatarDriver requires an active ISettingsService in the scene.");
        return;
    }
    auto* lod = GetComponent<AvatarLOD>();
    if (settings->UseAvatarVisibilityLODs()) {
        if (!lod)
            gameObject()->AddComponent<AvatarLOD>();
    } else if (lod) {
        Engine::GameObject::Destroy(lod);
        // A lower level may have hidden the root, and with the component gone nothing in this
        // method would show it again.
        if (auto* root = visualsRoot.Get())
            root->SetActive(true);
    }
}

void AvatarDriver::Update() {
    // This comes before the detail check, so the name tag follows the speaker even when the avatar
    // itself is not animated.
    if (auto* conference = WebRTC::CorvaneWebRTCConference::Instance())
        if (auto* tag = ui.Get()) {
            const auto& speaker = conference->ActiveSpeaker().ActiveSpeakerUserId();
            tag->SetIsSpeaking(speaker && *speaker == userId);
        }
    // An avatar without the component counts as fully detailed.
    if (auto* lod = GetComponent<AvatarLOD>(); lod && lod->CurrentLOD() != LevelOfDetail::LOD0)
        return;

    userToAvatarRotation = Engine::Quaternion::identity;
    pose.reset();
    NuvokAvatar* record = nullptr;
    if (NuvokAvatarLocator::TryGet(this, record)) {
        record->PoseStack().Update();
        pose.copy(record->PoseStack().pose);
    } else {
        // Without a record the pose keeps its reset values, and the head is turned half way round
        // the vertical axis unless a right hand is set.
        userToAvatarRotation =
            rightHand ? Engine::Quaternion::identity : Engine::Quaternion::Euler(0, 180, 0);
    }
    // The devices are read after the record's pose is copied, as the copy would otherwise
    // overwrite them. The log line shows the head rotation before the override.
    if (auto* device = headset.Get()) {
        if (logHeadset)
            Engine::Debug::Log(fmt::format("AvatarDriver-Update-headSET: {0}", Text(pose.headRotation)));
        pose.headRotation = device->rotation();
    }
    if (auto* touch = leftTouch.Get()) {
        pose.leftHandPosition = touch->position();
        pose.leftHandRotation = touch->rotation();
    }
    if (auto* touch = rightTouch.Get()) {
        pose.rightHandPosition = touch->position();
        pose.rightHandRotation = touch->rotation();
    }
    if (record && record->Type() == Core::Guests::GuestType::Web) {
        if (pose.isCardboard)
            CardboardOrientation();
        else
            WebOrientation();
        return;
    }
    // The head goes first because TurnBody measures against the direction the head joint now
    // faces.
    TurnHeadJoints(userToAvatarRotation * pose.headRotation);
    TurnBody();
}

void AvatarDriver::TurnHeadJoints(Engine::Quaternion rotation) {
    for (auto& getter : headJointGetters) {
        auto* joint = getter.GetJoint(gameObject());
        if (joint) {
            lastHeadJoint = joint;
            joint->transform()->SetRotation(rotation);
        }
    }
}

// Lets the body follow the head only beyond startRotateAngle, by a share of the excess. With a
// threshold of 30, a head 50 degrees to one side, a speed of 2 and a frame of 0.02 seconds, the
// step is 20 * 0.02 * 2 = 0.8 degrees. The turn therefore slows down as it nears the threshold.
void AvatarDriver::TurnBody() {
    auto* model = avatarObject.Get();
    if (!model)
        return;
    auto* body = model->transform();
    const Engine::Vector3 f = body->forward().Normalized();
    Engine::Vector3 h = Engine::Vector3::zero;
    for (auto& getter : headJointGetters)
        if (auto* joint = getter.GetJoint(gameObject())) {
            h = joint->transform()->forward();
            break;
        }
    // Dropping the height keeps a nod from counting as a turn.
    const Engine::Vector3 flat = Engine::Vector3(h.x, 0, h.z).Normalized();
    const float a = Engine::Vector3::SignedAngle(f, flat, Engine::Vector3::up);
    if (std::fabs(a) <= startRotateAngle)
        return;
    const float step =
        (std::fabs(a) - startRotateAngle) * static_cast<float>(Engine::Time::deltaTime()) * angleRotateSpeed;
    // The step is multiplied on the left, so it turns about the world's up axis even if the body
    // is tilted.
    body->SetRotation(Engine::Quaternion::AngleAxis(a > 0 ? step : -step, Engine::Vector3::up) *
                      body->rotation());
}

void AvatarDriver::WebOrientation() {
    Engine::Vector3 direction = pose.headPosition;
    if (direction.x == 0 && direction.y == 0)
        direction = {1, 0, 0};
    auto* target = targetingObject.Get();
    auto* target90 = targetingObject90.Get();
    if (!target || !target90)
        return;
    // Adding the target's own position makes it face along the direction wherever it stands. Its
    // right axis is read only after this turn.
    target->LookAt(target->position() + direction);
    const auto r = target->right();
    const auto p = target->position();
    // The second target looks at a point one step against the first one's right axis. For position
    // (0, 1, 0), right (1, 0, 0) and a direction height of 0.5, that point is (-1, 1.5, 0).
    target90->LookAt({p.x - r.x, p.y + direction.y, p.z - r.z});
}

void AvatarDriver::CardboardOrientation() {
    auto* target = targetingObject.Get();
    auto* target90 = targetingObject90.Get();
    auto* cardboard = cardboardTargetingObject.Get();
    auto* helper = cardboardTargetHelper.Get();
    auto* helper2 = cardboardTargetHelper2.Get();
    // All five objects are needed; if one is missing, none of them is moved.
    if (!target || !target90 || !cardboard || !helper || !helper2)
        return;
    cardboard->SetRotation(pose.cardboardRotation);
    const auto e = pose.cardboardRotation.EulerAngles();
    // Only the yaw is mirrored: angles (10, 30, 0) become (10, -30, 0).
    helper->SetEulerAngles({e.x, -e.y, e.z});
    const auto f = helper->forward();
    helper2->LookAt(target90->position() - f);
    const auto r = helper2->right();
    const float u = helper2->forward().y;
    const auto p = target->position();
    // Here the height comes from the second helper's forward axis, so that helper must be aimed
    // first.
    target90->LookAt({p.x - r.x, u + p.y, p.z - r.z});
}

// Points a copied driver at the copy's own objects in place of the source's. A new reference field
// needs a line here too.
void AvatarDriver::RemapReferences(const Engine::InstantiateMap& map) {
    ui = map.Map(ui.Get());
    visualsRoot = map.Map(visualsRoot.Get());
    avatarObject = map.Map(avatarObject.Get());
    headset = map.Map(headset.Get());
    leftTouch = map.Map(leftTouch.Get());
    rightTouch = map.Map(rightTouch.Get());
    rightHand = map.Map(rightHand.Get());
    targetingObject = map.Map(targetingObject.Get());
    targetingObject90 = map.Map(targetingObject90.Get());
    cardboardTargetingObject = map.Map(cardboardTargetingObject.Get());
    cardboardTargetHelper = map.Map(cardboardTargetHelper.Get());
    cardboardTargetHelper2 = map.Map(cardboardTargetHelper2.Get());
    for (auto* getters : {&headJointGetters, &rightHandJointGetters, &leftHandJointGetters})
        for (auto& getter : *getters)
            getter.joint = map.Map(getter.joint.Get());
    lastHeadJoint = map.Map(lastHeadJoint.Get());
}

} // namespace Corvane::Avatars
