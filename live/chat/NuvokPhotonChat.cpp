/*
 * Drives the chat client from the room's state: Awake gives it the channel to join and publishes
 * the instance, Start hides the panel, and Update polls the room client until the chat can
 * connect. Outgoing text passes through FormatMessage into ChatGui's input field, then its send
 * handler. Without a chat or panel, the calls that need it do nothing.
 */
#include "live/chat/NuvokPhotonChat.h"

#include <algorithm>

#include "app/interfaces/IAuthenticationService.h"
#include "app/interfaces/ISessionService.h"
#include "data/models/CorvaneSession.h"
#include "live/chat/ChatGui.h"
#include "live/photon/PhotonManager.h"
#include "platform/engine/base/Debug.h"
#include "platform/engine/scene/GameObject.h"
#include "platform/framework/ServiceRegistry.h"

namespace Nuvok::VirtualTour {

namespace {

template <typename I> I* Lookup() {
    auto* registry = Framework::ServiceRegistry::Instance();
    return registry ? registry->TryGetService<I>() : nullptr;
}

// Empty text counts as blank, since all_of holds on an empty range.
bool IsBlank(const std::string& text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

} // namespace

std::string NuvokPhotonChat::FormatMessage(const std::string& text, const Corvane::Core::DateTime& now) {
    if (IsBlank(text) || text.find(messageSeparator) != std::string::npos)
        return text;
    // "hi" at the Unix epoch becomes "hi#$#Thu, 01 Jan 1970 00:00:00 GMT".
    return text + std::string(messageSeparator) + now.ToRfc1123String();
}

void NuvokPhotonChat::Awake() {
    if (chatGUi) {
        // Drops channels already listed; without a session id the list stays empty.
        chatGUi->ChannelsToJoinOnConnect.clear();
        auto* sessions = Lookup<Corvane::Sessions::ISessionService>();
        auto session = sessions ? sessions->CurrentSession() : nullptr;
        if (session && session->Id)
            chatGUi->ChannelsToJoinOnConnect.push_back(*session->Id);
    }
    instance = this;
}

void NuvokPhotonChat::Start() {
    hide();
}

void NuvokPhotonChat::OnDestroy() {
    // Only the current holder clears the pointer, so a late destroy cannot unset a newer instance.
    if (instance.Get() == this)
        instance = nullptr;
}

void NuvokPhotonChat::Update() {
    auto* photon = Corvane::Photon::PhotonManager::Instance();
    if (photon && !photon->IsConnected()) {
        // Resetting the flag lets the check below connect again once the room is back.
        isConnected = false;
        return;
    }
    if (photon && photon->InRoom() && !isConnected && chatGUi && chatGUi->started)
        Connect();
}

void NuvokPhotonChat::Connect() {
    if (!chatGUi)
        return;
    if (auto* authentication = Lookup<Corvane::IAuthenticationService>())
        chatGUi->UserName = authentication->Username();
    chatGUi->Connect();
    // Marks the connect as requested, not as succeeded, which stops Update from repeating it every
    // frame.
    isConnected = true;
}

bool NuvokPhotonChat::sendMessage(const std::string& text) {
    if (!chatGUi)
        return false;
    chatGUi->InputFieldChat = FormatMessage(text, utcNow());
    return chatGUi->OnClickSend();
}

void NuvokPhotonChat::reconnectWithUserName(const std::string& name) {
    if (chatGUi)
        chatGUi->reconnectWithUserName(name);
}

void NuvokPhotonChat::show() {
    if (mainPanel)
        mainPanel->SetActive(true);
}

void NuvokPhotonChat::hide() {
    if (mainPanel)
        mainPanel->SetActive(false);
}

void NuvokPhotonChat::toggle() {
    if (mainPanel)
        mainPanel->SetActive(!mainPanel->activeSelf());
}

} // namespace Nuvok::VirtualTour
