/*
 * Carries state in and user input out of the playback bar. Writes pass through the setters to the
 * button, icon, slider and texts, and a control that isn't assigned is skipped. Presses and drag
 * ends arrive through the subscriptions made in Wire and leave as PlayPause and
 * PlaybackTimeChanged. A press doesn't change the playing flag or the icon; that takes a call to
 * SetIsPlaying. Update has to run every frame, or the first click's cooldown never ends.
 */
#include "app/ui/window/UIWindowHeaderPlaybackControls.h"

#include "platform/engine/runtime/Runtime.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Transform.h"
#include "platform/ui/Slider.h"

namespace Corvane::UI {

// The list is written by hand, so a new setting has to be added here or copies start with its
// default. The events, the wired refs and the connections are left out: the handlers capture this
// and would call the source.
UIWindowHeaderPlaybackControls::UIWindowHeaderPlaybackControls(const UIWindowHeaderPlaybackControls& other)
    : ComponentT(other), IWindowPlayback(other), playPauseButton(other.playPauseButton),
      playPauseImage(other.playPauseImage), playIcon(other.playIcon), pauseIcon(other.pauseIcon),
      playbackTimeSlider(other.playbackTimeSlider), currentTimeText(other.currentTimeText),
      durationText(other.durationText), clickSFX(other.clickSFX), playing(other.playing) {}

Engine::UI::Slider* UIWindowHeaderPlaybackControls::TimeSlider() const {
    return playbackTimeSlider ? playbackTimeSlider->Slider() : nullptr;
}

// The flag is stored even without an image, and no event is raised.
void UIWindowHeaderPlaybackControls::SetIsPlaying(bool value) {
    playing = value;
    if (playPauseImage)
        playPauseImage->SetSprite(value ? pauseIcon : playIcon);
}

// Without a button this is false, even if the slider still accepts input.
bool UIWindowHeaderPlaybackControls::IsInteractable() const {
    return playPauseButton && playPauseButton->interactable();
}

void UIWindowHeaderPlaybackControls::SetIsInteractable(bool value) {
    if (playPauseButton)
        playPauseButton->SetInteractable(value);
    if (auto* slider = TimeSlider())
        slider->SetInteractable(value);
}

bool UIWindowHeaderPlaybackControls::HasPlaybackTimeSlider() const {
    return playbackTimeSlider && playbackTimeSlider->gameObject()->activeSelf();
}

void UIWindowHeaderPlaybackControls::SetHasPlaybackTimeSlider(bool value) {
    if (playbackTimeSlider)
        playbackTimeSlider->gameObject()->SetActive(value);
    if (currentTimeText)
        currentTimeText->gameObject()->SetActive(value);
    if (durationText)
        durationText->gameObject()->SetActive(value);
}

std::string UIWindowHeaderPlaybackControls::CurrentTime() const {
    return currentTimeText ? currentTimeText->text() : std::string();
}
void UIWindowHeaderPlaybackControls::SetCurrentTime(const std::string& value) {
    if (currentTimeText)
        currentTimeText->SetText(value);
}
std::string UIWindowHeaderPlaybackControls::Duration() const {
    return durationText ? durationText->text() : std::string();
}
void UIWindowHeaderPlaybackControls::SetDuration(const std::string& value) {
    if (durationText)
        durationText->SetText(value);
}

float UIWindowHeaderPlaybackControls::PlaybackTime() const {
    auto* slider = TimeSlider();
    return slider ? slider->value() : 0.0f;
}

void UIWindowHeaderPlaybackControls::SetPlaybackTime(float value) {
    // Without this return the regular time writes would pull the handle away during a drag.
    if (IsSeeking())
        return;
    if (auto* slider = TimeSlider())
        slider->SetValueWithoutNotify(value);
}

bool UIWindowHeaderPlaybackControls::IsSeeking() const {
    return playbackTimeSlider && playbackTimeSlider->IsDragged();
}

void UIWindowHeaderPlaybackControls::PlayPause_Click() {
    if (currentClickCooldown > 0.0f)
        return;
    // Set before the event is raised, so a subscriber that calls back into this method is refused.
    currentClickCooldown = clickCooldown;
    if (clickSFX)
        Engine::AudioSource::PlayClipAtPoint(clickSFX, transform()->position());
    PlayPause.Invoke();
}

void UIWindowHeaderPlaybackControls::Update() {
    // The value may end below zero: with frames of 0.15 s it goes 0.2, 0.05, -0.1 and then stays,
    // which the click test reads as finished.
    if (currentClickCooldown > 0.0f)
        currentClickCooldown -= static_cast<float>(Engine::Time::deltaTime());
}

void UIWindowHeaderPlaybackControls::OnSliderDragEnd() {
    PlaybackTimeChanged.Invoke(PlaybackTime());
}

void UIWindowHeaderPlaybackControls::Wire() {
    // Wire runs from both Awake and Start. The same button with a live connection, or still no
    // button, needs nothing; a second subscription would deliver each press twice.
    if (!(wiredButton == playPauseButton.Get() && (buttonClick.IsConnected() || !playPauseButton))) {
        buttonClick.Disconnect();
        wiredButton = playPauseButton;
        if (playPauseButton)
            buttonClick = playPauseButton->onClick.Subscribe([this] { PlayPause_Click(); });
    }
    if (!(wiredSlider == playbackTimeSlider.Get() && (sliderDragEnd.IsConnected() || !playbackTimeSlider))) {
        // The old slider is let go first, otherwise its drags would still be reported here.
        sliderDragEnd.Disconnect();
        wiredSlider = playbackTimeSlider;
        if (playbackTimeSlider)
            sliderDragEnd = playbackTimeSlider->DragEnd.Subscribe([this] { OnSliderDragEnd(); });
    }
}

void UIWindowHeaderPlaybackControls::OnDestroy() {
    buttonClick.Disconnect();
    sliderDragEnd.Disconnect();
}

// Points a clone at its own controls. The icons and the sound are shared assets and stay as
// copied.
void UIWindowHeaderPlaybackControls::RemapReferences(const Engine::InstantiateMap& map) {
    playPauseButton = map.Map(playPauseButton.Get());
    playPauseImage = map.Map(playPauseImage.Get());
    playbackTimeSlider = map.Map(playbackTimeSlider.Get());
    currentTimeText = map.Map(currentTimeText.Get());
    durationText = map.Map(durationText.Get());
}

} // namespace Corvane::UI
