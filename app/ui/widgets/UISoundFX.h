#pragma once
// Plays one clip of a list on request without cutting the one that sounds:
// other code or an animation sets soundToPlay to a clip's index, and the clip
// starts, once, on the first frame its object's audio source is quiet.
#include <memory>
#include <string_view>
#include <vector>

#include "platform/engine/audio/Audio.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"

namespace Nuvok::VirtualTour {

class UISoundFX final : public Engine::ComponentT<UISoundFX> {
public:
    std::string_view TypeName() const override { return "UISoundFX"; }

    // The index of the clip to play next; -1 (or less) for none.
    float soundToPlay = -1.0f;
    float volumeScale = 1.0f;
    std::vector<std::shared_ptr<Engine::AudioClip>> audioClip;
    // The audio source on its own object, taken when it wakes.
    Engine::Ref<Engine::AudioSource> audio;

    // Plays the clip at index once at volumeScale; an index outside the list plays nothing.
    void PlaySound(int index);

    void Awake() override { audio = GetComponent<Engine::AudioSource>(); }
    void Update() override;
};

} // namespace Nuvok::VirtualTour
