/*
 * Connects two events to one icon: the window's Opened switches it off, and a non-blank text from
 * ChatGui switches it on unless the window is open.
 */
#include "live/chat/ChatNotifier.h"

#include <algorithm>

#include "live/chat/CanvasGuestChat.h"
#include "live/chat/ChatGui.h"
#include "platform/engine/scene/GameObject.h"

namespace Nuvok::VirtualTour {

void ChatNotifier::Start() {
    if (chatWindow)
        opened = chatWindow->Opened.Subscribe([this] {
            if (notificationIcon)
                notificationIcon->SetActive(false);
        });
    if (chatGui)
        message = chatGui->messageRecieved.Subscribe([this](const std::string& text) {
            // The channel's text is raised on subscribing too; an empty channel is no message.
            const bool blank = std::all_of(text.begin(), text.end(), [](unsigned char c) {
                return c == ' ' || (c >= '\t' && c <= '\r');
            });
            // With no chat window set, the window counts as closed and the icon still lights.
            if (!blank && notificationIcon && !(chatWindow && chatWindow->IsOpen()))
                notificationIcon->SetActive(true);
        });
    // The icon starts dark, whatever state the scene gave it.
    if (notificationIcon)
        notificationIcon->SetActive(false);
}

void ChatNotifier::OnDestroy() {
    // Both captured this, so they must not outlive the component.
    opened.Disconnect();
    message.Disconnect();
}

bool ChatNotifier::IsLit() const {
    return notificationIcon && notificationIcon->activeSelf();
}

} // namespace Nuvok::VirtualTour
