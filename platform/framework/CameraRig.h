#pragma once
// The camera rig: the playspace object "CameraRig" at the root, which is
// where the user stands, and the head camera "Main Camera" under it, which
// follows the headset. Anything that must move with the user (seats, the
// fade sphere, floating windows) moves or parents to the playspace; anything
// that looks where the user looks reads the head camera.
//
// The camera system creates the rig in the base scene at start-up; scenes may
// reparent the playspace, and the scene service brings it back to the base
// scene before a switch.
// Threads: main thread only; the rig's objects belong to the scene that holds them.
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
class Scene;
class Transform;
} // namespace Engine

namespace Framework {

class CameraRig : public Engine::ComponentT<CameraRig> {
public:
    static constexpr std::string_view RigObjectName = "CameraRig";
    static constexpr std::string_view HeadCameraObjectName = "Main Camera";
    static constexpr std::string_view MainCameraTag = "MainCamera";

    CameraRig() = default;
    // A copy looks up its own head camera rather than sharing the original's.
    CameraRig(const CameraRig& other) : ComponentT(other) {}

    // Builds a rig as a root object of the scene (null: the active scene).
    static CameraRig* Create(Engine::Scene* scene);
    // The first rig in the loaded scenes, inactive ones included; null when none.
    static CameraRig* Find();

    std::string_view TypeName() const override { return "CameraRig"; }

    // The rig's root: the user's playspace.
    Engine::Transform* Playspace() const;
    // The head camera under the playspace; null when it was removed.
    Engine::Transform* HeadCamera() const;

private:
    mutable Engine::Ref<Engine::GameObject> head;
};

} // namespace Framework
