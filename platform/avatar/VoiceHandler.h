#pragma once
// The avatar SDK's mouth animation: opens the model's jaw ("Jaw" joint, else
// nothing) by an amplitude its owner sets from the participant's voice level.
// Added to and removed from a model as its owner decides. Main thread only;
// owned by the model's object.
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class Transform;
}

namespace Avatar {

class VoiceHandler final : public Engine::ComponentT<VoiceHandler> {
public:
    std::string_view TypeName() const override { return "VoiceHandler"; }

    // The widest opening, in degrees of pitch.
    float maxJawAngle = 12.0f;

    // 0 (silent) to 1 (loud); values outside are clamped.
    void SetAmplitude(float value);
    float Amplitude() const { return amplitude; }

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

private:
    Engine::Ref<Engine::Transform> jaw;
    float amplitude = 0;
};

} // namespace Avatar
