#pragma once
// The in-world chat window: the channel's text, the guest's input typed on
// the shared virtual keyboard (and emoji), and, while the window is closed, a
// notification that shows an arriving message for 5 s (a newer message
// restarts the 5 s). The session UI opens and closes it.
//
// Main thread only.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/interfaces/IUIKit.h"
#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class AudioClip;
class GameObject;
class Transform;
} // namespace Engine
namespace Engine::UI {
class Text;
}

namespace Nuvok::VirtualTour {

class ChatGui;
class NuvokPhotonChat;

class CanvasGuestChat final : public Engine::ComponentT<CanvasGuestChat> {
public:
    static constexpr double notificationSeconds = 5.0;
    static constexpr std::string_view titleKey = "Dock.Chat";

    std::string_view TypeName() const override { return "CanvasGuestChat"; }

    // Set with the scene, before it wakes.
    Engine::Ref<ChatGui> chatGui;
    Engine::Ref<NuvokPhotonChat> photonChat;
    Engine::Ref<Engine::UI::Text> inputText;
    Engine::Ref<Engine::GameObject> outputPanel;
    Engine::Ref<Engine::UI::Text> outputText;
    Engine::Ref<Engine::GameObject> notificationPanel;
    Engine::Ref<Engine::UI::Text> notificationText;
    Corvane::UI::KitRef<Corvane::UI::IWindowFrame> window;
    Corvane::UI::KitRef<Corvane::UI::ISharedKeyboard> keyboard;
    Corvane::UI::KitRef<Corvane::UI::ITagalong> tagalong;
    Engine::Ref<Engine::GameObject> keyboardAnchor;
    // The session's click sound.
    std::shared_ptr<Engine::AudioClip> clickSFX;

    Engine::Event<> Opened;
    Engine::Event<> Closed;

    bool IsOpen() const;
    // What the guest has typed.
    std::string InputText() const;
    bool IsNotificationShown() const;

    void Open();
    void Close();
    void clickCancel();
    // Sends the input through the session's chat; the input empties only when it went out.
    void sendMessage();
    void addEmojiText(int index);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ChatGui_messageRecieved(const std::string& text);
    void Keyboard_KeyPressed(const std::string& key);
    void Keyboard_BackspacePressed();
    void SetInput(std::string text);
    void HideWindow();
    void PlayClick();

    std::string input;
    double notificationHideAt = -1;
    Engine::Connection messageConnection;
    Engine::Connection closeConnection;
    std::vector<Engine::Connection> keyboardConnections;
};

} // namespace Nuvok::VirtualTour
