#pragma once
// Lights the dock's chat icon when a message arrives while the chat window is
// closed; opening the window puts it out. Main thread only.
#include <string>
#include <string_view>

#include "platform/engine/base/Event.h"
#include "platform/engine/scene/Component.h"
#include "platform/engine/scene/Object.h"

namespace Engine {
class GameObject;
}

namespace Nuvok::VirtualTour {

class CanvasGuestChat;
class ChatGui;

class ChatNotifier final : public Engine::ComponentT<ChatNotifier> {
public:
    std::string_view TypeName() const override { return "ChatNotifier"; }

    // Set with the scene (the session UI's chat window, until it sets one).
    Engine::Ref<ChatGui> chatGui;
    Engine::Ref<CanvasGuestChat> chatWindow;
    Engine::Ref<Engine::GameObject> notificationIcon;

    bool IsLit() const;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Engine::Connection opened;
    Engine::Connection message;
};

} // namespace Nuvok::VirtualTour
