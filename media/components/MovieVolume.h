#pragma once
// A slider bound both ways to the player's volume (0 to 1), like
// MoviePlaybackPosition for the position. Main thread.
#include "media/components/MovieUIComponent.h"
#include "platform/ui/Slider.h"

namespace Nuvok::VirtualTour {

class MovieVolume : public MovieUIComponent<Engine::UI::Slider> {
public:
    std::string_view TypeName() const override { return "MovieVolume"; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Hook();
    void Unhook();
    void OnPlayerValue(float value);
    void OnSliderValue(float value);

    Engine::Connection playerListener;
    Engine::Connection sliderListener;
};

} // namespace Nuvok::VirtualTour
