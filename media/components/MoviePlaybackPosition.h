#pragma once
// A slider bound both ways to the player's playback position: moving it seeks.
// Main thread.
#include "media/components/MovieSlider.h"

namespace Nuvok::VirtualTour {

class MoviePlaybackPosition : public MovieSlider {
public:
    std::string_view TypeName() const override { return "MoviePlaybackPosition"; }

protected:
    Engine::Event<float>& PlayerValueChanged(VlcPlayer& player) const override {
        return player.onPlaybackPositionChanged;
    }
    void SetPlayerValue(VlcPlayer& player, float value) const override { player.SetPlaybackPosition(value); }
    float StartValue(const VlcPlayer*) const override { return 0.0f; }
};

} // namespace Nuvok::VirtualTour
