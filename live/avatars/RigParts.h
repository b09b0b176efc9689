#pragma once
// Small components of an avatar rig: the controller-model switcher and the
// two billboards that keep a name tag facing the player. Main thread only;
// owned by the rig.
#include <string_view>
#include <vector>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class Transform;
}

namespace Corvane::Avatars {

// Shows the controller model of the participant's headset platform, indexed
// by AppPlatform (Unknown 0, Meta 1, Pico 2).
class AvatarHandsRemoteSwitcher final : public Engine::ComponentT<AvatarHandsRemoteSwitcher> {
public:
    std::string_view TypeName() const override { return "AvatarHandsRemoteSwitcher"; }

    std::vector<Engine::Ref<Engine::GameObject>> controllerModels;

    int CurrentPlatform() const { return platform; }
    // Hides every model, then shows the one at the index when there is one.
    void setControllerType(int value);

    void Start() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    int platform = 0;
};

// Turns to look at its target (the main camera when none is set) every frame.
class FaceMainVR final : public Engine::ComponentT<FaceMainVR> {
public:
    std::string_view TypeName() const override { return "FaceMainVR"; }
    Engine::Ref<Engine::Transform> target;
    void Update() override;
    void RemapReferences(const Engine::InstantiateMap& map) override { target = map.Map(target.Get()); }

private:
    // The main camera once found: searching the scenes every frame, on every rig, costs.
    Engine::Ref<Engine::Transform> mainCamera;
};

// Looks at its target like FaceMainVR, then keeps only heading and roll, so a
// sign stays upright.
class SignFaceMainVR final : public Engine::ComponentT<SignFaceMainVR> {
public:
    std::string_view TypeName() const override { return "SignFaceMainVR"; }
    Engine::Ref<Engine::Transform> target;
    void Update() override;
    void RemapReferences(const Engine::InstantiateMap& map) override { target = map.Map(target.Get()); }

private:
    Engine::Ref<Engine::Transform> mainCamera;
};

} // namespace Corvane::Avatars
