#pragma once
// A push button: onClick is raised by a left click while the button is active
// and interactable. Click() does what a click does, for code and tests.
// Threads: main thread only; a component its GameObject owns.
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"

namespace Engine::UI {

class Button : public ComponentT<Button, Selectable>, public IPointerClickHandler {
public:
    std::string_view TypeName() const override { return "Button"; }

    UIEvent<> onClick;

    // Raises onClick when active and interactable; false when it did not.
    bool Click();
    void OnPointerClick(PointerEventData& eventData) override;
};

} // namespace Engine::UI
