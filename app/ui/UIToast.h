#pragma once
// The one-line toast: a message with an optional icon on a coloured
// background, shown for displayDuration seconds of game time (2 by default)
// after its fade-in, then faded out. A new Show replaces the text, icon and
// colour of the shown toast and restarts its display time; every Show
// without a colour returns to defaultBackgroundColor, every Show without an
// icon hides the icon. A Show during the fade-out fades the toast back in.
//
// The component sits on an object that stays active; toastCanvas is the
// child object that is shown and hidden. Per-frame work runs only while the
// toast is up. Main thread only.
#include <memory>
#include <string>
#include <string_view>

#include "app/interfaces/IUIKit.h"
#include "platform/engine/math/Math.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/Image.h"
#include "platform/ui/Sprite.h"
#include "platform/ui/Text.h"

namespace Corvane::UI {

class UIFadeCanvasGroup;

class UIToast final : public Engine::ComponentT<UIToast>, public IToast {
public:
    std::string_view TypeName() const override { return "UIToast"; }

    Engine::Ref<Engine::GameObject> toastCanvas;
    float displayDuration = 2.0f;
    Engine::Ref<Engine::UI::Text> text;
    Engine::Ref<Engine::UI::Image> backgroundImage;
    Engine::Color defaultBackgroundColor = Engine::Color::white;
    Engine::Ref<Engine::UI::Image> icon;
    Engine::Ref<UIFadeCanvasGroup> animation;
    double displayStartTime = 0;
    float currentDisplayDuration = 2.0f;

    void Show(const std::string& message) override;
    void Show(const std::string& message, Engine::Color color) override;
    void Show(std::shared_ptr<Engine::UI::Sprite> iconSprite, const std::string& message);
    void Show(std::shared_ptr<Engine::UI::Sprite> iconSprite, const std::string& message,
              Engine::Color color);
    void Show(const std::string& message, Engine::Color color, float duration);
    // Fades an open toast out and then closes it.
    void Hide() override;
    // The toast canvas's own active flag.
    bool IsOpen() const override;

    void Awake() override;
    void Update() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    void SetBackground(Engine::Color color);
    void FadeToastIn();

    // The text the console was last told while the toast is up.
    std::string narratedMessage;
};

} // namespace Corvane::UI
