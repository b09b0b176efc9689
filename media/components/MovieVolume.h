#pragma once
// A slider bound both ways to the player's volume (0 to 1). Main thread.
#include "media/components/MovieSlider.h"

namespace Nuvok::VirtualTour {

class MovieVolume : public MovieSlider {
public:
    std::string_view TypeName() const override { return "MovieVolume"; }

protected:
    Engine::Event<float>& PlayerValueChanged(VlcPlayer& player) const override { return player.onVolume; }
    void SetPlayerValue(VlcPlayer& player, float value) const override { player.SetVolume(value); }
    float StartValue(const VlcPlayer* player) const override { return player ? player->volume() : 0.0f; }
};

} // namespace Nuvok::VirtualTour
