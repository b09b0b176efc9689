/*
 * Binds a slider and the player's playback position in both directions. A change on either side
 * drops both subscriptions, writes the other side and subscribes again, so the write cannot echo
 * back as a new change.
 */
#include "media/components/MoviePlaybackPosition.h"

namespace Nuvok::VirtualTour {

void MoviePlaybackPosition::Hook() {
    if (auto* slider = Target())
        sliderListener = slider->onValueChanged.Subscribe([this](float value) { OnSliderValue(value); });
    if (auto* player = vlcPlayer.Get())
        playerListener =
            player->onPlaybackPositionChanged.Subscribe([this](float value) { OnPlayerValue(value); });
}

void MoviePlaybackPosition::Unhook() {
    sliderListener.Disconnect();
    playerListener.Disconnect();
}

void MoviePlaybackPosition::OnEnable() {
    // Puts the slider at 0 without seeking, since both listeners are off during the write; the
    // Hook at its end makes the first subscriptions.
    OnPlayerValue(0.0f);
}

void MoviePlaybackPosition::OnDisable() {
    // Listeners first: the reset of the slider must not seek the video.
    Unhook();
    if (auto* slider = Target())
        slider->SetValue(0.0f);
}

void MoviePlaybackPosition::OnPlayerValue(float value) {
    Unhook();
    if (auto* slider = Target())
        slider->SetValue(value);
    Hook();
}

void MoviePlaybackPosition::OnSliderValue(float value) {
    Unhook();
    if (auto* player = vlcPlayer.Get())
        player->SetPlaybackPosition(value);
    Hook();
}

} // namespace Nuvok::VirtualTour
