#pragma once
// Hears select and back from every input source, whatever the pointers
// focus: remembers whether the select trigger is held (the auto-hide timers
// of popups keep a panel open while it is) and turns a back press into
// closing the carousel, or asking to leave the session, or asking to quit.
//
// The scene uses it through the singleton GlobalInputActionHandler. Main
// thread only.
#include <memory>
#include <string_view>

#include "platform/framework/input/GlobalInputListener.h"
#include "platform/framework/input/InputAction.h"
#include "platform/framework/input/InputHandlers.h"

namespace Corvane::Input {

class InputHelper : public Engine::ComponentT<InputHelper, Framework::Input::GlobalInputListener>,
                    public Framework::Input::IInputHandler,
                    public Framework::Input::ISourceStateHandler {
public:
    std::string_view TypeName() const override { return "InputHelper"; }

    // Set with the scene; the empty action matches no event.
    Framework::Input::InputAction selectInputAction = Framework::Input::InputAction::None();
    Framework::Input::InputAction backInputAction = Framework::Input::InputAction::None();

    bool TriggerDown() const { return triggerDown; }
    // The source that last pressed select; null before the first press and
    // after that source was lost.
    const std::shared_ptr<Framework::Input::InputSource>& ActiveInputSource() const {
        return activeInputSource;
    }

    void OnInputDown(Framework::Input::InputEventData& eventData) override;
    void OnInputUp(Framework::Input::InputEventData& eventData) override;
    void OnSourceDetected(Framework::Input::SourceStateEventData& eventData) override;
    // A trigger held by a source that goes away would otherwise read as held
    // for good (no release ever comes from it).
    void OnSourceLost(Framework::Input::SourceStateEventData& eventData) override;

    // First applicable only: close the open carousel; else show the session's
    // exit confirmation; else show the quit confirmation; else nothing.
    void HandleBackPress();

private:
    bool triggerDown = false;
    std::shared_ptr<Framework::Input::InputSource> activeInputSource;
};

} // namespace Corvane::Input
