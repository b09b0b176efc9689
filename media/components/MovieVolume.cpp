/*
 * Ties a slider to the player's volume: a change on either side is written to the other between
 * Unhook and Hook.
 */
#include "media/components/MovieVolume.h"

namespace Nuvok::VirtualTour {

void MovieVolume::Hook() {
    if (auto* slider = Target())
        sliderListener = slider->onValueChanged.Subscribe([this](float value) { OnSliderValue(value); });
    if (auto* player = vlcPlayer.Get())
        playerListener = player->onVolume.Subscribe([this](float value) { OnPlayerValue(value); });
}

void MovieVolume::Unhook() {
    sliderListener.Disconnect();
    playerListener.Disconnect();
}

void MovieVolume::OnEnable() {
    auto* player = vlcPlayer.Get();
    // Without a player the slider shows 0.
    OnPlayerValue(player ? player->volume() : 0.0f);
}

void MovieVolume::OnDisable() {
    // Must come before the reset: a slider still connected would pass the 0 to SetVolume and mute
    // the player.
    Unhook();
    if (auto* slider = Target())
        slider->SetValue(0.0f);
}

void MovieVolume::OnPlayerValue(float value) {
    Unhook();
    if (auto* slider = Target())
        slider->SetValue(value);
    Hook();
}

void MovieVolume::OnSliderValue(float value) {
    Unhook();
    if (auto* player = vlcPlayer.Get())
        player->SetVolume(value);
    Hook();
}

} // namespace Nuvok::VirtualTour
