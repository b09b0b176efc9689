#pragma once
// A popup menu that fades in on Open and closes itself when the user's
// pointer has left all UI for a while (its UIPopupAutoHide). The component
// sits on an object that stays active; the menu is a child object that is
// shown and hidden.
//
// Open during the fade-out fades the menu back in. Main thread only.
#include <functional>
#include <string_view>

#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"

namespace Corvane::UI {

class UIFadeCanvasGroup;
class UIPopupAutoHide;

class UIPopupPanel final : public Engine::ComponentT<UIPopupPanel> {
public:
    std::string_view TypeName() const override { return "UIPopupPanel"; }

    Engine::Ref<Engine::GameObject> menu;
    Engine::Ref<UIFadeCanvasGroup> animation;
    Engine::Ref<UIPopupAutoHide> autoHide;

    // The menu object is active in the hierarchy.
    bool IsOpen() const;
    // Shows and fades in the menu; the auto-hide timer starts when the fade-in ends.
    void Open();
    // Stops the timer, fades out, deactivates the menu and then calls done;
    // a closed panel calls done at once. done may be empty.
    void Hide(std::function<void()> done = nullptr);

    void Awake() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    void FadeMenuIn();
};

} // namespace Corvane::UI
