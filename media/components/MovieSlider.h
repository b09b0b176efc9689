#pragma once
// A slider bound both ways to one value of the player: the player's value
// moves the slider, and moving the slider sets the player's. Each side's update
// is made with the other side's listener off, so it does not echo back.
// Main thread.
#include "media/components/MovieUIComponent.h"
#include "platform/engine/base/Event.h"
#include "platform/ui/Slider.h"

namespace Nuvok::VirtualTour {

class MovieSlider : public MovieUIComponent<Engine::UI::Slider> {
public:
    void OnEnable() override;
    void OnDisable() override;

protected:
    // The player's value this slider shows and sets, and what it shows on enabling.
    virtual Engine::Event<float>& PlayerValueChanged(VlcPlayer& player) const = 0;
    virtual void SetPlayerValue(VlcPlayer& player, float value) const = 0;
    virtual float StartValue(const VlcPlayer* player) const = 0;

private:
    void Hook();
    void Unhook();
    void OnPlayerValue(float value);
    void OnSliderValue(float value);

    Engine::Connection playerListener;
    Engine::Connection sliderListener;
};

} // namespace Nuvok::VirtualTour
