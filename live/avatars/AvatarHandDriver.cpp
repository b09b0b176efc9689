/*
 * Turns the participant's state into changes on scene objects through four independent update
 * calls. The rotation call and the two visibility calls work on a left and right pair: while
 * either reference is empty, they look up the empty side under Root() and return, so the values
 * take effect only from a later call. The visibility calls record their flags before that check,
 * so the flags hold the last state asked for even when nothing was switched. The laser call does
 * no lookup and handles each side by itself.
 */
#include "live/avatars/AvatarHandDriver.h"

#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"

namespace Corvane::Avatars {

namespace {

void Show(const Engine::Ref<Engine::GameObject>& object, bool value) {
    if (auto* o = object.Get())
        o->SetActive(value);
}

// Tries the descriptions in list order and stops at the first that gives a joint, so earlier
// entries take precedence. An empty list gives null; the caller then leaves its reference empty
// and searches again on its next call.
Engine::GameObject* FirstJoint(std::vector<JointGetter>& joints, Engine::GameObject* root) {
    for (auto& joint : joints)
        if (auto* found = joint.GetJoint(root))
            return found;
    return nullptr;
}

} // namespace

void RemoteLaser::showLaser() {
    Show(beam, true);
    Show(effect, false);
}

void RemoteLaser::hideLaser() {
    Show(beam, false);
    Show(effect, false);
}

void RemoteLaser::showFX() {
    Show(effect, true);
}

void RemoteLaser::RemapReferences(const Engine::InstantiateMap& map) {
    beam = map.Map(beam.Get());
    effect = map.Map(effect.Get());
}

// Evaluated at each lookup, so a model assigned later is searched from the next lookup on.
Engine::GameObject* AvatarHandDriver::Root() const {
    auto* root = model.Get();
    return root ? root : gameObject();
}

void AvatarHandDriver::updateControllers(Engine::Quaternion left, Engine::Quaternion right) {
    // One missing side holds back both: with only the left known, the right is looked up and the
    // left is not turned in this call either. A side once found stays set and is not searched
    // again.
    if (!controllerLeft || !controllerRight) {
        if (!controllerLeft)
            if (auto* found = controllerLeftJoint.GetJoint(Root()))
                controllerLeft = found;
        if (!controllerRight)
            if (auto* found = controllerRightJoint.GetJoint(Root()))
                controllerRight = found;
        return;
    }
    controllerLeft->transform()->SetRotation(left);
    controllerRight->transform()->SetRotation(right);
    // This second pair is optional and is not looked up; an empty reference is passed over without
    // holding back the main pair.
    if (auto* second = controllerLeft_noCustomize.Get())
        second->transform()->SetRotation(left);
    if (auto* second = controllerRight_noCustomize.Get())
        second->transform()->SetRotation(right);
}

void AvatarHandDriver::udpateHandVisibility(bool left, bool right) {
    showLeftHand = left;
    showRightHand = right;
    if (!leftHand || !rightHand) {
        if (!leftHand)
            if (auto* found = FirstJoint(leftHandJoints, Root()))
                leftHand = found;
        if (!rightHand)
            if (auto* found = FirstJoint(rightHandJoints, Root()))
                rightHand = found;
        return;
    }
    Show(leftHand, left);
    Show(rightHand, right);
}

void AvatarHandDriver::updateControllerVisibility(bool left, bool right) {
    showLeftController = left;
    showRightController = right;
    if (!controllerLeft || !controllerRight) {
        if (!controllerLeft)
            if (auto* found = controllerLeftJoint.GetJoint(Root()))
                controllerLeft = found;
        if (!controllerRight)
            if (auto* found = controllerRightJoint.GetJoint(Root()))
                controllerRight = found;
        return;
    }
    Show(controllerLeft, left);
    Show(controllerRight, right);
}

void AvatarHandDriver::updateLeftRightLaser(bool left, bool right) {
    // Both lasers are hidden before the flags are applied, so an effect lit by an earlier call
    // goes out when its flag is now false.
    if (auto* laser = leftLaser.Get())
        laser->hideLaser();
    if (auto* laser = rightLaser.Get())
        laser->hideLaser();
    showLeftLaser = left;
    showRightLaser = right;
    if (left)
        if (auto* laser = leftLaser.Get())
            laser->showFX();
    if (right)
        if (auto* laser = rightLaser.Get())
            laser->showFX();
}

void AvatarHandDriver::ClearJoints() {
    for (auto& joint : leftHandJoints)
        joint.ClearCache();
    for (auto& joint : rightHandJoints)
        joint.ClearCache();
    controllerLeftJoint.ClearCache();
    controllerRightJoint.ClearCache();
}

// Replaces each object reference with what the map gives for it, including the joints held inside
// the getters, which would otherwise keep naming the joints they were found in before. A new
// reference field has to be added here as well.
void AvatarHandDriver::RemapReferences(const Engine::InstantiateMap& map) {
    model = map.Map(model.Get());
    leftHand = map.Map(leftHand.Get());
    rightHand = map.Map(rightHand.Get());
    controllerLeft = map.Map(controllerLeft.Get());
    controllerRight = map.Map(controllerRight.Get());
    controllerLeft_noCustomize = map.Map(controllerLeft_noCustomize.Get());
    controllerRight_noCustomize = map.Map(controllerRight_noCustomize.Get());
    leftLaser = map.Map(leftLaser.Get());
    rightLaser = map.Map(rightLaser.Get());
    for (auto* joints : {&leftHandJoints, &rightHandJoints})
        for (auto& joint : *joints)
            joint.joint = map.Map(joint.joint.Get());
    controllerLeftJoint.joint = map.Map(controllerLeftJoint.joint.Get());
    controllerRightJoint.joint = map.Map(controllerRightJoint.joint.Get());
}

} // namespace Corvane::Avatars
