#pragma once
// The playback bar of a video window: play/pause, a time slider and the
// current-time and duration texts. The owner writes the time and texts as the
// video plays; while the user drags the slider those writes are ignored, and
// only where the user lets go is reported (PlaybackTimeChanged), so that the
// video seeks once rather than on every step of the drag.
//
// Play/pause has the title bar's cooldown. The button and the slider are
// wired when the component wakes or, when assigned later, when it starts;
// the slider's drag end is unsubscribed when the component is destroyed.
// Main thread only.
#include <memory>
#include <string>

#include "app/interfaces/IUIKit.h"
#include <string_view>

#include "app/ui/window/UIDragAwareSlider.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIEvent.h"

namespace Corvane::UI {

class UIWindowHeaderPlaybackControls final : public Engine::ComponentT<UIWindowHeaderPlaybackControls>,
                                             public IWindowPlayback {
public:
    static constexpr float clickCooldown = 0.2f;

    UIWindowHeaderPlaybackControls() = default;
    // A copy keeps the settings; it wires its own controls and starts without a cooldown.
    UIWindowHeaderPlaybackControls(const UIWindowHeaderPlaybackControls& other);
    std::string_view TypeName() const override { return "UIWindowHeaderPlaybackControls"; }

    Engine::Ref<Engine::UI::Button> playPauseButton;
    Engine::Ref<Engine::UI::Image> playPauseImage;
    std::shared_ptr<Engine::UI::Sprite> playIcon;
    std::shared_ptr<Engine::UI::Sprite> pauseIcon;
    Engine::Ref<UIDragAwareSlider> playbackTimeSlider;
    Engine::Ref<Engine::UI::Text> currentTimeText;
    Engine::Ref<Engine::UI::Text> durationText;
    std::shared_ptr<Engine::AudioClip> clickSFX;
    float currentClickCooldown = 0.0f;

    Engine::UI::UIEvent<> PlayPause;
    // The slider's value where the user ended a drag.
    Engine::UI::UIEvent<float> PlaybackTimeChanged;

    bool IsPlaying() const override { return playing; }
    // Playing shows the pause icon, otherwise the play icon.
    void SetIsPlaying(bool value) override;
    // The play/pause button's flag; writing sets the button and the slider.
    bool IsInteractable() const override;
    void SetIsInteractable(bool value) override;
    // The slider and both time texts are shown or hidden together; the
    // play/pause button stays.
    bool HasPlaybackTimeSlider() const;
    void SetHasPlaybackTimeSlider(bool value);
    std::string CurrentTime() const override;
    void SetCurrentTime(const std::string& value) override;
    std::string Duration() const override;
    void SetDuration(const std::string& value) override;
    // The slider's value. Writing raises no change notification and is
    // ignored while the user drags the slider.
    float PlaybackTime() const override;
    void SetPlaybackTime(float value) override;
    // The user is dragging the time slider.
    bool IsSeeking() const override;
    Engine::UI::UIEvent<>& PlayPauseClicked() override { return PlayPause; }
    Engine::UI::UIEvent<float>& PlaybackTimeChangedEvent() override { return PlaybackTimeChanged; }

    void PlayPause_Click();

    void Awake() override { Wire(); }
    void Start() override { Wire(); }
    void Update() override;
    void OnDestroy() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    Engine::UI::Slider* TimeSlider() const;
    void Wire();
    void OnSliderDragEnd();

    bool playing = false;
    Engine::Ref<Engine::UI::Button> wiredButton;
    Engine::Connection buttonClick;
    Engine::Ref<UIDragAwareSlider> wiredSlider;
    Engine::Connection sliderDragEnd;
};

} // namespace Corvane::UI
