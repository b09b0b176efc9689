#pragma once
// Hides an avatar rig's visuals by its distance from the player's camera:
// up to lod0MaxDistance metres LOD0, up to lod1MaxDistance LOD1, beyond (or
// an unmeasurable distance) LOD2. Each change of level goes to the rig's
// AvatarDriver. Needs the framework's camera system; without it the
// component logs the error and removes itself. Main thread only; on the rig.
#include <string_view>

#include "live/avatars/LevelOfDetail.h"
#include "platform/engine/scene/Component.h"

namespace Corvane::Avatars {

class AvatarLOD final : public Engine::ComponentT<AvatarLOD> {
public:
    std::string_view TypeName() const override { return "AvatarLOD"; }

    float lod0MaxDistance = 5.0f;
    float lod1MaxDistance = 100.0f;

    LevelOfDetail CurrentLOD() const { return currentLOD; }
    // The level a squared distance gives.
    LevelOfDetail LevelAt(float squaredDistance) const;

    void Awake() override;
    void Update() override;

private:
    float lod0Squared = 25.0f;
    float lod1Squared = 10000.0f;
    LevelOfDetail currentLOD = LevelOfDetail::LOD0;
    bool usable = false;
};

} // namespace Corvane::Avatars
