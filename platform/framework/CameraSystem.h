#pragma once
// The camera system: owns the main camera rig for the registry's lifetime.
// Initialize adopts a rig that a scene already holds, or builds one in the
// base scene (the active scene when no base scene is open); Destroy removes
// the rig it built.
// Threads: main thread only; a service the registry owns.
#include <string_view>

#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Object.h"
#include "platform/framework/BaseService.h"
#include "platform/framework/CameraRig.h"
#include "platform/framework/Profile.h"

namespace Framework {

class ICameraSystem {
public:
    virtual ~ICameraSystem() = default;
    // The main camera rig; null before Initialize or once it was destroyed.
    virtual CameraRig* MainCameraRig() const = 0;
};

struct CameraSystemProfile {
    static constexpr std::string_view ProfileName = "CameraSystemProfile";
    // Where the head camera sits in the playspace until tracking moves it.
    Engine::Vector3 headLocalPosition = Engine::Vector3::zero;

    void FromJson(const ProfileReader& reader) { reader.Read("headLocalPosition", headLocalPosition); }
};

class CameraSystem : public BaseService, public ICameraSystem {
public:
    explicit CameraSystem(CameraSystemProfile profile = {})
        : BaseService("CameraSystem"), profile(std::move(profile)) {}

    void Initialize() override;
    void Destroy() override;

    CameraRig* MainCameraRig() const override { return rig.Get(); }
    const CameraSystemProfile& Profile() const { return profile; }

private:
    CameraSystemProfile profile;
    Engine::Ref<CameraRig> rig;
    bool builtRig = false;
};

} // namespace Framework
