#pragma once
// The one shared in-world keyboard of a scene. A screen that edits text opens
// it at its own anchor, subscribes to KeyPressed, BackspacePressed and Submit
// while its editor is open, focuses its field with SetInputFocus and closes
// the keyboard when done; the events reach every subscriber, so a screen
// subscribes only while it edits. The keyboard keeps its key group across
// Close and Open; it shows upper case when the scene loads.
//
// Set keyboard and keygroups before the object wakes (build it inactive);
// a keyboard assigned later is still subscribed when the component starts.
// Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/SingletonComponent.h"
#include "app/interfaces/IUIKit.h"
#include "app/ui/keyboard/KeyGroup.h"
#include "app/ui/keyboard/VRKeyboard.h"
#include "platform/engine/audio/Audio.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/engine/scene/Object.h"
#include "platform/ui/UIEvent.h"

namespace Engine {
class Transform;
}
namespace Engine::UI {
class InputField;
}

namespace Corvane::UI {

class UIVirtualKeyboard final : public Nuvok::VirtualTour::SingletonComponent<UIVirtualKeyboard>,
                                public ISharedKeyboard {
public:
    static constexpr std::string_view alternativeLowercaseGroupSymbol = "abc";

    UIVirtualKeyboard() = default;
    // A copy keeps the settings and subscribes to its own keyboard when it wakes.
    UIVirtualKeyboard(const UIVirtualKeyboard& other)
        : Nuvok::VirtualTour::SingletonComponent<UIVirtualKeyboard>(other), ISharedKeyboard(other),
          keyboard(other.keyboard), keygroups(other.keygroups), keyPressSFX(other.keyPressSFX) {}
    std::string_view TypeName() const override { return "UIVirtualKeyboard"; }

    // The keyboard object that is shown and hidden, a child of this component's object.
    Engine::Ref<VRKeyboard> keyboard;
    // Indexed by KeyGroup.
    std::vector<Engine::Ref<Engine::GameObject>> keygroups;
    std::shared_ptr<Engine::AudioClip> keyPressSFX;

    // A key that types text, with its token.
    Engine::UI::UIEvent<const std::string&> KeyPressed;
    Engine::UI::UIEvent<> BackspacePressed;
    Engine::UI::UIEvent<> Submit;

    // Puts the keyboard at the anchor's position and rotation and shows it.
    void Open(const Engine::Transform& anchor);
    // Scales this component's object (the keyboard's parent) uniformly first.
    void Open(const Engine::Transform& anchor, float scale);
    // Shows the keyboard where it is.
    void Open();
    // Resets the scale to 1 and hides the keyboard; the key group stays.
    void Close();
    bool IsOpen() const;

    // ISharedKeyboard, for the other subsystems' editors.
    void OpenAt(const Engine::Transform& anchor) override { Open(anchor); }
    void OpenScaledAt(const Engine::Transform& anchor, float scale) override { Open(anchor, scale); }
    void CloseKeyboard() override { Close(); }
    Engine::UI::UIEvent<const std::string&>& KeyPressedEvent() override { return KeyPressed; }
    Engine::UI::UIEvent<>& BackspacePressedEvent() override { return BackspacePressed; }

    // Selects the field in the UI system and activates it, so its caret shows.
    void SetInputFocus(Engine::UI::InputField* field);
    void ShowKeyGroup(KeyGroup group);

    // What a press of the key with this token does: the click sound, then a
    // group switch or one of the three events.
    void HandleKeyPress(const std::string& token);

    void Awake() override;
    void Start() override { Subscribe(); }
    void RemapReferences(const Engine::InstantiateMap& map) override;

private:
    void Subscribe();

    Engine::Ref<VRKeyboard> subscribedKeyboard;
    Engine::Connection keyPress;
};

} // namespace Corvane::UI
