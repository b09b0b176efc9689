#pragma once
// A slider bound both ways to the player's playback position: the player's
// position moves the slider, and moving the slider seeks. Each side's update
// is made with the other side's listener off, so it does not echo back.
// Main thread.
#include "media/components/MovieUIComponent.h"
#include "platform/ui/Slider.h"

namespace Nuvok::VirtualTour {

class MoviePlaybackPosition : public MovieUIComponent<Engine::UI::Slider> {
public:
    std::string_view TypeName() const override { return "MoviePlaybackPosition"; }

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
