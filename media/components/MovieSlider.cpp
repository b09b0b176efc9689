/*
 * Keeps a slider and one player value in step by subscribing to both and writing each side's
 * change to the other. OnEnable goes through OnPlayerValue, so the first display of the value also
 * makes the subscriptions.
 */
#include "media/components/MovieSlider.h"

namespace Nuvok::VirtualTour {

void MovieSlider::Hook() {
    if (auto* slider = Target())
        sliderListener = slider->onValueChanged.Subscribe([this](float value) { OnSliderValue(value); });
    if (auto* player = vlcPlayer.Get())
        playerListener = PlayerValueChanged(*player).Subscribe([this](float value) { OnPlayerValue(value); });
}

void MovieSlider::Unhook() {
    sliderListener.Disconnect();
    playerListener.Disconnect();
}

void MovieSlider::OnEnable() {
    OnPlayerValue(StartValue(vlcPlayer.Get()));
}

void MovieSlider::OnDisable() {
    // Listeners first: the reset of the slider must not reach the player (a seek, a mute).
    Unhook();
    if (auto* slider = Target())
        slider->SetValue(0.0f);
}

void MovieSlider::OnPlayerValue(float value) {
    // Both listeners go, and Hook makes both anew afterwards, even when no slider was found to
    // write to.
    Unhook();
    if (auto* slider = Target())
        slider->SetValue(value);
    Hook();
}

void MovieSlider::OnSliderValue(float value) {
    Unhook();
    if (auto* player = vlcPlayer.Get())
        SetPlayerValue(*player, value);
    Hook();
}

} // namespace Nuvok::VirtualTour
