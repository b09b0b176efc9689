#pragma once
// Keeps a panel in front of the user: places its object offsets.z metres from
// the camera rig's playspace along the head camera's forward direction (bent
// by offsets.x sideways and offsets.y vertically, both parts of a direction,
// not distances), and turns it to face the user. An object already within
// distanceTolerance of that point stays where it is, so the panel does not
// swim with every small head movement; it still turns to face the user.
//
// In Auto mode (smooth set) it glides toward the point each frame. Without
// the framework's camera system at wake it logs an error and removes itself;
// with no camera rig to follow, UpdateTagalong does nothing. Main thread only.
#include <string_view>

#include "app/interfaces/IUIKit.h"
#include "app/ui/TagalongMode.h"
#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/framework/CameraRig.h"

namespace Corvane::UI {

class CameraRigTagalong final : public Engine::ComponentT<CameraRigTagalong>, public ITagalong {
public:
    std::string_view TypeName() const override { return "CameraRigTagalong"; }

    static constexpr float distanceTolerance = 0.5f;

    TagalongMode mode = TagalongMode::Auto;
    Engine::Vector3 offsets = Engine::Vector3::zero;
    bool faceCamera = true;
    bool smooth = true;
    Engine::Ref<Framework::CameraRig> rig;

    Engine::Vector3 Offsets() const { return offsets; }
    void SetOffsets(Engine::Vector3 value) { offsets = value; }

    // Moves the object to its place in front of the user (Manual owners call
    // this when they open).
    void UpdateTagalong();
    void MoveInFront() override { UpdateTagalong(); }
    void SetFollowing(bool value) override { SetEnabled(value); }

    void Awake() override;
    void Start() override;
    void Update() override;

private:
    // The camera system's main rig; false when there is no camera system.
    bool LookUpRig();
};

} // namespace Corvane::UI
