#include "platform/ui/Toggle.h"

#include <algorithm>

#include "platform/ui/Graphic.h"

namespace Engine::UI {

void Toggle::SetGroup(ToggleGroup* value) {
    if (toggleGroup.Get() == value)
        return;
    if (auto* old = toggleGroup.Get())
        old->UnregisterToggle(this);
    toggleGroup = value;
    if (value && isActiveAndEnabled()) {
        value->RegisterToggle(this);
        if (on)
            value->NotifyToggleOn(this);
    }
}

void Toggle::SetGraphic(Graphic* value) {
    checkmark = value;
    ApplyGraphic();
}

void Toggle::Set(bool value, bool notify) {
    if (on == value)
        return;
    bool before = on;
    on = value;
    ToggleGroup* g = toggleGroup.Get();
    if (g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        if (on) {
            g->NotifyToggleOn(this, notify);
        } else if (!g->allowSwitchOff() && !g->AnyTogglesOn()) {
            on = true; // the group keeps one toggle on
        }
    }
    if (on == before)
        return;
    ApplyGraphic();
    if (notify)
        onValueChanged.Invoke(on);
}

void Toggle::ApplyGraphic() {
    if (auto* g = checkmark.Get())
        g->CrossFadeAlpha(on ? 1.0f : 0.0f);
}

bool Toggle::Click() {
    if (!IsActive() || !IsInteractable())
        return false;
    SetIsOn(!on);
    return true;
}

void Toggle::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == InputButton::Left)
        Click();
}

void Toggle::OnEnable() {
    if (auto* g = toggleGroup.Get()) {
        g->RegisterToggle(this);
        if (on && g->isActiveAndEnabled())
            g->NotifyToggleOn(this);
    }
    ApplyGraphic();
}

void Toggle::OnDisable() {
    Selectable::OnDisable();
    if (auto* g = toggleGroup.Get())
        g->UnregisterToggle(this);
}

void Toggle::OnDestroy() {
    if (auto* g = toggleGroup.Get())
        g->UnregisterToggle(this);
}

void ToggleGroup::RegisterToggle(Toggle* toggle) {
    if (!toggle)
        return;
    std::erase_if(toggles, [](const Ref<Toggle>& t) { return !t; });
    if (std::none_of(toggles.begin(), toggles.end(),
                     [toggle](const Ref<Toggle>& t) { return t.Get() == toggle; }))
        toggles.emplace_back(toggle);
}

void ToggleGroup::UnregisterToggle(Toggle* toggle) {
    std::erase_if(toggles, [toggle](const Ref<Toggle>& t) { return !t || t.Get() == toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle* toggle, bool sendCallback) {
    auto snapshot = toggles;
    for (auto& ref : snapshot) {
        Toggle* t = ref.Get();
        if (!t || t == toggle)
            continue;
        if (sendCallback)
            t->SetIsOn(false);
        else
            t->SetIsOnWithoutNotify(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles.begin(), toggles.end(), [](const Ref<Toggle>& t) { return t && t->isOn(); });
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (auto& t : toggles)
        if (t && t->isOn())
            out.push_back(t.Get());
    return out;
}

Toggle* ToggleGroup::GetFirstActiveToggle() const {
    auto active = ActiveToggles();
    return active.empty() ? nullptr : active.front();
}

void ToggleGroup::SetAllTogglesOff(bool sendCallback) {
    bool oldAllow = switchOff;
    switchOff = true;
    auto snapshot = toggles;
    for (auto& ref : snapshot)
        if (Toggle* t = ref.Get())
            sendCallback ? t->SetIsOn(false) : t->SetIsOnWithoutNotify(false);
    switchOff = oldAllow;
}

void ToggleGroup::EnsureValidState() {
    std::erase_if(toggles, [](const Ref<Toggle>& t) { return !t; });
    if (!switchOff && !AnyTogglesOn() && !toggles.empty())
        toggles.front()->SetIsOn(true);
}

} // namespace Engine::UI
