#pragma once
// The title bar of a floating window: a title and the minimize/maximize,
// close, save and share buttons. It decides nothing itself: the window's
// owner shows the buttons it offers, subscribes to their events and writes
// the title.
//
// The four buttons share one short cooldown, so that a double press (or a
// press on close right after save) counts once. The buttons are wired to the
// click handlers when the component wakes or, for buttons assigned later,
// when it starts. Main thread only.
#include <memory>
#include <string>
#include <string_view>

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

class UIWindowHeaderTitleBar final : public Engine::ComponentT<UIWindowHeaderTitleBar> {
public:
    // Longer titles are cut, counted in UTF-16 units.
    static constexpr std::size_t maxTitleLength = 30;
    static constexpr std::string_view titleEllipsis = "...";
    // Seconds during which further clicks of any of the bar's buttons are ignored.
    static constexpr float clickCooldown = 0.2f;

    UIWindowHeaderTitleBar() = default;
    // A copy keeps the settings; it wires its own buttons and starts without a cooldown.
    UIWindowHeaderTitleBar(const UIWindowHeaderTitleBar& other);
    std::string_view TypeName() const override { return "UIWindowHeaderTitleBar"; }

    Engine::Ref<Engine::UI::Text> titleText;
    Engine::Ref<Engine::UI::Button> minimizeMaximizeButton;
    Engine::Ref<Engine::UI::Image> minimizeMaximizeImage;
    std::shared_ptr<Engine::UI::Sprite> minimizeIcon;
    std::shared_ptr<Engine::UI::Sprite> maximizeIcon;
    Engine::Ref<Engine::UI::Button> closeButton;
    Engine::Ref<Engine::UI::Button> shareButton;
    Engine::Ref<Engine::UI::Button> saveButton;
    std::shared_ptr<Engine::AudioClip> clickSFX;
    float currentClickCooldown = 0.0f;

    Engine::UI::UIEvent<> MinimizeMaximize;
    Engine::UI::UIEvent<> Close;
    Engine::UI::UIEvent<> Save;
    Engine::UI::UIEvent<> Share;

    // The shown text. A text that is not blank and is longer than
    // maxTitleLength shows its first 30 units and "..."; the cut never splits
    // a character, so a character across the boundary goes whole.
    std::string Title() const;
    void SetTitle(const std::string& value);

    bool HasTitle() const;
    void SetHasTitle(bool value);
    bool HasMinimizeMaximizeOption() const;
    void SetHasMinimizeMaximizeOption(bool value);
    bool HasCloseOption() const;
    void SetHasCloseOption(bool value);
    bool HasSaveOption() const;
    void SetHasSaveOption(bool value);
    bool HasShareOption() const;
    void SetHasShareOption(bool value);

    bool CanMinimizeMaximize() const;
    void SetCanMinimizeMaximize(bool value);
    bool CanClose() const;
    void SetCanClose(bool value);
    bool CanSave() const;
    void SetCanSave(bool value);
    bool CanShare() const;
    void SetCanShare(bool value);

    bool IsMinimized() const { return minimized; }
    // Minimized shows the maximize icon, otherwise the minimize icon.
    void SetIsMinimized(bool value);

    void MinimizeMaximize_Click();
    void Close_Click();
    void Save_Click();
    void Share_Click();

    void Awake() override { WireButtons(); }
    void Start() override { WireButtons(); }
    void Update() override;
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    // Starts the cooldown and plays the click; false while cooling down.
    bool TakeClick();
    void WireButtons();

    bool minimized = false;
    struct Wiring {
        Engine::Ref<Engine::UI::Button> button;
        Engine::Connection connection;
    };
    Wiring wiredMinimizeMaximize, wiredClose, wiredShare, wiredSave;
};

} // namespace Corvane::UI
