#pragma once
// An on/off control. A left click flips it while it is active and
// interactable; SetIsOn raises onValueChanged when the value changes,
// SetIsOnWithoutNotify changes it silently. Its graphic (the checkmark) is
// shown while on.
//
// In a ToggleGroup at most one toggle is on: turning one on turns the others
// off (each raising onValueChanged unless done without notify), and unless the
// group allows switching off, the last toggle that is on cannot be turned off.
// A toggle counts in its group while it is enabled on an active object.
// Threads: main thread only; a component its GameObject owns.
#include <vector>

#include "platform/engine/scene/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace Engine::UI {

class Graphic;
class ToggleGroup;

class Toggle : public ComponentT<Toggle, Selectable>, public IPointerClickHandler {
public:
    std::string_view TypeName() const override { return "Toggle"; }

    bool isOn() const { return on; }
    void SetIsOn(bool value) { Set(value, true); }
    void SetIsOnWithoutNotify(bool value) { Set(value, false); }
    UIEvent<bool> onValueChanged;

    ToggleGroup* group() const { return toggleGroup.Get(); }
    void SetGroup(ToggleGroup* value);
    Graphic* graphic() const { return checkmark.Get(); }
    void SetGraphic(Graphic* value);

    // Flips the toggle as a click does; false when it is not active and interactable.
    bool Click();
    void OnPointerClick(PointerEventData& eventData) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Set(bool value, bool notify);
    void ApplyGraphic();

    bool on = false;
    Ref<ToggleGroup> toggleGroup;
    Ref<Graphic> checkmark;
};

class ToggleGroup : public ComponentT<ToggleGroup> {
public:
    ToggleGroup() = default;
    ToggleGroup(const ToggleGroup& other) : ComponentT(other), switchOff(other.switchOff) {}
    std::string_view TypeName() const override { return "ToggleGroup"; }

    bool allowSwitchOff() const { return switchOff; }
    void SetAllowSwitchOff(bool value) { switchOff = value; }

    // Turns every other toggle of the group off.
    void NotifyToggleOn(Toggle* toggle, bool sendCallback = true);
    void RegisterToggle(Toggle* toggle);
    void UnregisterToggle(Toggle* toggle);
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    Toggle* GetFirstActiveToggle() const;
    void SetAllTogglesOff(bool sendCallback = true);
    // Without switching off allowed, turns the first toggle on when none is.
    void EnsureValidState();

    void Start() override { EnsureValidState(); }

private:
    bool switchOff = false;
    std::vector<Ref<Toggle>> toggles;
};

} // namespace Engine::UI
