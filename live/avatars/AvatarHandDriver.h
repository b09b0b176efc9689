#pragma once
// A headset participant's hands, controllers and lasers on its rig, as its
// events set them: controller rotations (at once, not blended), which hands
// and controllers show, and which laser fires. Joints are looked up in the
// rig's model by their descriptions on first use; a step whose objects are
// not known yet looks them up and applies nothing that time. Main thread
// only; on the rig.
#include <string_view>
#include <vector>

#include "live/avatars/JointGetter.h"
#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Corvane::Avatars {

// A laser of a controller: its beam and the effect at its end.
class RemoteLaser final : public Engine::ComponentT<RemoteLaser> {
public:
    std::string_view TypeName() const override { return "RemoteLaser"; }

    Engine::Ref<Engine::GameObject> beam;
    Engine::Ref<Engine::GameObject> effect;

    void Start() override { hideLaser(); }
    // The beam without the effect.
    void showLaser();
    void hideLaser();
    void showFX();

    void RemapReferences(const Engine::InstantiateMap& map) override;
};

class AvatarHandDriver final : public Engine::ComponentT<AvatarHandDriver> {
public:
    std::string_view TypeName() const override { return "AvatarHandDriver"; }

    // Where the joints are looked up: the rig's model root (the rig itself when unset).
    Engine::Ref<Engine::GameObject> model;
    Engine::Ref<Engine::GameObject> leftHand;
    Engine::Ref<Engine::GameObject> rightHand;
    std::vector<JointGetter> leftHandJoints;
    std::vector<JointGetter> rightHandJoints;
    Engine::Ref<Engine::GameObject> controllerLeft;
    Engine::Ref<Engine::GameObject> controllerRight;
    JointGetter controllerLeftJoint;
    JointGetter controllerRightJoint;
    // Follow the same rotations as the controllers, when set.
    Engine::Ref<Engine::GameObject> controllerLeft_noCustomize;
    Engine::Ref<Engine::GameObject> controllerRight_noCustomize;
    Engine::Ref<RemoteLaser> leftLaser;
    Engine::Ref<RemoteLaser> rightLaser;

    bool showLeftLaser = false;
    bool showRightLaser = false;
    bool showLeftHand = false;
    bool showRightHand = false;
    bool showLeftController = false;
    bool showRightController = false;

    void updateControllers(Engine::Quaternion left, Engine::Quaternion right);
    void udpateHandVisibility(bool left, bool right);
    void updateControllerVisibility(bool left, bool right);
    void updateLeftRightLaser(bool left, bool right);
    // Forgets the joints found in the previous model.
    void ClearJoints();

    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    Engine::GameObject* Root() const;
};

} // namespace Corvane::Avatars
